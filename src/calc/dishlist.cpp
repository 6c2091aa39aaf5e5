/*
 * Builds the texts that lists of dishes show: the volume limits of a meal and rows of cells that
 * mix query fields with values computed per dish. FillTechCardColumns gathers the dish ids of the
 * main query, hands them to a PerDishColumns function in one call and then joins the result to the
 * rows by dish id. OutputColumnsByCategory makes such a function, and both sides pass names
 * through columnName so that captions and stored columns match.
 */
#include "calc/dishlist.h"

namespace calc {

namespace {

// A value as the list writes it: numbers without fixed decimals, a blank for nothing.
QString cellText(const QVariant& v) {
    QString text;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        text = numberText(v.toDouble());
    else if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        text = dao::toDate(v).toString(QStringLiteral("dd.MM.yyyy"));
    else
        text = v.toString();
    return text.trimmed().isEmpty() ? QStringLiteral(" ") : text;
}

QString columnName(QString caption) { return caption.replace(QLatin1Char('.'), QLatin1Char('_')); }

}  // namespace

// Only the first row by idso counts. With 150 and 200 the text is " (150 - 200)"; a maximum that
// is null or 0 leaves " (150)".
QString DishVolumeLimits(dao::Database& db, qint64 category, qint64 meal) {
    auto rs = db.openRecordset(
        QStringLiteral("SELECT objemmin, objemmax FROM sobblud WHERE id_type_eating = ?1 AND id_eating = ?2 ORDER BY idso"),
        {category, meal});
    if (rs->eof()) return {};
    const QVariant min = rs->value(0);
    const QString minText = min.isNull() ? QString() : numberText(num(min));
    const auto max = optNum(rs->value(1));
    if (!max || *max == 0) return QStringLiteral(" (") + minText + QStringLiteral(")");
    return QStringLiteral(" (") + minText + QStringLiteral(" - ") + numberText(*max) + QStringLiteral(")");
}

// The returned function keeps a reference to db, so the database object must outlive it. Dishes
// without outputs get no entry in the map.
PerDishColumns OutputColumnsByCategory(dao::Database& db, qint64 menuType) {
    return [&db, menuType](const IdSet& dishes) {
        std::map<qint64, QVariantMap> values;
        auto rs = db.openRecordset(
            QStringLiteral("SELECT o.id_card_recipe, t.shname, o.output1 FROM output AS o "
                           "JOIN type_eating AS t ON t.id = o.id_type_eating "
                           "WHERE t.id_type_menu = ?1 AND o.id_card_recipe IN (SELECT value FROM json_each(?2)) "
                           "ORDER BY o.id"),
            {menuType, idList(dishes)});
        for (; !rs->eof(); rs->moveNext()) {
            QVariantMap& row = values[rs->value(0).toLongLong()];
            const QString column = columnName(rs->value(1).toString());
            // Rows come in the order of o.id, so the first output stored for a category wins and
            // later ones are ignored.
            if (!row.contains(column)) row.insert(column, rs->value(2));  // the crosstab's First
        }
        return values;
    };
}

std::vector<ListRow> FillTechCardColumns(dao::Database& db, const QString& mainSql, const QVariantList& params,
                                         const ColumnSpec& columns, const QString& keyField, const QString& dishField,
                                         const PerDishColumns& perDish) {
    auto rs = db.openRecordset(mainSql, params);
    IdSet dishes;
    // This first pass only collects ids, which lets perDish answer for all dishes at once; the
    // recordset is then rewound for the second pass.
    for (; !rs->eof(); rs->moveNext()) dishes.insert(rs->value(dishField).toLongLong());
    const std::map<qint64, QVariantMap> computed = dishes.empty() ? std::map<qint64, QVariantMap>() : perDish(dishes);
    std::vector<ListRow> rows;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        ListRow row{QStringLiteral("R") + rs->value(keyField).toString().trimmed(), {}};
        const auto dish = computed.find(rs->value(dishField).toLongLong());
        for (qsizetype j = 0; j < columns.captions.size(); ++j) {
            // value(j) gives an empty string when fields is shorter than captions, so a caption
            // without a field becomes a cell left alone.
            const QString field = columns.fields.value(j);
            if (field.isEmpty()) {
                row.cells << QString();
            } else if (field == QLatin1String("out")) {
                const QString name = columnName(columns.captions[j]);
                row.cells << (dish == computed.end() ? QStringLiteral(" ") : cellText(dish->second.value(name)));
            } else {
                row.cells << (rs->hasField(field) ? cellText(rs->value(field)) : QStringLiteral(" "));
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace calc
