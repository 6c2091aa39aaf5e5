#pragma once
// The menu types of the database, found by name and season as the packages name them.

#include "newdatabase/rows.h"

#include <optional>
#include <vector>

namespace newdatabase {

class MenuTypes {
public:
    explicit MenuTypes(dao::Database& db);
    // The first menu type (by key) of that name, compared like the database compares text, and,
    // when a season is given, of that season.
    std::optional<qint64> find(const QString& name, std::optional<double> season) const;
    void add(qint64 id, const QString& name, const QVariant& season);

private:
    struct Row {
        qint64 id;
        QString name;  // folded
        QVariant season;
    };
    std::vector<Row> rows_;
};

}  // namespace newdatabase
