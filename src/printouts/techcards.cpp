// The technological-card printout as a whole: the checks, the template, the type and card lists,
// the loops, the end of the workbook and its saving; and the small rules of its layout.

#include "printouts/techcards.h"

#include "calc/common.h"
#include "database/menutype.h"
#include "platform/excel/printing.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"
#include "printouts/listprint.h"
#include "printouts/techcardrun.h"

#include <QFileInfo>

namespace printouts {

namespace {

using techcards::CardRow;

// Shown before the checks run, so it appears even when the printout is then refused.
const QString kStartText = QStringLiteral("Идет создание печатной формы технологических карт...");

// Used both when the template file is absent and when the workbook could not be filled from it, so
// the user gets the same advice in either case.
QString missingTemplateText() {
    return QStringLiteral("Шаблон технологических карт не найден! Он должен находиться в файле \"") +
           QString::fromUtf8(kTechCardTemplate) + QStringLiteral(".xlsx\" в папке \"Шаблоны\". Печать невозможна.");
}

void exclamation(const QString& text) { ui::msgBox(text, ui::OkOnly | ui::Exclamation, ui::appTitle()); }

// The position of an entry in the list, not its id, becomes the type number given to printCard.
// The per-100 g pass builds one entry with id 0, which stands for no row of type_eating.
struct EaterType {
    qint64 id = 0;
    QString shortName, name;
};

// The types of eaters on allowance by id: all of them, or those of the plan-menu's menu type.
std::vector<EaterType> eaterTypes(dao::Database& db, const TechCardRequest& r) {
    // The placeholder ?1 is in the text only for a plan-menu request, and the parameter list below
    // is chosen by the same flag. The two conditions must change together.
    const QString sql = QStringLiteral("SELECT id, shname, ename FROM type_eating WHERE status = -1") +
                        (r.planMenu ? QStringLiteral(" AND id_type_menu = ?1") : QString()) + QStringLiteral(" ORDER BY id");
    std::vector<EaterType> types;
    auto rs = db.openRecordset(sql, r.planMenu ? QVariantList{r.menuTypeId} : QVariantList{});
    for (; !rs->eof(); rs->moveNext()) types.push_back({rs->value(0).toLongLong(), rs->value(1).toString(), rs->value(2).toString()});
    return types;
}

// cardRowOf reads these columns by position, so their order and its indexes must stay in step. All
// three queries start from this list and must therefore provide the aliases c, t and rp.
const QString kCardColumns = QStringLiteral(
    "SELECT c.id, c.number, c.cname, c.numrec, rp.namev, t.cname, c.description, c.cost, c.fat, c.protein, c.carbohyd, "
    "c.calories ");

// The card selections. Dish windows: the chosen cards (by name, outer joins), a category or all
// cards with a culinary kind and a collection (by number as text). Plan-menu window: each card
// once at its lowest plan row, by day, then category or meal, then plan row.
std::pair<QString, QVariantList> cardQuery(const TechCardRequest& r) {
    // Tested before planMenu, so an explicit choice of cards wins in either window. The ids travel
    // as one JSON parameter that json_each unpacks, which keeps the SQL text the same for any
    // number of cards. The id after the name gives namesakes a fixed order.
    if (r.mode == 1)
        return {kCardColumns + QStringLiteral(
                                   "FROM card_recipes AS c LEFT JOIN type_culinary AS t ON t.id = c.id_type_culinary "
                                   "LEFT JOIN receptur AS rp ON rp.id = c.id_receptur "
                                   "WHERE c.id IN (SELECT value FROM json_each(?1)) ORDER BY c.cname, c.id"),
                {calc::idList(calc::IdSet(r.cardIds.begin(), r.cardIds.end()))}};
    // The inner joins leave out a card that lacks a culinary kind or a collection, while the same
    // card is printed when it is chosen explicitly.
    if (!r.planMenu) {
        const QString where = r.mode == 2 ? QStringLiteral("WHERE c.id_type_meal = ?1 ") : QString();
        return {kCardColumns + QStringLiteral("FROM card_recipes AS c JOIN type_culinary AS t ON t.id = c.id_type_culinary "
                                              "JOIN receptur AS rp ON rp.id = c.id_receptur ") +
                    where + QStringLiteral("ORDER BY c.number, c.id"),
                r.mode == 2 ? QVariantList{r.selectionId} : QVariantList{}};
    }
    // The menu type's status decides whether dishes are grouped by meal or by category. The column
    // is taken from p2, the plan row that represents the card, not from the card itself.
    const QString group = database::MenuTypeGroupsByMeal(r.menuTypeStatus) ? QStringLiteral("p2.id_eating") : QStringLiteral("p2.id_type_meal");
    // In the plan-menu window ?1 is a day id in mode 2 and a menu type id otherwise. The parameter
    // at the end of the function follows the same test.
    const QString planRows = r.mode == 2 ? QStringLiteral("WHERE p.id_day = ?1 ")
                                         : QStringLiteral("JOIN days AS d ON d.id = p.id_day WHERE d.id_type_menu = ?1 ");
    // A single day needs no sort by day, so d2 matters only for the whole menu.
    const QString order = r.mode == 2 ? QStringLiteral("ORDER BY ") + group + QStringLiteral(", f.prt")
                                      : QStringLiteral("ORDER BY d2.id, ") + group + QStringLiteral(", f.prt");
    // The inner query keeps one plan row per card, the one with the lowest id: a card planned in
    // rows 5 and 9 gets prt 5 and is printed once, at the place of row 5. Its inner joins already
    // drop cards without a kind or a collection, so the outer joins below only fetch their names.
    return {QStringLiteral("WITH f AS (SELECT min(p.id) AS prt FROM plan_menu AS p "
                           "JOIN card_recipes AS c ON c.id = p.id_card_recipes "
                           "JOIN type_culinary AS t ON t.id = c.id_type_culinary JOIN receptur AS rp ON rp.id = c.id_receptur ") +
                planRows + QStringLiteral("GROUP BY c.id) ") + kCardColumns +
                QStringLiteral("FROM f JOIN plan_menu AS p2 ON p2.id = f.prt JOIN card_recipes AS c ON c.id = p2.id_card_recipes "
                               "LEFT JOIN type_culinary AS t ON t.id = c.id_type_culinary "
                               "LEFT JOIN receptur AS rp ON rp.id = c.id_receptur LEFT JOIN days AS d2 ON d2.id = p2.id_day ") +
                order,
            {r.mode == 2 ? r.selectionId : r.menuTypeId}};
}

// Values stay variants so that a Null in the database remains distinguishable from zero or empty
// text when the card is written.
CardRow cardRowOf(const dao::Recordset& rs) {
    CardRow c;
    c.id = rs.value(0).toLongLong();
    c.number = rs.value(1);
    c.cname = rs.value(2);
    c.numrec = rs.value(3);
    c.namev = rs.value(4);
    c.tcname = rs.value(5);
    c.description = rs.value(6);
    c.cost = rs.value(7);
    c.fat = rs.value(8);
    c.protein = rs.value(9);
    c.carbohyd = rs.value(10);
    c.calories = rs.value(11);
    return c;
}

std::vector<CardRow> cards(dao::Database& db, const TechCardRequest& r) {
    const auto [sql, params] = cardQuery(r);
    std::vector<CardRow> rows;
    for (auto rs = db.openRecordset(sql, params); !rs->eof(); rs->moveNext()) rows.push_back(cardRowOf(*rs));
    return rows;
}

// The template sheets go at the end; a workbook keeps at least one sheet.
void removeTemplateSheets(excel::Application& app, excel::Workbook& book) {
    // Excel asks for confirmation before it deletes a sheet, and that question would halt the run
    // here.
    app.DisplayAlerts = false;
    for (const char* name : {"шаблон", "шаблон2"})
        if (excel::Worksheet* s = book.Worksheets(QString::fromUtf8(name))) book.deleteSheet(s);
}

}  // namespace

// Mode 1 has one title for both windows. In the other modes the plan-menu flag chooses between the
// day or filter text and the category or general title.
QString techCardFileTitle(const TechCardRequest& r) {
    switch (r.mode) {
    case 1: return QStringLiteral("Технологические карты");
    case 2: return r.planMenu ? QStringLiteral("Блюда_ ") + r.dayText : QStringLiteral("Категория ") + r.filterText;
    default: return r.planMenu ? QStringLiteral("Блюда_ ") + r.filterText : QStringLiteral("Все технологические карты");
    }
}

// Returns an empty string when a check refuses the request or an exception ends the run; otherwise
// the result comes from savePrintout. The checks that need no workbook come first, so a refused
// request never starts the spreadsheet application.
QString PrintTechCards(dao::Database& db, const TechCardRequest& request, const TechCardProgress& progress) {
    const TechCardProgress report = progress ? progress : TechCardProgress(ui::setStatusText);
    report(kStartText);
    if (request.planMenu && request.menuTypeId == 0) {
        exclamation(QString::fromUtf8(kChooseMenuTypeText));
        return {};
    }
    if (request.mode == 1 && request.cardIds.empty()) {
        exclamation(QString::fromUtf8(kNoCardChosenText));
        return {};
    }
    const QString path = excel::templatePath(QString::fromUtf8(kTechCardTemplate));
    if (!QFileInfo(path).isFile()) {
        exclamation(missingTemplateText());
        return {};
    }
    excel::Application app;
    excel::Workbook& book = app.addWorkbook(path);
    if (!book.fromTemplate()) {
        // An unreadable template would give a workbook without a single card row.
        exclamation(missingTemplateText());
        return {};
    }
    try {
        techcards::Run run(db, app, book);
        run.progress = report;
        run.perHundredGrams = request.perHundredGrams;
        // Per 100 g of output the cards do not depend on the types of eaters: one pass prints them.
        const std::vector<EaterType> types =
            request.perHundredGrams
                ? std::vector<EaterType>{{0, QString::fromUtf8(kPerHundredSheet), QString::fromUtf8(kPerHundredTitle)}}
                : eaterTypes(db, request);
        // Without types of eaters nothing would be printed, so the card query is skipped.
        const std::vector<CardRow> list = types.empty() ? std::vector<CardRow>{} : cards(db, request);
        // One load serves every type, since the card list does not change between passes.
        run.loadCards(list);
        // Types are the outer loop because startType restarts the sheet count and the running row.
        // With 2 types and 3 cards, printCard runs 6 times and the card number goes 1 to 3 twice.
        for (size_t t = 0; t < types.size(); ++t) {
            run.startType();
            for (size_t c = 0; c < list.size(); ++c) {
                run.chooseSheet(types[t].shortName, types[t].name);
                run.printCard(list[c], types[t].id, int(t) + 1, int(c) + 1, request.nested, request.totalSet);
            }
        }
        // Only after the last card: the blocks copy their rows from these sheets while printing.
        removeTemplateSheets(app, book);
        // Loops among nested dishes do not stop the run. They are gathered in problems, shown in
        // one message, and the workbook is still saved.
        if (!run.problems.isEmpty()) calc::ReportCalcError(calc::CalcError(run.problems.join(QLatin1Char('\n'))));
    } catch (const std::exception& e) {
        // A database that fails while the cards are read: the user learns what failed, and the
        // half-filled workbook is not passed off as the printout.
        calc::ReportCalcError(e);
        return {};
    }
    return savePrintout(book, techCardFileTitle(request), QStringLiteral("технологических карт "));
}

// --- the rules of the layout ---

QString techCardSheetName(const QString& shortName, int number) {
    // Square brackets are not allowed in an Excel sheet name. For example, "[A]" with number 2
    // leads to "A (2)".
    QString name = shortName;
    for (const QChar ch : {u'[', u']'}) name.remove(ch);
    const QString suffix = QStringLiteral(" (") + QString::number(number) + QLatin1Char(')');
    QString cut = name;
    excel::CleanFileName(cut, suffix);
    // A sheet name may neither begin nor end with an apostrophe.
    while (cut.startsWith(QLatin1Char('\''))) cut.remove(0, 1);
    while (cut.endsWith(QLatin1Char('\''))) cut.chop(1);
    return excel::SheetName(cut + suffix);
}

// An empty name shrinks the row to height 1. Up to 130 characters take one step of 32, and 131
// give 131 / 130 + 1 = 2.008, rounded to 2, so 64.
double collectionRowHeight(int length) {
    if (length == 0) return 1;
    if (length <= 130) return 32;
    return 32 * dao::roundHalfEven(length / 130.0 + 1);
}

// Counts about 34 characters to a text line of height 16. A length of 40 gives 1.18 + 0.5 = 1.68,
// rounded to 2, so 32.
double ingredientRowHeight(int length) {
    const double k = length / 34.0 > 1 ? dao::roundHalfEven(length / 34.0 + 0.5) : 1;
    return 16 * k;
}

// The value is rounded to a whole number first, so anything that rounds to 64 or less becomes 64.
double technologyRowHeight(double computed) {
    double h = dao::roundHalfEven(computed);
    if (h < 64.5) h = 64;
    return h > 400 ? 200 : h;
}

// Trailing zeros are cut only as far as the point, which protects whole numbers: 100 ends as
// "100", and 2.5 as "2,5". A tiny negative value that prints as zero loses its minus sign.
QString regionalNumber(double value) {
    QString s = QString::number(value, 'f', 9);
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    if (s == QStringLiteral("-0")) s = QStringLiteral("0");
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

// A negative number of decimals counts as 0. With none, the separator is still written: 12.4 gives
// "12,".
QString moneyText(double value, int decimals) {
    const int d = std::max(0, decimals);
    QString s = QString::number(dao::roundHalfEven(value, d), 'f', d);
    if (d == 0) s += QLatin1Char('.');
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

// At most one zero is dropped, so two decimals always remain: 1.2 gives "1.20" and 1.234 keeps all
// three.
QString twoOrThreeDecimals(double value, QChar separator) {
    QString s = QString::number(dao::roundHalfEven(value, 3), 'f', 3);
    if (s.endsWith(QLatin1Char('0'))) s.chop(1);
    return s.replace(QLatin1Char('.'), separator);
}

QString technologyCellText(const QString& text) {
    QString cell;
    for (qsizetype at = 0; at < text.size(); at += 1000) cell += text.mid(at, 1000).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return cell;
}

}  // namespace printouts
