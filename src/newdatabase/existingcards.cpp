// What the card import does with a card the database already holds: a copy's new number, and a
// stored card written over by the package's.
#include "newdatabase/cards.h"

#include "platform/dao/schemasql.h"

namespace newdatabase {

namespace {

// The columns of a card that no package carries: kept when a card is written over.
bool keptOnReplace(const QString& column) {
    for (const char* kept : {"id", "cost", "nacenka"})
        if (column.compare(QLatin1String(kept), Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

QString NextCardNumber(dao::Database& db) {
    // A number text's leading digits, as the database casts it: "15/К" is 15, "б/н" is 0.
    const qint64 highest = db.scalar(QStringLiteral("SELECT coalesce(max(CAST(number AS INTEGER)), 0) FROM card_recipes")).toLongLong();
    return QString::number(highest + 1);
}

void WriteCardOver(dao::Database& db, qint64 stored, qint64 written) {
    const QVariantList ids{stored, written};
    // The card's own rows, by the column that names the card.
    static const std::pair<const char*, const char*> kCardRows[] = {
        {"recipes", "id_card_recipes"}, {"output", "id_card_recipe"}, {"CARD_VITAMIN", "id_card_recipes"}};
    for (const auto& [table, card] : kCardRows) {
        db.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?1").arg(QLatin1String(table), QLatin1String(card)), {stored});
        db.execute(QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE %2 = ?2").arg(QLatin1String(table), QLatin1String(card)), ids);
    }
    // Lines of this import that nest the written card nest the stored one.
    db.execute(QStringLiteral("UPDATE recipes SET id_product = ?1 WHERE isCard <> 0 AND id_product = ?2"), ids);
    QStringList columns;
    for (const dao::FieldDef& f : db.tableDef(QStringLiteral("card_recipes")).fields)
        if (!keptOnReplace(f.name)) columns << dao::quoteName(f.name);
    const QString list = columns.join(QStringLiteral(", "));
    db.execute(QStringLiteral("UPDATE card_recipes SET (%1) = (SELECT %1 FROM card_recipes WHERE id = ?2) WHERE id = ?1").arg(list), ids);
    db.execute(QStringLiteral("DELETE FROM card_recipes WHERE id = ?1"), {written});
}

}  // namespace newdatabase
