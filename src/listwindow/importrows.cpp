/*
 * Judges rows of cell texts by the column rules of an import layout and inserts the accepted ones
 * into the list's table. RowJudge reads the reference names and the stored unique values when it
 * is built, so judging a row needs no further query. CheckImportRows and WriteImportRows build a
 * judge each and share no state, so the write judges its rows afresh. Repeats within the import
 * are caught by a local set in the check and by RowJudge::remember in the write.
 */
#include "listwindow/importrows.h"

#include "platform/dao/dao.h"
#include "shell/listcodes.h"

#include <QHash>
#include <QSet>

namespace listwindow {

namespace {

// Text as the database compares it.
QString compareKey(const QString& text) { return text.toCaseFolded(); }

// What a row writes, field by field, and whether the rules let it in.
struct Verdict {
    // Only ever cleared while the columns are judged, so one failing column rejects the row
    // whatever the later ones hold.
    bool accepted = true;
    std::vector<QVariant> values;  // per layout column; null: nothing written
};

class RowJudge {
public:
    RowJudge(dao::Database& db, const ImportLayout& layout) : layout_(layout) {
        keepsUnknownNames_ = layout.listCode == shell::ListCodeNorms;
        lookups_.resize(layout.columns.size());
        stored_.resize(layout.columns.size());
        for (size_t j = 0; j < layout.columns.size(); ++j) {
            const ImportColumn& c = layout.columns[j];
            if (c.isLookup()) loadLookup(db, c, lookups_[j]);
            if (c.rule == ImportUnique) loadStored(db, layout.table, c, stored_[j]);
        }
    }

    Verdict judge(const QStringList& cells) const {
        Verdict v;
        v.values.resize(layout_.columns.size());
        for (size_t j = 0; j < layout_.columns.size(); ++j) {
            const ImportColumn& c = layout_.columns[j];
            // A row shorter than the layout reads as empty at its end: with 4 columns and 3 texts,
            // column index 3 gets an empty text.
            const QString text = j < size_t(cells.size()) ? cells[int(j)].trimmed() : QString();
            QVariant value = text.isEmpty() ? QVariant() : valueOf(j, text);
            // Null stands for an empty cell as well as for a text the field cannot take. Either
            // one rejects the row only in a required or unique column; an optional column is then
            // left unwritten.
            if (value.isNull()) {
                if (c.rule != ImportOptional) v.accepted = false;
            } else if (c.isLookup() && value.toLongLong() == 0 && !keepsUnknownNames_) {
                // An id of 0 means the name was not found. The norms list skips this branch, and
                // the 0 is then written, since it is not null.
                v.accepted = false;
            }
            if (v.accepted && c.rule == ImportUnique && stored_[j].contains(compareKey(text))) v.accepted = false;
            v.values[j] = value;
        }
        return v;
    }

    // A written row's unique values count as stored for the rows after it.
    void remember(const Verdict& v) {
        for (size_t j = 0; j < layout_.columns.size(); ++j)
            if (layout_.columns[j].rule == ImportUnique) stored_[j].insert(compareKey(dao::valueText(v.values[j])));
    }

private:
    static void loadLookup(dao::Database& db, const ImportColumn& c, QHash<QString, long long>& ids) {
        const dao::RecordsetPtr rs = db.openRecordset(
            QStringLiteral("SELECT id, %1 FROM %2 ORDER BY id").arg(c.lookupField, c.lookupTable));
        for (; !rs->eof(); rs->moveNext()) {
            const QString key = compareKey(dao::valueText(rs->value(1)));
            // With the order by id, this test lets the lowest id win among names that differ only
            // in case: ids 3 and 7 give 3.
            if (!ids.contains(key)) ids.insert(key, rs->value(0).toLongLong());
        }
    }

    static void loadStored(dao::Database& db, const QString& table, const ImportColumn& c, QSet<QString>& values) {
        const dao::RecordsetPtr rs = db.openRecordset(QStringLiteral("SELECT %1 FROM %2").arg(c.field, table));
        for (; !rs->eof(); rs->moveNext())
            if (!rs->value(0).isNull()) values.insert(compareKey(dao::valueText(rs->value(0))));
    }

    // The value a non-empty cell writes; null when its field cannot take it.
    QVariant valueOf(size_t j, const QString& text) const {
        const ImportColumn& c = layout_.columns[j];
        if (c.isLookup()) return lookups_[j].value(compareKey(text), 0);
        // Text that is not a yes counts as no, so a non-empty yes/no cell never yields null here.
        if (c.type == dao::dbBoolean) return ImportYes(text) ? -1 : 0;
        try {
            return dao::convertForField(dao::makeField(c.field, c.type, c.size), text);
        } catch (const dao::DaoError&) {
            // The failed conversion becomes a null value, which judge() weighs by the column's
            // rule instead of ending the import.
            return {};
        }
    }

    // Held by reference, so the layout must outlive the judge.
    const ImportLayout& layout_;
    bool keepsUnknownNames_ = false;
    // Indexed by layout column, as stored_ is; a column that needs no lookup or no unique check
    // keeps an empty entry.
    std::vector<QHash<QString, long long>> lookups_;
    std::vector<QSet<QString>> stored_;
};

// The insert of a row: the fields that receive a value, and for the stock the opening batch's
// own fields.
void insertRow(dao::Database& db, const ImportLayout& layout, const Verdict& v, long long storageId) {
    QStringList fields;
    QVariantList values;
    for (size_t j = 0; j < layout.columns.size(); ++j) {
        // Fields and values grow in step, since the numbered marks below pair them by position.
        if (v.values[j].isNull()) continue;
        fields << layout.columns[j].field;
        values << v.values[j];
    }
    if (layout.listCode == shell::ListCodeStorage) {
        fields << QStringLiteral("status") << QStringLiteral("IDSS");
        values << -1 << storageId;
    }
    QStringList marks;
    // Marks count from 1: a stock row with two filled columns has four fields and gets ?1 to ?4.
    for (int i = 1; i <= fields.size(); ++i) marks << QStringLiteral("?%1").arg(i);
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(layout.table, fields.join(u", "), marks.join(u", ")), values);
}

}  // namespace

bool ImportYes(const QString& text) {
    const QString upper = text.toUpper();
    return upper == QStringLiteral("ДА") || upper == QStringLiteral("TRUE") || text == QStringLiteral("1");
}

std::vector<bool> CheckImportRows(dao::Database& db, const ImportLayout& layout, const std::vector<QStringList>& rows) {
    const RowJudge judge(db, layout);
    std::vector<bool> keep(rows.size(), false);
    // The unique values of the rows kept so far: a later row repeating one of them goes.
    std::vector<QSet<QString>> seen(layout.columns.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        const Verdict v = judge.judge(rows[r]);
        if (!v.accepted) continue;
        bool repeated = false;
        for (size_t j = 0; j < layout.columns.size() && !repeated; ++j)
            repeated = layout.columns[j].rule == ImportUnique && seen[j].contains(compareKey(dao::valueText(v.values[j])));
        // Leaves before the insert into seen, so a dropped row's other unique values do not block
        // later rows.
        if (repeated) continue;
        for (size_t j = 0; j < layout.columns.size(); ++j)
            if (layout.columns[j].rule == ImportUnique) seen[j].insert(compareKey(dao::valueText(v.values[j])));
        keep[r] = true;
    }
    return keep;
}

int WriteImportRows(dao::Database& db, const ImportLayout& layout, const std::vector<QStringList>& rows,
                    long long storageId) {
    RowJudge judge(db, layout);
    dao::Transaction transaction(db);
    int written = 0;
    for (const QStringList& row : rows) {
        const Verdict v = judge.judge(row);
        if (!v.accepted) continue;
        insertRow(db, layout, v, storageId);
        // Comes after the insert and before the next row is judged, so that a later repeat meets
        // the value in stored_.
        judge.remember(v);
        ++written;
    }
    transaction.commit();
    return written;
}

}  // namespace listwindow
