/*
 * Builds and removes the working copy of a menu-requirement, which is either worked out from the
 * recipes of a day menu or taken over from a stored document. Both builders first read the header,
 * the menu type's status and the expense document to leave out, then open one transaction. Inside
 * it openCopy makes the header and link rows, the lines go in under the key it returned, and
 * stock::WorkCopyBalances follows once they are there. That key, IDM1, ties the three working
 * tables together, and deletion goes by it alone.
 */
#include "requirement/workcopy.h"

#include "calc/common.h"
#include "calc/needs.h"
#include "calc/recipes.h"
#include "calc/season.h"
#include "database/menutype.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"
#include "shell/utilities.h"
#include "stock/workcopy.h"

#include <map>

namespace requirement {

namespace {

// The header of a new copy.
struct CopyHeader {
    QVariant stoim;
    // The zeros in status and idEx are what a copy made from a day menu keeps, since that builder
    // fills in only stoim and nomM.
    QVariant status = 0;
    QVariant idEx = 0;
    QVariant nomM;
};

// Opens a copy: its MENUTR1 row dated by the day menu, with the next build counter, and its
// MENUTM1 link. Returns the copy's key, read back from the insert.
long long openCopy(dao::Database& db, long long dayMenuId, const QDate& date, const CopyHeader& header, long long storeId) {
    // An invalid date goes in as an empty value. The statement uses ?1 twice, so date and date_m
    // get the same value.
    const QVariant dayMenuDate = date.isValid() ? QVariant(date) : QVariant();
    // With a highest nk of 41 the text is "041" and the new row gets 42. On an empty table max(nk)
    // is NULL, and the leading "0" still leaves a digit to read, so counting starts at 1.
    const long long nk = 1 + qint64(dao::val(QStringLiteral("0") + dao::valueText(db.scalar(QStringLiteral("SELECT max(nk) FROM menutr1")))));
    db.execute(QStringLiteral("INSERT INTO menutr1 (date, date_m, stoim, status, id_ex, nom_m, nk) VALUES (?1, ?1, ?2, ?3, ?4, ?5, ?6)"),
               {dayMenuDate, header.stoim, header.status, header.idEx, header.nomM, nk});
    // Read before the MENUTM1 insert below, which would replace the last insert id with its own.
    const long long copyId = db.lastInsertId();
    db.execute(QStringLiteral("INSERT INTO menutm1 (IDM1, ID_day_menu, IDSkl) VALUES (?1, ?2, ?3)"), {copyId, dayMenuId, storeId});
    return copyId;
}

// The expense document of an approved menu-requirement of the same day menu, found through its
// link to the day menu; -1 when there is none or it names no document.
long long approvedExpense(dao::Database& db, long long dayMenuId) {
    // Several approved requirements can belong to one day menu; the one with the lowest IDM
    // decides.
    const QVariant idEx = db.scalar(QStringLiteral("SELECT r.id_ex FROM menutr AS r JOIN menutm AS m ON m.IDM = r.IDM "
                                                   "WHERE m.ID_day_menu = ?1 AND r.status = -1 ORDER BY r.IDM LIMIT 1"),
                                    {dayMenuId});
    return idEx.isNull() || dao::valueText(idEx).isEmpty() ? -1 : idEx.toLongLong();
}

void showProgressText() { ui::setStatusText(QStringLiteral("Идет заполнение меню-требования...")); }

// One dish of the day menu at one meal with the eaters of one type.
struct DishRow {
    qint64 dish = 0;
    QVariant meal;
    qint64 eaterType = 0;
    double eaters = 0;
};

std::vector<DishRow> dishRows(dao::Database& db, long long dayMenuId) {
    std::vector<DishRow> rows;
    // The join gives one row per dish entry and eater type, so an entry without quantities gives
    // none. The ordering carries over to the lines of the copy.
    for (dao::RecordsetPtr rs = db.openRecordset(
             QStringLiteral("SELECT d.id_card_recipe, d.id_eating, q.id_type_eating, q.quantity FROM day_menu_point AS d "
                            "JOIN quantity_eating AS q ON q.id_day_menu_point = d.id WHERE d.id_day_menu = ?1 "
                            "ORDER BY d.id, q.id"),
             {dayMenuId});
         !rs->eof(); rs->moveNext()) {
        const double eaters = calc::num(rs->value(3));
        // A count of zero or less makes no line at all, rather than a line with a zero amount.
        if (eaters > 0) rows.push_back({rs->value(0).toLongLong(), rs->value(1), rs->value(2).toLongLong(), eaters});
    }
    return rows;
}

// The rounding rule, the unit's grams and the name of each product, read in one query.
struct ProductUnit {
    QVariant rule;
    // Empty when the product has no unit or the unit has no grams; a stored 0 is kept and has to
    // be tested separately.
    std::optional<double> koef;
    QString name;
};

std::map<qint64, ProductUnit> productUnits(dao::Database& db, const calc::IdSet& products) {
    std::map<qint64, ProductUnit> units;
    // The ids travel as one JSON array that json_each unpacks, so the statement stays the same for
    // any number of products. The LEFT JOIN keeps products without a unit, whose names the warning
    // needs.
    for (dao::RecordsetPtr rs = db.openRecordset(
             QStringLiteral("SELECT p.id, p.rule_okr, e.koef, p.pname FROM products AS p "
                            "LEFT JOIN ed_izmer AS e ON e.id = p.id_ed_izmer WHERE p.id IN (SELECT value FROM json_each(?1))"),
             {calc::idList(products)});
         !rs->eof(); rs->moveNext())
        units[rs->value(0).toLongLong()] = {rs->value(1), calc::optNum(rs->value(2)), dao::valueText(rs->value(3))};
    return units;
}

// One line of the new copy, before it is written.
struct NewLine {
    qint64 product = 0;
    qint64 eaterType = 0;
    // Left empty unless the menu type groups by meal.
    QVariant meal;
    qint64 dish = 0;
    double ww = 0;  // grams per portion
    double eaters = 0;
    qint64 output = 0;
};

qint64 outputOf(dao::Database& db, qint64 dish, qint64 eaterType) {
    // Only the first output row of the dish and eater type counts. Halves go to the even
    // neighbour, so 62.5 is stored as 62.
    return qint64(dao::roundHalfEven(calc::num(db.scalar(
        QStringLiteral("SELECT output1 FROM output WHERE id_card_recipe = ?1 AND id_type_eating = ?2 ORDER BY id LIMIT 1"),
        {dish, eaterType}))));
}

}  // namespace

CopyInfo NewRequirementFromDayMenu(dao::Database& db, long long dayMenuId, long long storeId, ProgressText progress) {
    CopyInfo info;
    if (progress == ProgressText::Shown) showProgressText();
    const QDate date = stock::dayMenuDate(db, dayMenuId);
    CopyHeader header;
    QVariant menuType;
    // When the day menu has no row, stoim, nomM and the menu type stay empty and the build goes
    // on.
    if (dao::RecordsetPtr dm = db.openRecordset(QStringLiteral("SELECT sum, nom, id_type_menu FROM day_menu WHERE id = ?1"), {dayMenuId});
        !dm->eof()) {
        header.stoim = dm->value(0);
        header.nomM = dm->value(1);
        menuType = dm->value(2);
    }
    info.dayMenuTypeStatus =
        int(calc::num(db.scalar(QStringLiteral("SELECT status FROM type_menu WHERE id = ?1"), {menuType})));
    info.expenseToExclude = approvedExpense(db, dayMenuId);
    const bool byMeal = database::MenuTypeGroupsByMeal(info.dayMenuTypeStatus);

    std::vector<NewLine> lines;
    calc::IdSet products;
    calc::Expansion expansion(db);  // every card and product is read once for the whole copy
    for (const DishRow& row : dishRows(db, dayMenuId)) {
        // Read once per dish and eater type; the product lines of that pair all carry the same
        // output.
        const qint64 output = outputOf(db, row.dish, row.eaterType);
        for (const calc::ProductNeed& need : calc::TechCardProducts(expansion, row.dish, row.eaterType, row.eaters, false)) {
            lines.push_back({need.product, row.eaterType, byMeal ? row.meal : QVariant(), row.dish, need.ww, row.eaters, output});
            // A product used in two dishes gives two lines but one entry here, so its unit and
            // season are looked up once.
            products.insert(need.product);
        }
    }
    const std::map<qint64, ProductUnit> units = productUnits(db, products);
    const bool seasonal = calc::SeasonalityOn(db);
    // With seasonality off the table stays empty and is not consulted below.
    const calc::SeasonTable season = seasonal ? calc::SeasonTable(db, products) : calc::SeasonTable();
    QStringList withoutUnit;

    // Recipes, units and season are read before this point, so the transaction spans only the
    // inserts and the balances. If one of them throws, the commit is not reached.
    dao::Transaction t(db);
    info.workCopyId = openCopy(db, dayMenuId, date, header, storeId);
    std::vector<QVariantList> rows;
    rows.reserve(lines.size());
    for (const NewLine& line : lines) {
        const auto unit = units.find(line.product);
        // A product missing from the map is treated like one whose unit has no grams.
        const ProductUnit known = unit != units.end() ? unit->second : ProductUnit{};
        const int digits = calc::roundingDecimals(known.rule);
        const double grams = seasonal ? season.adjust(date, line.product, line.ww) : line.ww;
        // Without the grams of its unit the amount for all eaters cannot be worked out.
        double kolv = 0;
        // The amount starts from the unrounded grams, so a rounding error per portion is not
        // multiplied by the eaters. For 12.34 g, 50 eaters and a unit of 1000 g, 0.617 goes into
        // RoundUp. A koef of 0 would mean dividing by zero, so it is handled like a missing one:
        // the line is still written, with amount 0, and the product is named once in the warning.
        if (known.koef && *known.koef != 0) kolv = shell::RoundUp(grams * line.eaters / *known.koef, digits);
        else if (!withoutUnit.contains(known.name)) withoutUnit << known.name;
        // The order must match the column list of the insert below.
        rows.push_back({line.product, line.eaterType, line.meal, line.dish, shell::RoundUp(grams, digits), kolv, line.output,
                        info.workCopyId});
    }
    db.executeEach(QStringLiteral("INSERT INTO menutr_point1 (id_product, id_type_eating, id_eating, id_card, kol, kolv, "
                                  "output, IDM1) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"),
                   rows);
    // Gets the lines only through the copy's key, so they must already be inserted.
    stock::WorkCopyBalances(db, info.workCopyId, date, storeId, info.expenseToExclude);
    t.commit();
    // Shown after the commit, so the transaction is not held open while the user reads the
    // message.
    if (!withoutUnit.isEmpty()) {
        info.warnings << QStringLiteral("У единицы измерения продуктов не указано количество граммов, поэтому их количество "
                                        "на всех довольствующихся не рассчитано: ") +
                             withoutUnit.join(QStringLiteral(", ")) + QLatin1Char('.');
        ui::msgBox(info.warnings.back(), ui::OkOnly | ui::Exclamation, ui::appTitle());
    }
    return info;
}

CopyInfo CopyRequirementToWork(dao::Database& db, long long dayMenuId, long long requirementId, long long storeId) {
    CopyInfo info;
    showProgressText();
    const QDate date = stock::dayMenuDate(db, dayMenuId);
    CopyHeader header;
    // If the requirement is not linked to this day menu, all four header fields are left empty;
    // status and idEx do not fall back to the 0 of a new copy.
    if (dao::RecordsetPtr rs = db.openRecordset(
            QStringLiteral("SELECT r.STOIM, r.status, r.id_ex, r.nom_m FROM menutr AS r JOIN menutm AS m ON m.IDM = r.IDM "
                           "WHERE m.ID_day_menu = ?1 AND r.IDM = ?2 LIMIT 1"),
            {dayMenuId, requirementId});
        !rs->eof())
        header = {rs->value(0), rs->value(1), rs->value(2), rs->value(3)};
    else
        header = {QVariant(), QVariant(), QVariant(), QVariant()};
    // The coalesce separates two cases: a link without a store gives 0, while no link at all gives
    // NULL and falls back to storeId.
    const QVariant linkStore = db.scalar(
        QStringLiteral("SELECT coalesce(IDSkl, 0) FROM menutm WHERE ID_day_menu = ?1 AND IDM = ?2 LIMIT 1"), {dayMenuId, requirementId});
    const long long store = linkStore.isNull() ? storeId : linkStore.toLongLong();
    info.dayMenuTypeStatus = int(calc::num(db.scalar(
        QStringLiteral("SELECT t.status FROM type_menu AS t JOIN day_menu AS d ON d.id_type_menu = t.id WHERE d.id = ?1"),
        {dayMenuId})));
    info.expenseToExclude = approvedExpense(db, dayMenuId);

    dao::Transaction t(db);
    // The copy is dated by the day menu as it stands now; the stored requirement's own date is not
    // read.
    info.workCopyId = openCopy(db, dayMenuId, date, header, store);
    // Grams and amounts are taken over without new rounding or seasonal adjustment. Going by IDMP
    // inserts the lines in their stored order.
    db.execute(QStringLiteral("INSERT INTO menutr_point1 (id_product, id_type_eating, id_eating, id_card, kol, kolv, output, IDM1) "
                              "SELECT id_product, id_type_eating, id_eating, id_card, kol, kolv, output, ?1 FROM menutr_point "
                              "WHERE IDM = ?2 ORDER BY IDMP"),
               {info.workCopyId, requirementId});
    stock::WorkCopyBalances(db, info.workCopyId, date, store, info.expenseToExclude);
    t.commit();
    return info;
}

void DeleteRequirementCopy(dao::Database& db, long long workCopyId) {
    dao::Transaction t(db);
    // A table name cannot be a bound parameter, so it is put into the text from this fixed list;
    // the key stays bound. A key without rows deletes nothing and raises no error.
    for (const char* table : {"menutr1", "menutm1", "menutr_point1"})
        db.execute(QStringLiteral("DELETE FROM %1 WHERE IDM1 = ?1").arg(QLatin1String(table)), {workCopyId});
    t.commit();
}

}  // namespace requirement
