/*
 * Replaces one product by another, wholly or in part, in the menutr_point1 lines of one cell, that
 * is one dish, eater type and meal or category. The constructor loads the captions, sums the need
 * and opens the first available mode. From then on fillMode loads the candidates and compute
 * derives the quantities, while editText2 and editText3 carry typed numbers over to the other
 * fields. changed_ records whether the user has done anything, and apply refuses to write without
 * it. It then writes the quantities held in the text fields, in one transaction.
 */
#include "requirement/replacement.h"

#include "calc/common.h"
#include "database/dishgroup.h"
#include "database/menutype.h"
#include "platform/ui/messages.h"
#include "requirement/editorcommands.h"
#include "shell/utilities.h"
#include "stock/balance.h"

#include <map>

namespace requirement {

namespace {

const QString kAllEaters = QStringLiteral("Все довольствующиеся");

// The query must give an id in its first column and a name in its second. Its order is kept, which
// matters because fillMode preselects the first candidate.
std::vector<Candidate> candidatesOf(dao::Database& db, const QString& sql, const QVariantList& params) {
    std::vector<Candidate> list;
    for (dao::RecordsetPtr rs = db.openRecordset(sql, params); !rs->eof(); rs->moveNext())
        list.push_back({rs->value(0).toLongLong(), dao::valueText(rs->value(1))});
    return list;
}

// A number typed with a comma or a point.
std::optional<double> typedNumber(const QString& text) {
    // Unreadable text gives no value rather than 0, so callers can tell it from a typed zero.
    bool ok = false;
    const double v = dao::parseNumber(text.trimmed(), &ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// Both edit methods pass their text through here, so "2.5" and "2,5" are stored alike and compare
// equal.
QString withComma(QString text) { return text.replace(QLatin1Char('.'), QLatin1Char(',')); }

}  // namespace

QString ReplacementModel::onlyDigitsText() { return QStringLiteral("Здесь можно вводить только цифры!"); }

// The need and the mode flags have to be settled before the loop at the end, since fillMode runs
// compute at once and the model comes out of construction with its quantities filled.
ReplacementModel::ReplacementModel(dao::Database& db, ReplaceCtx ctx) : db_(db), ctx_(std::move(ctx)) {
    productName = dao::valueText(db_.scalar(QStringLiteral("SELECT pname FROM products WHERE id = ?1"), {ctx_.productId}));
    caption = QStringLiteral("Замена продукта ") + productName;
    dishName = dao::valueText(db_.scalar(QStringLiteral("SELECT cname FROM card_recipes WHERE id = ?1"), {ctx_.dishId}));
    // Type 0 has its own caption instead of a lookup. In the queries below it is not a wildcard:
    // it matches only rows stored with type 0.
    eaterTypeText = ctx_.eaterTypeId == 0
                        ? kAllEaters
                        : dao::valueText(db_.scalar(QStringLiteral("SELECT shname FROM type_eating WHERE id = ?1"), {ctx_.eaterTypeId}));
    // The status of the day menu decides what groupId refers to, a meal or a dish category, and so
    // which table the name comes from and whether mealCondition filters at all.
    const bool byCategory = !database::MenuTypeGroupsByMeal(ctx_.dayMenuTypeStatus);
    groupCaption = byCategory ? QStringLiteral("Категория блюда:") : QStringLiteral("Прием пищи:");
    const database::DishGrouping& grouping = database::DishGroupingOf(!byCategory);
    const dao::RecordsetPtr group = db_.openRecordset(
        QStringLiteral("SELECT id, %1 FROM %2 WHERE id = ?1").arg(QLatin1String(grouping.nameColumn), QLatin1String(grouping.table)),
        {ctx_.groupId});
    // A group id without a row still gets a caption: DishGroupName receives empty values and
    // supplies the name.
    groupName = group->eof() ? database::DishGroupName(grouping, QVariant(), QVariant())
                             : database::DishGroupName(grouping, group->value(0), group->value(1));
    eatersText = QString::number(ctx_.eaterCount);
    const bool vest = WarehouseAccounting(db_);
    balanceText = vest ? ctx_.balanceText : QStringLiteral("0");
    const std::vector<CellRow> rows = cellRows(ctx_.productId);
    // The cell's need is all its rows together (a dish at several meals under grouping by category).
    need_ = 0;
    for (const CellRow& r : rows) need_ += r.kolv;
    // A cell without lines shows an empty need, which keeps it apart from lines that add up to
    // zero.
    needText = rows.empty() ? QString() : calc::numberText(need_);

    available_[int(ReplacementMode::Variants)] = !variantCandidates().empty();
    available_[int(ReplacementMode::ReferenceBook)] =
        db_.scalar(QStringLiteral("SELECT count(*) FROM \"replace\" WHERE id_product = ?1"), {ctx_.productId}).toLongLong() > 0;
    // Replacing from the store is offered only with warehouse accounting on. Store 0 stands for
    // all stores, so the IDSS filter and its parameter are added together or not at all.
    if (vest) {
        QVariantList params{ctx_.productId};
        QString sql = QStringLiteral("SELECT count(*) FROM storage WHERE id_product <> ?1");
        if (ctx_.storeId != 0) {
            sql += QStringLiteral(" AND IDSS = ?2");
            params << ctx_.storeId;
        }
        available_[int(ReplacementMode::Store)] = db_.scalar(sql, params).toLongLong() > 0;
    }
    // The first available mode is the dialog's own choice: it marks nothing.
    for (ReplacementMode m : {ReplacementMode::Variants, ReplacementMode::ReferenceBook, ReplacementMode::Store})
        if (available(m)) {
            fillMode(m);
            break;
        }
}

// Gives no value when nothing is chosen, which includes chosen_ being -1 after an empty candidate
// list.
std::optional<qint64> ReplacementModel::chosenProduct() const {
    if (chosen_ < 0 || chosen_ >= int(candidates_.size())) return std::nullopt;
    return candidates_[chosen_].id;
}

// Appends the group to params and numbers the placeholder by the new size, so it must be called
// after the caller's fixed parameters are in the list. With four of them, as in cellRows, the
// condition uses ?5; with three, as in cellEaters, ?4. Under grouping by category nothing is
// appended and the condition is empty.
QString ReplacementModel::mealCondition(QVariantList& params, const QString& column) const {
    if (!database::MenuTypeGroupsByMeal(ctx_.dayMenuTypeStatus)) return {};
    params << ctx_.groupId;
    return QStringLiteral(" AND %1 = ?%2").arg(database::DishGroupKeyOfSql(database::kByMeal, column)).arg(params.size());
}

// Reads the lines of any product in this cell, not just the replaced one; apply also calls it for
// the candidate. The order by IDMP1 is what portionPartners relies on to match portions.
std::vector<ReplacementModel::CellRow> ReplacementModel::cellRows(qint64 product) {
    QVariantList params{ctx_.copyId, ctx_.dishId, ctx_.eaterTypeId, product};
    const QString sql = QStringLiteral("SELECT IDMP1, kol, kolv, output, id_eating FROM menutr_point1 WHERE idm1 = ?1 AND id_card = ?2 "
                                       "AND id_type_eating = ?3 AND id_product = ?4") +
                        mealCondition(params, QStringLiteral("id_eating")) + QStringLiteral(" ORDER BY IDMP1");
    std::vector<CellRow> rows;
    for (dao::RecordsetPtr rs = db_.openRecordset(sql, params); !rs->eof(); rs->moveNext())
        rows.push_back({rs->value(0).toLongLong(), calc::num(rs->value(1)), calc::num(rs->value(2)), rs->value(3), rs->value(4)});
    return rows;
}

// The line of another product in the portion of each row of the cell, if it has one. The builder
// writes a dish's portions one after another and a replacement keeps each portion's lines in that
// order, so the k-th row of an output shares its portion with the k-th line of that output.
std::vector<std::optional<ReplacementModel::CellRow>> ReplacementModel::portionPartners(const std::vector<CellRow>& rows,
                                                                                        const std::vector<CellRow>& lines) {
    std::map<double, std::vector<CellRow>> linesByOutput;
    for (const CellRow& l : lines) linesByOutput[calc::num(l.output)].push_back(l);
    std::map<double, size_t> taken;
    std::vector<std::optional<CellRow>> partners;
    for (const CellRow& r : rows) {
        const double output = calc::num(r.output);
        const std::vector<CellRow>& ofOutput = linesByOutput[output];
        // Counts the rows already seen with this output, so two rows never share one line.
        const size_t k = taken[output]++;
        partners.push_back(k < ofOutput.size() ? std::optional<CellRow>(ofOutput[k]) : std::nullopt);
    }
    return partners;
}

// A quantity for all eaters of the cell parted among its rows as their quantities part the need
// (evenly where they hold none), each part rounded as the product rounds and the last taking what
// is left, so that the parts print as they add up.
std::vector<double> ReplacementModel::splitByRows(double quantity, const std::vector<CellRow>& rows, int decimals) {
    // With a quantity of 5 and rows holding 2 and 6, the parts are 1.25 and 3.75. No rows give no
    // parts, and the division by their number is never reached.
    double total = 0;
    for (const CellRow& r : rows) total += r.kolv;
    std::vector<double> parts;
    double given = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const double share = total > 0 ? rows[i].kolv / total : 1.0 / double(rows.size());
        // The last part is the remainder, not a share: 1 split over three rows without quantities,
        // to two decimals, gives 0.33, 0.33 and 0.34 instead of a sum of 0.99.
        parts.push_back(dao::roundHalfEven(i + 1 < rows.size() ? quantity * share : quantity - given, decimals));
        given += parts.back();
    }
    return parts;
}

// Adds both the quantity per eater and the one for all eaters, counting a null as zero, which
// would otherwise make the sum null. The ost of the line stays as it was.
void ReplacementModel::addToLine(qint64 line, double kol, double kolv) {
    db_.execute(QStringLiteral("UPDATE menutr_point1 SET kol = coalesce(kol, 0) + ?1, kolv = coalesce(kolv, 0) + ?2 WHERE IDMP1 = ?3"),
                {kol, kolv, line});
}

// The dish, eater type and copy come from the cell; the meal and output come from the caller, so
// that the line lands in the right portion. ost takes balance_, which compute has set for the
// chosen candidate.
void ReplacementModel::insertLine(qint64 product, double kol, double kolv, const QVariant& meal, const QVariant& output) {
    db_.execute(QStringLiteral("INSERT INTO menutr_point1 (id_product, id_type_eating, id_eating, id_card, kol, kolv, output, "
                               "IDM1, ost) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"),
                {product, ctx_.eaterTypeId, meal, ctx_.dishId, kol, kolv, output, ctx_.copyId, balance_});
}

// The eaters of the dish for the cell's type, at the cell's meal: under grouping by category every
// serving of the dish counts.
double ReplacementModel::cellEaters() {
    QVariantList params{ctx_.eaterTypeId, ctx_.dayMenuId, ctx_.dishId};
    const QString sql = QStringLiteral("SELECT sum(q.quantity) FROM quantity_eating AS q JOIN day_menu_point AS d "
                                       "ON d.id = q.id_day_menu_point WHERE q.id_type_eating = ?1 AND d.id_day_menu = ?2 "
                                       "AND d.id_card_recipe = ?3") +
                        mealCondition(params, QStringLiteral("d.id_eating"));
    return calc::num(db_.scalar(sql, params));
}

ReplacementModel::Unit ReplacementModel::unitOf(qint64 product) {
    Unit u;
    // The left join keeps a product that has no unit, so its rounding rule is still read. A
    // product not found returns the default Unit.
    dao::RecordsetPtr rs = db_.openRecordset(
        QStringLiteral("SELECT e.koef, p.rule_okr, e.ename, p.pname FROM products AS p LEFT JOIN ed_izmer AS e "
                       "ON e.id = p.id_ed_izmer WHERE p.id = ?1"),
        {product});
    if (rs->eof()) return u;
    u.koef = calc::gramsPerUnit(calc::optNum(rs->value(0)), dao::valueText(rs->value(3)));
    u.decimals = calc::roundingDecimals(rs->value(1));
    u.name = dao::valueText(rs->value(2));
    return u;
}

// The candidate's balance at the day menu's date through the one balance rule, in its own unit.
double ReplacementModel::candidateBalance(qint64 product) {
    stock::BalanceQuery q;
    q.date = ctx_.ReplaceDayMenuDate;
    q.storeId = ctx_.storeId;
    q.excludedExpenseId = ctx_.expenseToExclude;
    QVariantList params = stock::balanceParams(q);
    // The product is appended after the parameters of the balance query, so its place must agree
    // with kFirstFreeParam in the SQL below.
    params << product;
    const double grams = calc::num(db_.scalar(
        QStringLiteral("SELECT g.grams FROM (%1) AS g WHERE g.id_product = ?%2").arg(stock::productGramsSql(q)).arg(stock::kFirstFreeParam),
        params));
    // Grams divided by grams per unit: 2500 g at 1000 g per unit gives 2.5.
    return dao::roundHalfEven(grams / unitOf(product).koef, 3);
}

// Looks up the product's first line in the dish, leaving out lines marked isCard. If that line is
// a main one, the candidates are its variants; if it is a variant, they are the main product and
// the other variants of it. A product that is not in the dish has none.
std::vector<Candidate> ReplacementModel::variantCandidates() {
    dao::RecordsetPtr line = db_.openRecordset(
        QStringLiteral("SELECT id, isVariant, id_MainCard FROM recipes WHERE id_product = ?1 AND id_card_recipes = ?2 "
                       "AND coalesce(isCard, 0) = 0 ORDER BY id LIMIT 1"),
        {ctx_.productId, ctx_.dishId});
    if (line->eof()) return {};
    if (calc::num(line->value(1)) == 0)
        return candidatesOf(db_,
                            QStringLiteral("SELECT DISTINCT p.id, p.pname FROM recipes AS r JOIN products AS p ON p.id = r.id_product "
                                           "WHERE coalesce(r.isCard, 0) = 0 AND r.id_product <> ?1 AND r.id_MainCard IN "
                                           "(SELECT id FROM recipes WHERE id_product = ?1 AND id_card_recipes = ?2 "
                                           "AND coalesce(isCard, 0) = 0) ORDER BY p.pname, p.id"),
                            {ctx_.productId, ctx_.dishId});
    // For a variant, id_MainCard names the main line, so r.id = ?2 brings in the main product and
    // r.id_MainCard = ?2 its other variants. The product itself is left out.
    return candidatesOf(db_,
                        QStringLiteral("SELECT DISTINCT p.id, p.pname FROM recipes AS r JOIN products AS p ON p.id = r.id_product "
                                       "WHERE coalesce(r.isCard, 0) = 0 AND r.id_product <> ?1 AND (r.id_MainCard = ?2 OR r.id = ?2) "
                                       "ORDER BY p.pname, p.id"),
                        {ctx_.productId, line->value(2)});
}

// Leaves changed_ alone, because the constructor also calls it; marking a user's choice is up to
// selectMode.
void ReplacementModel::fillMode(ReplacementMode mode) {
    mode_ = mode;
    switch (mode) {
    case ReplacementMode::Variants: candidates_ = variantCandidates(); break;
    case ReplacementMode::ReferenceBook:
        // The substitutes by their own names, joined on the replacing product.
        candidates_ = candidatesOf(db_,
                                   QStringLiteral("SELECT p.id, p.pname FROM \"replace\" AS r JOIN products AS p "
                                                  "ON p.id = r.id_product_replace WHERE r.id_product = ?1 ORDER BY p.pname, p.id"),
                                   {ctx_.productId});
        break;
    case ReplacementMode::Store: {
        // Each product with a batch once, however many batches it has.
        QVariantList params{ctx_.productId};
        QString sql = QStringLiteral("SELECT DISTINCT p.id, p.pname FROM storage AS s JOIN products AS p ON p.id = s.id_product "
                                     "WHERE s.id_product <> ?1");
        if (ctx_.storeId != 0) {
            sql += QStringLiteral(" AND s.IDSS = ?2");
            params << ctx_.storeId;
        }
        candidates_ = candidatesOf(db_, sql + QStringLiteral(" ORDER BY p.pname, p.id"), params);
        break;
    }
    }
    // The first candidate is preselected. With an empty list compute returns early and the
    // quantities keep their former texts.
    chosen_ = candidates_.empty() ? -1 : 0;
    compute();
}

// Picking the current mode again does nothing, so it neither marks a change nor overwrites typed
// quantities.
void ReplacementModel::selectMode(ReplacementMode mode) {
    if (!available(mode) || mode_ == mode) return;
    changed_ = true;
    fillMode(mode);
}

void ReplacementModel::choose(int index) {
    if (index < 0 || index >= int(candidates_.size())) return;
    // Choosing the same candidate again does not count as a change, though the quantities are
    // still computed anew.
    if (index != chosen_) changed_ = true;
    chosen_ = index;
    compute();
}

// Switching on starts with the whole need staying and nothing taken by the candidate. Switching
// off clears the remainder and lets compute fill in the full replacement; partial_ is set first
// because compute reads it.
void ReplacementModel::setPartial(bool on) {
    changed_ = true;
    partial_ = on;
    Label21 = QStringLiteral("0");
    if (on) {
        Text2 = needText;
        Text3 = Text1 = QStringLiteral("0");
    } else {
        Text2.clear();
        compute();
    }
}

// The quantities of the chosen candidate by the mode, and its balance.
void ReplacementModel::compute() {
    const std::optional<qint64> candidate = chosenProduct();
    if (!candidate || !mode_) return;
    const Unit unit = unitOf(*candidate);
    const int d = unit.decimals;
    const std::vector<CellRow> rows = cellRows(ctx_.productId);
    // The per-eater figures rest on the first row of the cell alone; for a cell without rows a
    // default CellRow takes its place.
    const CellRow first = rows.empty() ? CellRow{} : rows.front();
    const double eaters = cellEaters();
    auto show = [](double v) { return calc::numberText(v); };
    switch (*mode_) {
    case ReplacementMode::Variants: {
        const double brutto = calc::num(db_.scalar(
            QStringLiteral("SELECT brutto FROM recipes WHERE id_card_recipes = ?1 AND id_product = ?2 ORDER BY id LIMIT 1"),
            {ctx_.dishId, *candidate}));
        // brutto is taken per 100 of output: a brutto of 40 at an output of 250 gives 100 g per
        // eater. For 30 eaters at 1000 g per unit, Text3 becomes 3.
        const double grams = brutto * calc::num(first.output) / 100;
        Text1 = show(shell::RoundUp(grams, d));
        Text3 = show(shell::RoundUp(grams * eaters / unit.koef, d));
        remembered3_ = Text3;
        break;
    }
    case ReplacementMode::ReferenceBook: {
        dao::RecordsetPtr pair = db_.openRecordset(
            QStringLiteral("SELECT pr_weight, repl_weight FROM \"replace\" WHERE id_product = ?1 AND id_product_replace = ?2 "
                           "ORDER BY id LIMIT 1"),
            {ctx_.productId, *candidate});
        const double from = pair->eof() ? 0 : calc::num(pair->value(0));
        // Without a weight to divide by there is no ratio, so the quantities are left as they are;
        // the balance below is still refreshed.
        if (from == 0) break;
        // The current quantity per eater is scaled by the pair of weights: 50 g with weights 100
        // and 80 becomes 40 g.
        const double grams = shell::RoundUp(first.kol * calc::num(pair->value(1)) / from, d);
        Text1 = show(grams);
        Text3 = show(shell::RoundUp(grams * eaters / unit.koef, d));
        break;
    }
    case ReplacementMode::Store: {
        // With no ratio to go by, the candidate takes the same grams per eater as the replaced
        // product.
        const double grams = shell::RoundUp(first.kol, d);
        Text1 = show(grams);
        Text3 = show(shell::RoundUp(grams * eaters / unit.koef, d));
        break;
    }
    }
    balance_ = candidateBalance(*candidate);
    Label18 = show(balance_) + QLatin1Char(' ') + unit.name;
    // In a partial replacement the candidate takes what does not stay, converted into its unit.
    if (partial_ && typedNumber(Text2)) {
        // editText2 marks a change as if the user had typed, so the flag is put back:
        // recalculating alone must not let apply write.
        const bool was = changed_;
        // Text3 has to be zero here, or editText2 would return before working out the candidate's
        // share.
        Text3 = QStringLiteral("0");
        editText2(Text2);
        changed_ = was;
    }
}

// Takes the candidate's quantity for all eaters and derives the grams per eater from it, plus the
// remainder in a partial replacement. Unreadable text returns false and leaves every field
// untouched.
bool ReplacementModel::editText3(const QString& text) {
    const QString t = withComma(text.trimmed());
    const std::optional<double> v = typedNumber(t);
    if (!v) return false;
    // Text equal to the remembered one does not count as a change, so entering the same number
    // again leaves changed_ as it was.
    if (t != remembered3_) changed_ = true;
    Text3 = t;
    remembered3_ = t;
    const std::optional<qint64> candidate = chosenProduct();
    const double koef = candidate ? unitOf(*candidate).koef : 0;
    const double eaters = cellEaters();
    // 3 units of 1000 g for 30 eaters give 100 g each; without eaters the field shows 0 instead of
    // dividing by zero.
    Text1 = calc::numberText(eaters > 0 ? dao::roundHalfEven(*v * koef / eaters, 2) : 0);
    if (partial_ && !Text2.isEmpty()) {
        const double replacedKoef = unitOf(ctx_.productId).koef;
        // The two products may be measured in different units, so the share goes through grams
        // into the replaced product's unit. With a need of 10 kg, 6 units of 500 g leave 7.
        Text2 = calc::numberText(dao::roundHalfEven(need_ - *v * koef / replacedKoef, 3));
        Label21 = Text3;
    }
    return true;
}

// Takes the quantity of the replaced product that stays. The share of the candidate follows from
// it only while Text3 is zero, and is then passed through editText3 to fill the remaining fields.
bool ReplacementModel::editText2(const QString& text) {
    const QString t = withComma(text.trimmed());
    const std::optional<double> v = typedNumber(t);
    if (!v) return false;
    if (!t.isEmpty()) changed_ = true;
    Text2 = t;
    // A share already entered is kept: the new remainder is stored and does not overwrite it.
    if (typedNumber(Text3).value_or(0) != 0) return true;
    const std::optional<qint64> candidate = chosenProduct();
    const double koef = candidate ? unitOf(*candidate).koef : 1;
    // With a need of 10 and 4 staying, 6 units of 1000 g are to be replaced, which makes 12 units
    // of a candidate at 500 g.
    const double taken = (need_ - *v) * unitOf(ctx_.productId).koef / koef;
    Label21 = calc::numberText(dao::roundHalfEven(taken, 3));
    return editText3(Label21);
}

// Writes what the fields show and does not recalculate it. Returns an empty result when nothing
// was changed or no candidate is chosen; otherwise the result says whether lines were replaced and
// by which product.
ReplaceResult ReplacementModel::apply() {
    if (!changed_) return {};
    const std::optional<qint64> candidate = chosenProduct();
    if (!candidate) {
        ui::msgBox(QStringLiteral("Не выбран продукт-заменитель."), ui::OkOnly | ui::Exclamation);
        return {};
    }
    const double kol = typedNumber(Text1).value_or(0), kolv = typedNumber(Text3).value_or(0);
    // The rows, the candidate's lines, their pairing and the parts are all worked out before the
    // first write. Later steps still need the old quantities, meals and outputs after the rows
    // have been updated or deleted.
    const std::vector<CellRow> rows = cellRows(ctx_.productId);
    const int candidateDecimals = unitOf(*candidate).decimals;
    // A portion holds each product once: where the candidate is already in a row's portion, the
    // row's part adds to that line.
    const std::vector<CellRow> candidateLines = cellRows(*candidate);
    const std::vector<std::optional<CellRow>> partners = portionPartners(rows, candidateLines);
    const std::vector<double> parts = splitByRows(kolv, rows, candidateDecimals);
    dao::Transaction t(db_);
    if (!partial_) {
        // Every row of the cell takes the candidate, each keeping its part of the need.
        for (size_t i = 0; i < rows.size(); ++i) {
            const CellRow& r = rows[i];
            if (partners[i]) {
                // The candidate's line in this portion takes over the row's part, so the row
                // itself goes. A line with 50 g per eater that receives 30 ends up with 80.
                addToLine(partners[i]->id, kol, parts[i]);
                db_.execute(QStringLiteral("DELETE FROM menutr_point1 WHERE IDMP1 = ?1"), {r.id});
            } else {
                // The row is changed in place, so it keeps its id, meal and output and stays in
                // its portion.
                db_.execute(QStringLiteral("UPDATE menutr_point1 SET id_product = ?1, kol = ?2, kolv = ?3, ost = ?4 WHERE IDMP1 = ?5"),
                            {*candidate, kol, parts[i], balance_, r.id});
            }
        }
        t.commit();
        // A cell without rows reports that nothing was replaced, with product 0.
        return {!rows.empty(), rows.empty() ? 0 : *candidate};
    }
    const double stays = typedNumber(Text2).value_or(0);
    if (!rows.empty()) {
        if (stays == 0) {
            // Nothing of the old product stays, so its rows go; the copies in memory still tell
            // the last loop which meals and outputs to fill.
            for (const CellRow& r : rows) db_.execute(QStringLiteral("DELETE FROM menutr_point1 WHERE IDMP1 = ?1"), {r.id});
        } else {
            const double eaters = cellEaters();
            // The check comes before any write of this call, so leaving here changes no line.
            if (eaters <= 0) {
                ui::msgBox(QStringLiteral("Для блюда не указано количество довольствующихся: количество продукта на одного "
                                          "не рассчитать."),
                           ui::OkOnly | ui::Exclamation);
                return {};
            }
            const Unit replaced = unitOf(ctx_.productId);
            // The remainder per eater in grams: 4 units of 1000 g for 20 eaters give 200 g.
            const double grams = dao::roundHalfEven(stays * replaced.koef / eaters, 2);
            // The remainder is rounded by the replaced product's rule, while the candidate's parts
            // follow the candidate's own.
            const std::vector<double> kept = splitByRows(stays, rows, replaced.decimals);
            for (size_t i = 0; i < rows.size(); ++i)
                db_.execute(QStringLiteral("UPDATE menutr_point1 SET kol = ?1, kolv = ?2 WHERE IDMP1 = ?3"),
                            {grams, kept[i], rows[i].id});
        }
    }
    // The candidate takes its part in each portion of the cell, per eater as in the whole cell.
    if (rows.empty()) {
        // With no rows there is no portion to follow, so the whole quantity goes to the
        // candidate's first line in the cell, or to a new line without output. Its meal is 0 under
        // grouping by category, where the cell names none. The loop below then has nothing to do.
        if (!candidateLines.empty())
            addToLine(candidateLines.front().id, kol, kolv);
        else
            insertLine(*candidate, kol, kolv,
                       !database::MenuTypeGroupsByMeal(ctx_.dayMenuTypeStatus) ? QVariant(0) : database::DishGroupValue(ctx_.groupId),
                       QVariant());
    }
    // Each former row gives the candidate one line in its portion, with the same quantity per
    // eater but only that row's part of the total.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (partners[i])
            addToLine(partners[i]->id, kol, parts[i]);
        else
            insertLine(*candidate, kol, parts[i], rows[i].meal, rows[i].output);
    }
    t.commit();
    return {true, *candidate};
}

}  // namespace requirement
