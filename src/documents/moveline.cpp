/*
 * Exchanges a dish of a day menu with its neighbour by swapping the contents of two stored lines
 * while their keys stay put. MoveDayMenuLine finds the selected block and the one next to it in
 * the row model, reads both lines, then writes them crosswise and re-points the eaters' counts in
 * one transaction. The model is not changed, so it must be loaded again afterwards.
 */
#include "documents/moveline.h"

namespace documents {

namespace {

struct Block {
    int first = 0;
    int count = 0;
};

// The run of consecutive rows holding the same line key as row.
Block blockAt(const LineModel& lines, int row) {
    // The row must be valid; equal keys count as one block only while they are adjacent.
    const long long id = lines.rows[size_t(row)].id;
    int first = row, last = row;
    while (first > 0 && lines.rows[size_t(first - 1)].id == id) --first;
    while (last + 1 < int(lines.rows.size()) && lines.rows[size_t(last + 1)].id == id) ++last;
    return {first, last - first + 1};
}

struct DishPlace {
    QVariant meal, dish, dayMenu;
};

DishPlace readPlace(dao::Database& db, long long lineId) {
    const dao::RecordsetPtr rs = db.openRecordset(
        QStringLiteral("SELECT id_eating, id_card_recipe, id_day_menu FROM day_menu_point WHERE id = ?1"), {lineId});
    if (rs->eof()) throw dao::DaoError(0, QStringLiteral("Строка меню на день не найдена."));
    return {rs->value(0), rs->value(1), rs->value(2)};
}

void writePlace(dao::Database& db, long long lineId, const DishPlace& p) {
    db.execute(QStringLiteral("UPDATE day_menu_point SET id_eating = ?1, id_card_recipe = ?2, id_day_menu = ?3 WHERE id = ?4"),
               {p.meal, p.dish, p.dayMenu, lineId});
}

}  // namespace

std::optional<int> MoveDayMenuLine(dao::Database& db, const LineModel& lines, int selected, MoveDirection direction) {
    if (selected < 0 || selected >= int(lines.rows.size())) return std::nullopt;
    const Block here = blockAt(lines, selected);
    const int offset = selected - here.first;
    Block there;
    if (direction == MoveDirection::Up) {
        if (here.first == 0) return std::nullopt;
        there = blockAt(lines, here.first - 1);
    } else {
        const int next = here.first + here.count;
        if (next >= int(lines.rows.size())) return std::nullopt;
        there = blockAt(lines, next);
    }
    const long long id1 = lines.rows[size_t(selected)].id;
    const long long id2 = lines.rows[size_t(there.first)].id;
    // Both lines are read before the first write, which would otherwise overwrite the values the
    // second one needs.
    const DishPlace p1 = readPlace(db, id1);
    const DishPlace p2 = readPlace(db, id2);
    // The counts are exchanged by one CASE statement, since two updates in turn would gather both
    // dishes' counts under one key.
    dao::Transaction tx(db);
    writePlace(db, id1, p2);
    writePlace(db, id2, p1);
    // The numbers of eaters belong to the dish, not to the place in the list.
    db.execute(QStringLiteral("UPDATE quantity_eating SET id_day_menu_point = CASE WHEN id_day_menu_point = ?1 THEN ?2 ELSE ?1 END "
                              "WHERE id_day_menu_point IN (?1, ?2)"),
               {id1, id2});
    tx.commit();
    // A shorter neighbour limits the offset: offset 2 into a block of two rows starting at 4
    // selects row 5.
    return there.first + std::min(offset, there.count - 1);
}

// total() gives 0.0 for no rows, where sum() would give NULL.
double NormsPointSum(dao::Database& db, long long normId) {
    return db.scalar(QStringLiteral("SELECT total(kol) FROM norms_point WHERE id_norms = ?1"), {normId}).toDouble();
}

}  // namespace documents
