/*
 * Builds the texts of a card's two panels, starting from "0" in each field and overwriting what
 * the database holds. The card row decides the basis: its vih chooses both the gram text and the
 * columns read. Ordinary fields come from that row, while vitamin fields are looked up by
 * upper-cased short name in a map read beforehand.
 */
#include "cards/panelvalues.h"

#include <map>

namespace cards {

namespace {

// Null reads as "0", which covers vitamins without a row for the card, since the left join gives
// them Null columns.
QString numberText(const QVariant& v) { return v.isNull() ? QStringLiteral("0") : dao::valueText(v); }

// The card_vitamin values of a vitamin, by short name as the first vitamin of that name gives them.
struct VitaminRow {
    QVariant kol, kolVih, vih, kolpr;
};

std::map<QString, VitaminRow> readVitaminRows(dao::Database& db, qint64 card) {
    std::map<QString, VitaminRow> rows;
    const QString sql = QStringLiteral(
        "SELECT v.shname, cv.kol, cv.kol_vih, cv.vih, cv.kolpr FROM vitamin AS v "
        "LEFT JOIN card_vitamin AS cv ON cv.id_vitamin=v.id AND cv.id_card_recipes=?1 ORDER BY v.id, cv.IDcv");
    for (dao::RecordsetPtr rs = db.openRecordset(sql, {card}); !rs->eof(); rs->moveNext()) {
        const QString key = rs->value(QStringLiteral("shname")).toString().toUpper();
        // The first row of a name wins. Rows come ordered by vitamin id and then IDcv, so repeated
        // names and repeated card rows resolve the same way each time.
        if (rows.count(key)) continue;
        rows[key] = {rs->value(QStringLiteral("kol")), rs->value(QStringLiteral("kol_vih")), rs->value(QStringLiteral("vih")),
                     rs->value(QStringLiteral("kolpr"))};
    }
    return rows;
}

}  // namespace

PanelValues LoadPanelValues(dao::Database& db, qint64 card, const FieldLayout& table) {
    PanelValues values;
    const int fields = panelFieldCount(table);
    for (int i = 0; i < fields; ++i) {
        values.composition << QStringLiteral("0");
        values.losses << QStringLiteral("0");
    }
    // Both lists are already filled to the field count here, so the early returns still give the
    // caller a text per field.
    if (card <= 0) return values;
    dao::RecordsetPtr cardRow = db.openRecordset(QStringLiteral("SELECT * FROM card_recipes WHERE id=?1"), {card});
    if (cardRow->eof()) return values;
    values.cardFound = true;
    const QVariant vih = cardRow->value(QStringLiteral("vih"));
    values.grams = vih.isNull() ? QStringLiteral("100") : dao::valueText(vih);
    const std::map<QString, VitaminRow> vitamins = readVitaminRows(db, card);
    for (int i = 0; i < fields; ++i) {
        const FieldSpec& spec = table[size_t(i)];
        if (isVitaminEntry(spec)) {
            const auto it = vitamins.find(vitaminShortName(spec).toUpper());
            // A vitamin missing from the map keeps its "0" texts.
            if (it == vitamins.end()) continue;
            const VitaminRow& v = it->second;
            // The row's own vih decides here, not the card's.
            values.composition[i] = numberText(v.vih.isNull() ? v.kol : v.kolVih);
            values.losses[i] = numberText(v.kolpr);
        } else {
            // For a field named "x", a card with a weight reads "x_vih" and one without reads "x";
            // the loss column is "pr_x" in both cases.
            const QString column = vih.isNull() ? spec.name : spec.name + QStringLiteral("_vih");
            values.composition[i] = numberText(cardRow->value(column));
            values.losses[i] = numberText(cardRow->value(QStringLiteral("pr_") + spec.name));
        }
    }
    return values;
}

}  // namespace cards
