/*
 * Copies replacements, outputs, norms, seasonal losses, recipes and planned days from one record
 * to another. The Copy...Rows functions and CopyRecipeLines work on the database alone, each in
 * its own transaction. The window commands surround them: they check that the source has data, ask
 * for the target, run the copy inside RunBulkChange and, in most cases, move the window to the
 * target. Reads made before the copy go through readable, so that a failed read stops the command
 * before anything is written. Cancelling a dialog ends a command silently, while confirming
 * without a choice shows a message.
 */
#include "listwindow/copycommands.h"

#include "calc/recipeorder.h"
#include "database/access.h"
#include "database/menutype.h"
#include "listwindow/bulkchange.h"
#include "listwindow/events.h"
#include "listwindow/frmsprav.h"
#include "platform/dao/dao.h"
#include "platform/ui/messages.h"
#include "shell/combo.h"
#include "shell/frminput.h"
#include "shell/listcodes.h"

#include <QComboBox>
#include <QSet>
#include <QTreeWidget>

#include <algorithm>
#include <optional>

namespace listwindow {

namespace {

constexpr int kTargetListWidth = 4200;  // twips

const char* const kNoProductChosen = "Не был выбран продукт. Копирование невозможно.";
const char* const kNoEaterTypeChosen = "Не был выбран тип довольствующегося. Копирование невозможно.";
const char* const kEaterTypeFrame = "Выберите тип довольствующегося:";
const char* const kProductFrame = "Выберите продукт:";
const char* const kProductTargetCaption = "Выберите продукт, в который копировать...";

// The result is void, so a command can show its message and leave in one return statement.
void exclaim(const QString& text) { ui::msgBox(text, ui::OkOnly | ui::Exclamation); }
void inform(const QString& text) { ui::msgBox(text, ui::OkOnly | ui::Information); }
QString utf8(const char* text) { return QString::fromUtf8(text); }

// A null or missing scalar converts to 0, which the callers read as no data.
long long count(dao::Database& db, const QString& sql, const QVariantList& params) { return db.scalar(sql, params).toLongLong(); }

// The rows of a combo code, as the dialog lists them.
std::vector<shell::InputRow> comboRows(int comboCode, qint64 filterId = 0, const shell::ComboNarrowing& narrowing = {}) {
    // The combo is filled into a plain item list instead of a widget, so the dialog offers the
    // same texts and ids as a combo box with that code would.
    shell::ComboItemList items;
    shell::FillCombo(items, comboCode, false, filterId, false, 0, {}, narrowing);
    std::vector<shell::InputRow> rows;
    for (const shell::ComboItem& item : items.items) rows.push_back({item.text, item.data});
    return rows;
}

// The query must select the id first and the shown text second.
std::vector<shell::InputRow> queryRows(dao::Database& db, const QString& sql, const QVariantList& params = {}) {
    std::vector<shell::InputRow> rows;
    const dao::RecordsetPtr rs = db.openRecordset(sql, params);
    for (; !rs->eof(); rs->moveNext()) rows.push_back({dao::valueText(rs->value(1)), rs->value(0).toLongLong()});
    return rows;
}

// One target chosen in the dialog's list. None after Cancel (silently) or after OK without an
// entry (after the message noChoice).
struct ListChoice {
    // The commands initialize this by position, so the order of the fields is part of its use:
    // inserting or moving one would shift the values after it. The message noChoice should be
    // given for each dialog, since askTarget shows it when no entry was picked.
    QString caption;
    std::optional<QString> frame;
    std::vector<shell::InputRow> rows;
    int mode = shell::InputCopyTarget;
    int defaultRow = 0;
    int listWidth = kTargetListWidth;
    const char* noChoice = nullptr;
};

std::optional<long long> askTarget(const ListChoice& c) {
    shell::InputRequest request;
    request.mode = c.mode;
    request.caption = c.caption;
    request.listCaption = c.frame;
    request.rows = c.rows;
    request.defaultRow = c.defaultRow;
    request.listWidth = c.listWidth;
    // The value -1 stands for "no entry chosen". It is preset here and tested after the dialog,
    // which separates a confirmed dialog without a choice from a cancelled one, where answered is
    // false.
    request.preset.chosenId = -1;
    const shell::InputResult result = shell::RunInputDialog(request);
    if (!result.answered) return std::nullopt;
    if (result.chosenId == -1) {
        exclaim(utf8(c.noChoice));
        return std::nullopt;
    }
    return result.chosenId;
}

// Without a usable current row this gives 0; the commands then count the rows stored for id 0 and
// stop with their no-data message if there are none.
long long selectedMasterId(const frmSprav& w) {
    long long id = 0;
    return MasterRowKey(w, w.Спр->currentItem(), &id) ? id : 0;
}

// Shows the target in the window: its group in the filter, the list reloaded, its row selected
// with its detail.
void showTarget(frmSprav& w, long long group, std::optional<long long> row) {
    // The steps depend on each other: the filter decides which rows are loaded, and the row can be
    // selected only once the list holds it. The explicit reload is needed because Qt reports no
    // index change when the filter already stands on the group, as after a copy within one group.
    SelectFilterEntry(w, group);
    w.ref();
    if (row) SelectMasterRow(w, *row);
}

// Runs a check that reads the database; a read that fails is shown and stops the command.
template <typename F>
bool readable(F check) {
    // Takes the check as a callable that stores its findings in the caller's variables. These keep
    // their initial values if the read fails, so the caller must return on false before using
    // them.
    try {
        check();
        return true;
    } catch (const dao::DaoError& e) {
        ui::msgBox(QStringLiteral("%1 %2").arg(e.number()).arg(e.description()), ui::OkOnly | ui::Critical);
        return false;
    }
}

QString cardName(dao::Database& db, long long id) {
    return db.scalar(QStringLiteral("SELECT cname FROM card_recipes WHERE id = ?1"), {id}).toString();
}

// Months are stored from 0, hence the added 1, and are padded to two digits while the day is not:
// day 5 and month 0 give "5.01".
QString dayMonth(long long day, long long month) { return QStringLiteral("%1.%2").arg(day).arg(month + 1, 2, 10, QLatin1Char('0')); }

// Declared ahead because CopyRecipe, which lies outside the unnamed namespace, calls both before
// their definitions in its second block.
void copyRecipeBranch(frmSprav& w);
void copyPlanDayBranch(frmSprav& w);

}  // namespace

// --- the copies over the database ---

int CopyReplacementRows(dao::Database& db, long long sourceProduct, long long targetProduct) {
    dao::Transaction transaction(db);
    // Holds the replacements the target already has, so that a copy can be repeated without
    // doubling rows.
    QSet<long long> held;
    const dao::RecordsetPtr own = db.openRecordset(QStringLiteral("SELECT id_product_replace FROM replace WHERE id_product = ?1"), {targetProduct});
    for (; !own->eof(); own->moveNext()) held.insert(own->value(0).toLongLong());
    // The join leaves out replacements whose product no longer exists. CopyReplacements counts
    // with the same join, so its check and this copy see the same rows.
    const dao::RecordsetPtr rs = db.openRecordset(
        QStringLiteral("SELECT r.id_product_replace, r.pr_weight, r.repl_weight FROM replace AS r JOIN products AS p "
                       "ON p.id = r.id_product_replace WHERE r.id_product = ?1 ORDER BY r.id"),
        {sourceProduct});
    int added = 0;
    for (; !rs->eof(); rs->moveNext()) {
        const long long replacement = rs->value(0).toLongLong();
        if (held.contains(replacement)) continue;
        db.execute(QStringLiteral("INSERT INTO replace (id_product, id_product_replace, pr_weight, repl_weight) VALUES (?1, ?2, ?3, ?4)"),
                   {targetProduct, replacement, rs->value(1), rs->value(2)});
        // Recording the new replacement also keeps a second source row for the same product from
        // being copied; the first by id wins.
        held.insert(replacement);
        ++added;
    }
    transaction.commit();
    return added;
}

void CopyOutputRows(dao::Database& db, long long sourceType, long long targetType, bool replace) {
    dao::Transaction transaction(db);
    // Must come before the insert, which would otherwise have its own rows deleted. The source and
    // target types have to differ, or this would empty the source; CopyOutputs ensures that by
    // leaving the source out of the target list. Without replace, rows are appended with no check
    // for dishes already present.
    if (replace) db.execute(QStringLiteral("DELETE FROM output WHERE id_type_eating = ?1"), {targetType});
    db.execute(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1, output2, output3) "
                              "SELECT id_card_recipe, ?2, output1, output2, output3 FROM output WHERE id_type_eating = ?1 ORDER BY id"),
               {sourceType, targetType});
    transaction.commit();
}

void CopyNormRows(dao::Database& db, long long sourceType, long long targetType, bool replace) {
    dao::Transaction transaction(db);
    if (replace) {
        // The points go first, because they are found through the norms that the next statement
        // deletes; in the reverse order the subquery would find nothing and the points would be
        // left behind. As with outputs, replacing requires a target different from the source.
        db.execute(QStringLiteral("DELETE FROM norms_point WHERE id_norms IN (SELECT id FROM norms WHERE id_type_eating = ?1)"), {targetType});
        db.execute(QStringLiteral("DELETE FROM norms WHERE id_type_eating = ?1"), {targetType});
    }
    // Read after the deletes, so it is empty when replacing. When adding, it holds the target's
    // products, whose norms and points stay as they are.
    QSet<long long> held;
    const dao::RecordsetPtr own = db.openRecordset(QStringLiteral("SELECT id_product FROM norms WHERE id_type_eating = ?1"), {targetType});
    for (; !own->eof(); own->moveNext()) held.insert(own->value(0).toLongLong());
    const dao::RecordsetPtr rs = db.openRecordset(
        QStringLiteral("SELECT id, norm, id_product, gname FROM norms WHERE id_type_eating = ?1 ORDER BY id"), {sourceType});
    for (; !rs->eof(); rs->moveNext()) {
        const long long product = rs->value(2).toLongLong();
        if (held.contains(product)) continue;
        held.insert(product);
        db.execute(QStringLiteral("INSERT INTO norms (id_type_eating, norm, id_product, gname) VALUES (?1, ?2, ?3, ?4)"),
                   {targetType, rs->value(1), rs->value(2), rs->value(3)});
        // The id of the norm just inserted is taken while the parameters are built, before this
        // statement adds rows of its own. If source norm 7 became norm 40, the points of 7 are
        // written again with id_norms 40.
        db.execute(QStringLiteral("INSERT INTO norms_point (id_norms, id_eating, kol) "
                                  "SELECT ?1, id_eating, kol FROM norms_point WHERE id_norms = ?2 ORDER BY IDNP"),
                   {db.lastInsertId(), rs->value(0)});
    }
    transaction.commit();
}

// Returns the source periods that were not copied, in source order, and counts the others in
// added, which must not be null. Reporting the skipped ones is left to the caller.
std::vector<SeasonPeriod> CopySeasonRows(dao::Database& db, long long sourceProduct, long long targetProduct, int* added) {
    auto periodsOf = [&db](long long product) {
        std::vector<SeasonPeriod> periods;
        const dao::RecordsetPtr rs = db.openRecordset(
            QStringLiteral("SELECT day_n, mes_n, day_o, mes_o, proz FROM sezon WHERE id_product = ?1 ORDER BY idSEZ"), {product});
        for (; !rs->eof(); rs->moveNext())
            periods.push_back({rs->value(0).toLongLong(), rs->value(1).toLongLong(), rs->value(2).toLongLong(),
                               rs->value(3).toLongLong(), rs->value(4).toDouble()});
        return periods;
    };
    // Days and months are compared apart, as numbers.
    auto lies = [](const SeasonPeriod& inner, const SeasonPeriod& outer) {
        // Bounds are inclusive, so equal periods lie within each other. A period from 10.01 to
        // 20.02 lies within 1.01 to 31.03: days 10 >= 1 and 20 <= 31, stored months 0 >= 0 and 1
        // <= 2.
        return inner.dayStart >= outer.dayStart && inner.dayEnd <= outer.dayEnd && inner.monthStart >= outer.monthStart &&
               inner.monthEnd <= outer.monthEnd;
    };
    dao::Transaction transaction(db);
    std::vector<SeasonPeriod> target = periodsOf(targetProduct);
    std::vector<SeasonPeriod> skipped;
    *added = 0;
    for (const SeasonPeriod& p : periodsOf(sourceProduct)) {
        // A source period is skipped when some period of the target lies within it. The opposite
        // case, a source period within a larger one of the target, does not count and is copied.
        if (std::any_of(target.begin(), target.end(), [&](const SeasonPeriod& t) { return lies(t, p); })) {
            skipped.push_back(p);
            continue;
        }
        db.execute(QStringLiteral("INSERT INTO sezon (id_product, day_n, mes_n, day_o, mes_o, proz) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
                   {targetProduct, p.dayStart, p.monthStart, p.dayEnd, p.monthEnd, p.percent});
        // Copied periods join the comparison, so a later source period that equals or encloses one
        // already copied is skipped and reported as well.
        target.push_back(p);
        ++*added;
    }
    transaction.commit();
    return skipped;
}

QString SeasonSkippedText(const SeasonPeriod& p, const QString& targetName) {
    // All four values are passed to one arg call, which replaces the markers in a single pass; a
    // percent sign followed by a digit in the product name is therefore left alone. The decimal
    // point becomes a comma, so 12.5 is shown as "12,5".
    return QStringLiteral("Процент сезонных отходов %1% на период с %2 по %3 не будет скопирован, так как в продукте \"%4\" уже добавлен процент.")
        .arg(QString::number(p.percent, 'g', 7).replace(QLatin1Char('.'), QLatin1Char(',')), dayMonth(p.dayStart, p.monthStart), dayMonth(p.dayEnd, p.monthEnd), targetName);
}

// Copies all lines of the dish and appends them to whatever the target already holds. The links
// between lines cannot be copied as stored, since id_maincard refers to ids of the source's lines,
// so they are rebuilt from the order of the lines.
void CopyRecipeLines(dao::Database& db, long long sourceDish, long long targetDish) {
    struct Line {
        calc::RecipeOrderKey key;
        QVariantList values;  // id_product, brutto, netto, isComment, isVariant, comment, iscard
        bool main = false;
    };
    std::vector<Line> lines;
    const dao::RecordsetPtr rs = db.openRecordset(
        QStringLiteral("SELECT id, coalesce(id_maincard, 0), id_product, brutto, netto, isComment, isVariant, comment, iscard "
                       "FROM recipes WHERE id_card_recipes = ?1"),
        {sourceDish});
    for (; !rs->eof(); rs->moveNext()) {
        // Comment and variant lines depend on a main line; a line with neither flag is a main
        // line.
        const bool dependent = rs->value(5).toInt() != 0 || rs->value(6).toInt() != 0;
        lines.push_back({calc::RecipeLineOrderKey(rs->value(1).toLongLong(), rs->value(0).toLongLong()),
                         {rs->value(2), rs->value(3), rs->value(4), rs->value(5), rs->value(6), rs->value(7), rs->value(8)},
                         !dependent});
    }
    // The order key is made of the main line's id and the line's own id. The loop below relies on
    // it to place dependent lines after their main line and before the next one.
    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.key < b.key; });
    dao::Transaction transaction(db);
    long long mainId = 0;
    for (const Line& l : lines) {
        QVariantList params{targetDish};
        // The stored values fill ?2 to ?8 in the order in which they were read, and the link comes
        // last as ?9. A column added to the query has to be added to the values, the insert and
        // its markers in the same position.
        params << l.values << (l.main ? 0LL : mainId);
        db.execute(QStringLiteral("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isComment, isVariant, comment, iscard, "
                                  "id_maincard) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"),
                   params);
        if (l.main) mainId = db.lastInsertId();
    }
    transaction.commit();
}

// An empty text means that the copy may go ahead. Only the source's lines that are cards
// themselves (iscard not 0) are examined, as ordinary products cannot contain a dish.
QString RecipeNestingRefusal(dao::Database& db, long long sourceDish, long long targetDish) {
    const dao::RecordsetPtr rs = db.openRecordset(
        QStringLiteral("SELECT DISTINCT id_product FROM recipes WHERE id_card_recipes = ?1 AND iscard <> 0 ORDER BY id_product"), {sourceDish});
    for (; !rs->eof(); rs->moveNext()) {
        const long long nested = rs->value(0).toLongLong();
        // Refuses when a nested card is the target itself or contains it. If A uses card B and B
        // uses C, copying A's recipe into C would make C contain B, which contains C. The first
        // such card, by id, is named in the message.
        if (nested != targetDish && !calc::DishContainsCard(db, nested, targetDish)) continue;
        return QStringLiteral("Невозможно копировать рецептуру: вложенное блюдо \"%1\" содержит блюдо \"%2\".")
            .arg(cardName(db, nested), cardName(db, targetDish));
    }
    return {};
}

void CopyPlanDayRows(dao::Database& db, long long sourceDay, long long targetDay, int menuTypeStatus) {
    dao::Transaction transaction(db);
    // The CASE has no ELSE, so when the status does not group by meal, id_eating is stored as
    // NULL. Dishes are appended to those already planned for the target day.
    db.execute(QStringLiteral("INSERT INTO plan_menu (id_day, id_eating, id_card_recipes, id_type_meal) "
                              "SELECT ?2, CASE WHEN ?3 THEN id_eating END, id_card_recipes, id_type_meal "
                              "FROM plan_menu WHERE id_day = ?1 ORDER BY id"),
               {sourceDay, targetDay, database::MenuTypeGroupsByMeal(menuTypeStatus)});
    transaction.commit();
}

// --- the window's commands ---

void CopyReplacements(frmSprav& w) {
    if (!database::Db) return;
    dao::Database& db = *database::Db;
    const long long source = selectedMasterId(w);
    long long rows = 0;
    if (!readable([&] {
            rows = count(db, QStringLiteral("SELECT count(*) FROM replace AS r JOIN products AS p ON p.id = r.id_product_replace "
                                            "WHERE r.id_product = ?1"), {source});
        }))
        return;
    // The count follows the copy's own join, so a product whose replacements have all vanished
    // from the products also ends here.
    if (rows == 0) return exclaim(QStringLiteral("Нет строк для копирования!"));
    const std::optional<long long> target = askTarget({utf8(kProductTargetCaption), utf8(kProductFrame),
                                                       comboRows(49, source), shell::InputCopyTarget, 0, kTargetListWidth,
                                                       kNoProductChosen});
    if (!target) return;
    int added = 0;
    // A copy that finds every replacement already present ends without a message and leaves the
    // window where it was.
    if (!RunBulkChange(db, [&] { added = CopyReplacementRows(db, source, *target); }) || added == 0) return;
    inform(QStringLiteral("Копирование выполнено! Скопировано продуктов-заменителей - %1.").arg(added));
    // The window filters by product group, so the target's group is looked up first to bring its
    // row into the list.
    showTarget(w, db.scalar(QStringLiteral("SELECT id_product_group FROM products WHERE id = ?1"), {*target}).toLongLong(), *target);
}

void CopyOutputs(frmSprav& w) {
    if (!database::Db || w.ListKind() != shell::ListCodeOutputs) return;
    dao::Database& db = *database::Db;
    std::vector<shell::InputRow> sources;
    if (!readable([&] {
            // Only eater types that have output rows and a status other than 0 are offered as a
            // source.
            sources = queryRows(db, QStringLiteral("SELECT DISTINCT type_eating.id, type_eating.shname FROM output, type_eating "
                                                   "WHERE NOT type_eating.status = 0 AND output.id_type_eating = type_eating.id"));
        }))
        return;
    const std::optional<long long> source = askTarget({QStringLiteral("Выберите тип из которого копировать"), utf8(kEaterTypeFrame),
                                                       sources, shell::InputCopyTarget, 0, kTargetListWidth, kNoEaterTypeChosen});
    if (!source) return;
    std::vector<shell::InputRow> targets;
    if (!readable([&] {
            targets = queryRows(db, QStringLiteral("SELECT id, shname FROM type_eating WHERE NOT status = 0 AND id <> ?1"), {*source});
        }))
        return;
    const std::optional<long long> target = askTarget({QStringLiteral("Выберите тип довольствующегося куда копировать выходы"),
                                                       utf8(kEaterTypeFrame), targets, shell::InputCopyTarget, 0, kTargetListWidth,
                                                       kNoEaterTypeChosen});
    if (!target) return;
    bool filled = false;
    if (!readable([&] { filled = count(db, QStringLiteral("SELECT count(*) FROM output WHERE id_type_eating = ?1"), {*target}) > 0; }))
        return;
    // The default of agreeing is to replace: filled is handed on as the replace flag, so the
    // target's old outputs are deleted in the same transaction that writes the new ones. An empty
    // target is filled without a question.
    if (filled && ui::msgBox(QStringLiteral("У выбранного типа довольствующегося, в который будем копировать выходы, данные уже заполнены. "
                                            "Продолжить копирование?"),
                             ui::YesNo | ui::Question) == ui::No)
        return;
    if (!RunBulkChange(db, [&] { CopyOutputRows(db, *source, *target, filled); })) return;
    inform(QStringLiteral("Копирование выполнено успешно!"));
}

void CopyNorms(frmSprav& w, long long eaterType) {
    if (!database::Db || w.ListKind() != shell::ListCodeNorms) return;
    dao::Database& db = *database::Db;
    long long norms = 0;
    if (!readable([&] { norms = count(db, QStringLiteral("SELECT count(*) FROM norms WHERE id_type_eating = ?1"), {eaterType}); })) return;
    if (norms == 0)
        return exclaim(QStringLiteral("У выбранного типа довольствующихся \"%1\" нет данных о нормах. Копирование невозможно.")
                           .arg(w.Cm1->currentText()));
    const std::optional<long long> target = askTarget({QStringLiteral("Выберите тип довольствующегося куда копировать нормы"),
                                                       utf8(kEaterTypeFrame), comboRows(51, eaterType), shell::InputCopyTarget, 0,
                                                       kTargetListWidth, kNoEaterTypeChosen});
    if (!target) return;
    bool replace = false;
    if (!readable([&] { replace = count(db, QStringLiteral("SELECT count(*) FROM norms WHERE id_type_eating = ?1"), {*target}) > 0; }))
        return;
    if (replace)
        replace = ui::msgBox(QStringLiteral("В выбранном типе довольствующихся уже введены данные о нормах. \"Да\" - заменить данные, "
                                            "\"Нет\" - дозаписать данные."),
                             ui::YesNo | ui::Question) == ui::Yes;
    if (!RunBulkChange(db, [&] { CopyNormRows(db, eaterType, *target, replace); })) return;
    inform(QStringLiteral("Копирование выполнено."));
    // The filter of the norms lists eater types, so the target itself is the group and no row
    // needs selecting.
    showTarget(w, *target, std::nullopt);
}

void CopySeasonLosses(frmSprav& w, long long productId) {
    if (!database::Db || w.ListKind() != shell::ListCodeSezon) return;
    dao::Database& db = *database::Db;
    long long periods = 0;
    if (!readable([&] { periods = count(db, QStringLiteral("SELECT count(*) FROM sezon WHERE id_product = ?1"), {productId}); })) return;
    if (periods == 0)
        return exclaim(QStringLiteral("У выбранного продукта \"%1\" нет данных о сезонности. Копирование невозможно.").arg(w.Cm1->currentText()));
    const std::optional<long long> target = askTarget({utf8(kProductTargetCaption), utf8(kProductFrame), comboRows(49, productId),
                                                       shell::InputCopyTarget, 0, 0, kNoProductChosen});
    if (!target) return;
    int added = 0;
    std::vector<SeasonPeriod> skipped;
    // The skipped periods leave the transaction through this variable and are reported after the
    // commit, so no message box holds the transaction open.
    if (!RunBulkChange(db, [&] { skipped = CopySeasonRows(db, productId, *target, &added); })) return;
    const QString targetName = db.scalar(QStringLiteral("SELECT pname FROM products WHERE id = ?1"), {*target}).toString();
    for (const SeasonPeriod& p : skipped) inform(SeasonSkippedText(p, targetName));
    // With nothing added the user has already seen one message per skipped period, so neither the
    // success message nor a change of product follows.
    if (added == 0) return;
    inform(QStringLiteral("Копирование выполнено."));
    showTarget(w, *target, std::nullopt);
}

void CopyRecipe(frmSprav& w) {
    if (!database::Db) return;
    // Any list other than the recipes is treated as the plan menu, so the caller has to offer this
    // command in those two windows alone.
    if (w.ListKind() == shell::ListCodeRecipes) copyRecipeBranch(w);
    else copyPlanDayBranch(w);
}

namespace {

// The dish-copy dialog opened on the window's category; its answer, or none after Cancel.
std::optional<shell::InputResult> askTargetDish(const frmSprav& w, long long sourceDish) {
    long long category = 0;
    // Without a chosen filter entry the category is 0, and that value is passed on to the dialog.
    if (!w.filterId(&category)) category = 0;
    shell::InputRequest request;
    request.mode = shell::InputDishCopy;
    request.caption = QStringLiteral("Копирование рецептуры");
    // In this dialog targetDishId carries the category and sourceDishId the dish chosen to receive
    // the copy, with -1 for none. The names do not tell this, so callers should read the answer
    // accordingly.
    request.preset.targetDishId = category;
    request.preset.sourceDishId = -1;
    request.prepare = [sourceDish, category](shell::frmInput& d) {
        shell::FillCombo(d.Combo1, 0);
        if (d.Combo1->count() > 0) {
            // The flag is raised only while the first entry is selected and is down again before
            // the window's category is chosen below.
            d.ChooseDishMode = true;
            d.Combo1->setCurrentIndex(0);
            d.ChooseDishMode = false;
        }
        // The dishes are narrowed to the window's category, and the source dish is passed as the
        // one to exclude.
        shell::FillCombo(d.Combo2, 45, shell::ComboNarrowing{.TargetDishId = category, .ExcludeDishId = sourceDish});
        if (d.Combo2->count() > 0) d.Combo2->setCurrentIndex(0);
        for (int i = 0; i < d.Combo1->count(); ++i)
            if (shell::comboItemData(d.Combo1, i) == category) {
                // If the category is not among the entries, the first one selected above stays.
                d.Combo1->setCurrentIndex(i);
                break;
            }
        return true;
    };
    const shell::InputResult result = shell::RunInputDialog(request);
    if (!result.answered) return std::nullopt;
    return result;
}

void copyRecipeBranch(frmSprav& w) {
    dao::Database& db = *database::Db;
    const long long source = selectedMasterId(w);
    long long lines = 0;
    if (!readable([&] { lines = count(db, QStringLiteral("SELECT count(*) FROM recipes WHERE id_card_recipes = ?1"), {source}); })) return;
    if (lines == 0) return exclaim(QStringLiteral("На выбранное блюдо нет данных. Копирование невозможно."));
    std::optional<shell::InputResult> answer;
    for (;;) {
        answer = askTargetDish(w, source);
        if (!answer) return;
        // The question is repeated until the chosen dish differs from the source or the dialog is
        // cancelled. An answer of -1 also leaves the loop and is handled after it.
        if (answer->sourceDishId != source) break;
        exclaim(QStringLiteral("Невозможно копировать ингредиенты блюда самого в себя. Выберите другое блюдо куда копировать."));
    }
    const long long target = answer->sourceDishId;
    if (target == -1) return exclaim(QStringLiteral("Не было выбрано блюдо. Копирование невозможно."));
    QString refusal;
    // Checked before the transaction starts, so a refused copy has written nothing.
    if (!readable([&] { refusal = RecipeNestingRefusal(db, source, target); })) return;
    if (!refusal.isEmpty()) return exclaim(refusal);
    if (!RunBulkChange(db, [&] { CopyRecipeLines(db, source, target); })) return;
    // The category comes from the dialog's answer, not from the window, because the user may have
    // picked a dish of another category.
    showTarget(w, answer->targetDishId, target);
}

void copyPlanDayBranch(frmSprav& w) {
    if (PlanMenuEditingForbidden()) return;
    dao::Database& db = *database::Db;
    const long long sourceDay = selectedMasterId(w);
    long long dishes = 0;
    if (!readable([&] { dishes = count(db, QStringLiteral("SELECT count(*) FROM plan_menu WHERE id_day = ?1"), {sourceDay}); })) return;
    if (dishes == 0) return exclaim(QStringLiteral("На выбранный день нет данных. Копирование невозможно."));
    long long sourceMenuType = 0;
    // When no filter entry is chosen the id stays 0.
    w.filterId(&sourceMenuType);
    // This is the status of the menu type being copied from; CopyPlanDayRows later uses it to
    // decide whether the meals are kept.
    const int status = db.scalar(QStringLiteral("SELECT status FROM type_menu WHERE id = ?1"), {sourceMenuType}).toInt();
    ListChoice menuTypes{QStringLiteral("Выберите план-меню куда копировать"), std::nullopt,
                         comboRows(27, 0, {.ExcludeMenuTypeId = status}), shell::InputCopyTarget, 0, 0,
                         "Не был выбран план-меню. Копирование невозможно."};
    // Preselects the window's own menu type if it is listed; otherwise the first row remains the
    // default.
    for (size_t i = 0; i < menuTypes.rows.size(); ++i)
        if (menuTypes.rows[i].id == sourceMenuType) menuTypes.defaultRow = int(i);
    const std::optional<long long> targetMenuType = askTarget(menuTypes);
    if (!targetMenuType) return;
    // The day list of the target menu type.
    const std::vector<shell::InputRow> days = comboRows(55, sourceDay, {.PlanMenuTypeId = *targetMenuType});
    // Checked before the second dialog, which would otherwise open with nothing to choose from.
    if (days.empty()) return exclaim(QStringLiteral("Не заполнен справочник \"Плановые дни\". Выбор планового дня невозможен."));
    const std::optional<long long> targetDay = askTarget({QStringLiteral("Выберите, в какой день копировать"), std::nullopt, days,
                                                          shell::InputListRow, 0, 0, "Не был выбран плановый день. Копирование невозможно."});
    if (!targetDay) return;
    if (!RunBulkChange(db, [&] { CopyPlanDayRows(db, sourceDay, *targetDay, status); })) return;
    // The target menu type is the filter entry to show and the target day the master row within
    // it.
    showTarget(w, *targetMenuType, *targetDay);
}

}  // namespace

}  // namespace listwindow
