/*
 * Gathers the nutrient figures of the chosen dishes and prints them, one row per dish.
 * ReadDishChemistry fixes the list of vitamins first; that list sets both the captions and the
 * order of the values in each row, so PrintDishChemistry can place them by index. The figures come
 * from the stored cards without being recalculated or scaled.
 */
#include "reports/dishchemistry.h"

#include "calc/common.h"
#include "platform/excel/workbook.h"
#include "reports/reportsheet.h"

#include <map>

namespace reports {
namespace {
const QString kTitle = QStringLiteral("Химический состав блюд");
}

DishChemistry ReadDishChemistry(dao::Database& db, const std::vector<qint64>& cards) {
    DishChemistry d;
    // Runs parallel to the names in d.vitamins; one loop fills both, so an index means the same
    // vitamin in either.
    std::vector<qint64> vitaminIds;
    for (auto rs = db.openRecordset(QStringLiteral("SELECT id, shname FROM vitamin WHERE ispCard = -1 ORDER BY id")); !rs->eof(); rs->moveNext()) {
        vitaminIds.push_back(rs->value(0).toLongLong());
        d.vitamins << dao::valueText(rs->value(1)).trimmed();
    }
    // The ids travel as one JSON parameter, so the SQL text is the same for any number of cards. A
    // card chosen twice still gives one row.
    const QString ids = calc::idList(calc::IdSet(cards.begin(), cards.end()));
    // Keyed by card and vitamin. If a pair is stored twice, the value read last stays.
    std::map<std::pair<qint64, qint64>, double> contents;
    for (auto rs = db.openRecordset(QStringLiteral("SELECT id_card_recipes, id_vitamin, kol FROM CARD_VITAMIN "
                                                   "WHERE id_card_recipes IN (SELECT value FROM json_each(?1))"),
                                    {ids});
         !rs->eof(); rs->moveNext())
        contents[{rs->value(0).toLongLong(), rs->value(1).toLongLong()}] = calc::num(rs->value(2));
    // Rows follow the dish name, not the order of the chosen cards; an id without a card gives no
    // row.
    for (auto rs = db.openRecordset(QStringLiteral("SELECT id, number, cname, protein, fat, carbohyd, calories FROM card_recipes "
                                                   "WHERE id IN (SELECT value FROM json_each(?1)) ORDER BY cname, id"),
                                    {ids});
         !rs->eof(); rs->moveNext()) {
        const qint64 card = rs->value(0).toLongLong();
        DishChemistryRow row{dao::valueText(rs->value(1)), dao::valueText(rs->value(2)), calc::num(rs->value(3)),
                             calc::num(rs->value(4)), calc::num(rs->value(5)), calc::num(rs->value(6)), {}};
        for (qint64 v : vitaminIds) {
            const auto it = contents.find({card, v});
            // A vitamin the card does not hold counts as 0, which keeps the row as long as the
            // list of captions.
            row.vitamins.push_back(it == contents.end() ? 0 : it->second);
        }
        d.rows.push_back(std::move(row));
    }
    return d;
}

QString PrintDishChemistry(dao::Database& db, const std::vector<qint64>& cards) {
    const DishChemistry d = ReadDishChemistry(db, cards);
    if (d.rows.empty()) {
        ShowEmptyResult(kTitle);
        return {};
    }
    ShowReportProgress(kTitle);
    // Seven fixed columns and one per vitamin: 12 vitamins make 19.
    const int columns = 7 + int(d.vitamins.size());
    excel::Application app;
    excel::Workbook& book = app.addWorkbook();
    excel::Worksheet& ws = *book.sheet(0);
    ws.setName(kTitle);
    ReportSheet s(ws, ReadInstitution(db), columns, columns > 10);
    for (int col = 1; col <= columns; ++col) ws.Columns(col, col).setColumnWidth(col == 3 ? 36 : col <= 2 ? 7 : 10);
    s.heading({kTitle, {}, {}, {}, {}, QStringLiteral("на 100 г выхода блюда"), false});
    const int top = s.row();
    // The number of captions must equal the number of columns, because the loop below reads one
    // for each column.
    const QStringList captions = QStringList{QStringLiteral("№ п/п"), QStringLiteral("№ карты"), QStringLiteral("Блюдо"),
                                             QStringLiteral("Белки, г"), QStringLiteral("Жиры, г"), QStringLiteral("Углеводы, г"),
                                             QStringLiteral("Энергетическая ценность, ккал")} +
                                 d.vitamins;
    for (int col = 1; col <= columns; ++col) s.headerCell(top, col, top, col, captions[col - 1]);
    s.setRow(top + 1);
    s.numberRow(top);
    int number = 0;
    for (const DishChemistryRow& r : d.rows) {
        s.integer(1, ++number);
        s.text(2, r.number);
        s.text(3, r.name);
        const double values[] = {r.protein, r.fat, r.carbohyd, r.calories};
        for (int i = 0; i < 4; ++i) s.quantity(4 + i, values[i], 2);
        // Columns 4 to 7 hold the four main figures, so vitamin 0 goes to column 8 and vitamin 2
        // to column 10.
        for (size_t v = 0; v < r.vitamins.size(); ++v) s.quantity(8 + int(v), r.vitamins[v], 3);
        s.endRow();
    }
    s.finish();
    // The report has no period, so it is saved under today's date.
    return SaveReport(book, kTitle, QDate::currentDate());
}

}  // namespace reports
