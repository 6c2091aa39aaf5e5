/*
 * Keeps, for the lists of the window, a table of what must hold before a row may be deleted and
 * which statements delete it. Small builder functions make the steps, rules() strings them
 * together per list code, and FindDeleteRule hands the matching rule to its caller; nothing in the
 * table touches the database by itself. The order of the steps inside a rule carries meaning:
 * refusals, then questions, then reads of rows about to vanish, then the deletes from dependent
 * tables up to the row itself. In the SQL, ?1 stands for the id of the row being deleted, and %1
 * in a text marks the place of the row's caption. The one query run here directly is the role
 * lookup of CurrentUserIsAdministrator.
 */
#include "listwindow/deleterules.h"

#include "platform/dao/dao.h"
#include "platform/settings/settings.h"
#include "platform/ui/messages.h"
#include "shell/listcodes.h"
#include "stock/documents.h"

namespace listwindow {

namespace {

using S = DeleteStep;
using namespace shell;

// Blocks rows by id alone, so the sql slot stays null and no query is needed. It serves built-in
// rows, such as units 1 and 2 or vitamins 1 to 5, and also id 0 of the nested ingredients. The
// arguments are positional: the ids come after the text, and swapping the null with the text would
// put the message where the SQL belongs. The vector is taken by value and moved, so a braced list
// at the call is enough.
DeleteRuleStep refuseIds(std::vector<long long> ids, const char* text) { return {S::RefuseIds, nullptr, text, std::move(ids)}; }
// The statement has to yield a single number, since a count above 0 is what blocks the row. When
// several tables may hold the id, their counts are added in one SELECT: 0 in MENUTR_POINT, 2 in
// MENUTR_POINT1 and 1 in expense give 3, and the type of eaters stays. Some counts look at the row
// itself instead of its users: menutr filtered by idm and status <> 0 gives 1 for an approved
// menu-requirement and 0 for a draft.
DeleteRuleStep refuseIfUsed(const char* sql, const char* text) { return {S::RefuseIfUsed, sql, text}; }
// Carries no text and no condition of its own, so whatever must stop the deletion has to stand in
// an earlier step. A delete that matches no row is no error in SQL, which lets a rule list every
// dependent table without first checking that it holds anything: a product with no seasons still
// passes its SEZON statement.
DeleteRuleStep run(const char* sql) { return {S::Run, sql}; }
using Otherwise = DeleteRuleStep::Otherwise;
// A question, asked when sql counts more than 0 (always without sql).
DeleteRuleStep ask(const char* sql, const char* text, int style, Otherwise otherwise = Otherwise::KeepRow) {
    // A null sql is a valid value here and makes the question unconditional; the second question
    // for a type of eaters uses this to ask even when no day menus were counted.
    DeleteRuleStep step{S::AskIfUsed, sql, text};
    // The style is kept whole, with the icon and the default button, because the mask in the
    // following step is used for the comparison only. The card question relies on it: its
    // DefaultButton2 flag has to reach the message box.
    step.style = style;
    // The answer that lets the deletion go on depends on the buttons shown, and the low four bits
    // of the style hold the button set. YesNo | Exclamation | DefaultButton2 is masked down to
    // YesNo, which differs from OkCancel, so Yes is expected; OkCancel | Question is masked to
    // OkCancel, so Ok is. Without the mask the icon bits would make the comparison fail and an Ok
    // would not count as consent. Every set other than OkCancel falls to Yes, so a new style must
    // offer a Yes button or get its own branch here.
    step.proceed = (style & 0xF) == ui::OkCancel ? ui::Ok : ui::Yes;
    // What any other answer leads to. Most questions leave the default KeepRow; the day menus of a
    // type of eaters pass Stop, and the warning about outputs passes EndCommand.
    step.otherwise = otherwise;
    return step;
}
// Built on ask with a null sql, so the question does not depend on a count. Its text should not
// contain %1, because one answer is meant for the whole command and not for one row; the warning
// about outputs is worded that way. There is no default for otherwise, so the caller has to decide
// what a refusal means for the rest of the selection.
DeleteRuleStep askOnce(const char* text, int style, Otherwise otherwise) {
    DeleteRuleStep step = ask(nullptr, text, style, otherwise);
    // Set after ask returns, since ask knows nothing of this flag and its other callers want a
    // question for each row.
    step.oncePerCommand = true;
    return step;
}
// Meant for a run of questions that ask the same thing for different reasons, as with the three
// reference books of a product. The style is fixed to YesNo, so ask picks Yes as the consenting
// answer, and any other answer takes the default KeepRow.
DeleteRuleStep askFirst(const char* sql, const char* text) {
    DeleteRuleStep step = ask(sql, text, ui::YesNo | ui::Question);
    // A product may have norms, replacements and vitamin contents at once. Each question already
    // speaks of deleting the product with all its data, so one consent covers the deletes of all
    // three books that follow, and the flag marks the later questions as not needing to be put
    // again.
    step.firstQuestionOnly = true;
    return step;
}
// Unlike the counting steps, this sql yields document ids, and it must stand before the deletes
// that remove the lines it reads. Take batch 40 with two lines in expense document 7 and one in
// document 9: DISTINCT gives 7 and 9 once each. Once the expense rows of batch 40 are deleted, the
// same SELECT returns nothing, and there is no way left to tell which documents lost lines.
DeleteRuleStep resum(int kind, const char* sql) {
    DeleteRuleStep step{S::ResumDocuments, sql};
    // The ids alone are ambiguous, since expenses, write-offs and receipts are numbered in
    // separate tables: a 7 from id_expence_docum and a 7 from id_spisanie are different documents.
    // The kind therefore has to match the table the SELECT reads.
    step.documentKind = kind;
    return step;
}
// The question of a document that goes with its lines.
DeleteRuleStep askWithLines(const char* sql) {
    // The sql counts the lines of the document, so an empty document counts 0 and this step asks
    // nothing. The %1 stays in the text as the place of the document number. OkCancel makes ask
    // expect Ok, and any other answer keeps the document with its lines.
    return ask(sql, "Удалить документ №%1 вместе со строками?", ui::OkCancel | ui::Exclamation);
}

// A row deleted by one statement, with nothing that points to it.
DeleteRule leaf(int code, const char* sql) { return {{code}, 1, {run(sql)}}; }

// The texts shared by several steps.
#define CARD_TEXT(ending) "Невозможно удалить технологическую карту \"%1\", так как " ending
// The ending must be a string literal, because the macro works by the compiler joining
// neighbouring literals; a variable or a function call in its place does not compile. The ending
// here is a full clause with its own subject and the closing full stop.
#define UNIT_TEXT(ending) "Невозможно удалить единицу измерения \"%1\", так как " ending
// One check behind this text searches a string. With idd_tm equal to 1*3/2*12, the added slashes
// give /1*3/2*12/, and day 3 is found through *3/. Day 2 is not found: its pattern needs *2/,
// while the 2 of 12 follows a 1 and the 2 before the star is a menu type. The outer slashes matter
// for the last entry, which has no separator of its own.
#define DAY_TEXT(ending) "Невозможно удалить плановый день \"%1\", так как " ending
// Planned days, day menus, types of eaters and automatic orders block a menu type, but its AVTZAK
// parameters are deleted along with it. AVTZAK_POINT goes first because its rows are found through
// AVTZAK; in the reverse order the subselect would be empty and the points would stay behind.
#define MENU_TYPE_TEXT(ending) "Невозможно удалить тип меню \"%1\", так как " ending
// The phrase about being used is already inside, so the ending only names the place, in the case
// that the Russian preposition requires. Mind the similar table names in this rule: STORAGES holds
// the warehouses, keyed by IDSS, while storage holds the received batches, which refer to a
// warehouse through their own IDSS column.
#define STORE_TEXT(ending) "Невозможно удалить склад \"%1\", так как он используется в " ending
// Only menus and menu-requirements block a meal. Its rows in NORMS_POINT, RASPS_CALL and SOBBLUD
// are deleted silently with it, with no question in the rule.
#define MEAL_TEXT(ending) "Невозможно удалить прием пищи \"%1\", так как он используется в " ending
// Products and cards share the id_product column of recipes and UCHZHIR, and isCard tells them
// apart. A line with id_product 12 and isCard 1 blocks card 12 but not product 12; with isCard 0
// or null it blocks the product, as coalesce turns the null into 0. Dropping that condition would
// let a card block an unrelated product that has the same number.
#define PRODUCT_TEXT(ending) "Невозможно удалить продукт \"%1\", так как он используется в " ending
// The book's name is pasted in by the compiler, while %1 remains for the product, so the two
// substitutions happen at different times. The argument has to be a literal without the inner
// quotes, which the macro adds itself.
#define PRODUCT_BOOK_QUESTION(book) "Для продукта \"%1\" заполнен справочник \"" book "\". Удалить продукт со всеми данными?"
// In vitamin_report the PRO column decides what id_vitamin refers to. A row with id_vitamin 7 and
// PRO 1 blocks product 7, and one with PRO 0 or null blocks vitamin 7. The conditions in the
// product and vitamin rules are exact opposites, so a journal row counts for one of them and not
// for both; change them together.
#define VITAMIN_TEXT(ending) "Невозможно удалить витамин/минерал \"%1\", так как он используется в " ending
#define SUPPLIER_TEXT(ending) "Невозможно удалить поставщика \"%1\", так как " ending

// A function-local static is built on the first call and only once, even when several threads
// arrive together, so the table does not depend on the start-up order of other files. Each later
// call returns the same object.
const std::vector<DeleteRule>& rules() {
    // To add a rule, keep refusals ahead of questions and both ahead of the first delete, so
    // nobody is asked about a row that will be refused anyway. A delete that finds its rows
    // through a subselect must precede the delete of the table it reads: for day menu 5,
    // quantity_eating goes before day_menu_point, otherwise the subselect finds no points and the
    // quantities remain. The same holds for RememberCards, which must read recipes while the lines
    // still exist, and for the variants hung on nested lines of a card.
    static const std::vector<DeleteRule> table = {
        // --- plan and kitchen reference books, menu-requirements, currencies, rooms and equipment
        leaf(ListCodeRaspsCall, "DELETE FROM rasps_call WHERE IDrc = ?1"),
        leaf(ListCodePortionMass, "DELETE FROM sobblud WHERE IDso = ?1"),
        leaf(ListCodeSezon, "DELETE FROM sezon WHERE IDsez = ?1"),
        {{ListCodeTypeMeal}, 1, {
            refuseIfUsed("SELECT Count(*) FROM card_recipes WHERE id_type_meal = ?1",
                         "Невозможно удалить категорию блюд \"%1\", так как она используется в справочнике технологических карт."),
            refuseIfUsed("SELECT Count(*) FROM plan_menu WHERE id_type_meal = ?1",
                         "Невозможно удалить категорию блюд \"%1\", так как она используется в плане-меню."),
            run("DELETE FROM type_meal WHERE id = ?1")}},
        leaf(ListCodePlstoim, "DELETE FROM PLSTOIM WHERE IDPLS = ?1"),
        {{ListCodeMenuReqJournal}, 1, {
            refuseIfUsed("SELECT Count(*) FROM menutr WHERE idm = ?1 AND status <> 0",
                         "Невозможно удалить меню-требование, так как оно утверждено."),
            refuseIfUsed("SELECT Count(*) FROM expence_docum WHERE id = (SELECT id_ex FROM menutr WHERE idm = ?1)",
                         "Невозможно удалить меню-требование, так как на данный документ составлен расходный документ. "
                         "Сначала удалите расход."),
            run("DELETE FROM menutm WHERE idm = ?1"),
            run("DELETE FROM menutr_point WHERE idm = ?1"),
            run("DELETE FROM menutr WHERE idm = ?1")}},
        {{ListCodeReceptur}, 1, {
            refuseIfUsed("SELECT Count(*) FROM card_recipes WHERE id_receptur = ?1",
                         "Невозможно удалить сборник \"%1\", так как он используется в справочнике технологических карт."),
            run("DELETE FROM receptur WHERE ID = ?1")}},
        {{ListCodeValuta}, 1, {
            refuseIds({1}, "Невозможно удалить валюту \"%1\", так как она является базовой."),
            refuseIfUsed("SELECT Count(*) FROM valuta WHERE IDVAL = ?1 AND status <> 0",
                         "Невозможно удалить валюту \"%1\", так как она является основной."),
            run("DELETE FROM valuta WHERE IDVAL = ?1")}},
        {{ListCodeRoom}, 1, {
            refuseIfUsed("SELECT Count(*) FROM ROOM_JUR WHERE idRoom = ?1",
                         "Невозможно удалить помещение \"%1\", так как оно используется в перечне тех. оборудования."),
            run("DELETE FROM ROOM WHERE idRoom = ?1")}},
        leaf(ListCodeRoomJur, "DELETE FROM ROOM_JUR WHERE IDRJ = ?1"),
        {{ListCodeOborud}, 1, {
            refuseIfUsed("SELECT Count(*) FROM ROOM_JUR WHERE idObor = ?1",
                         "Невозможно удалить оборудование \"%1\", так как оно используется в перечне тех. оборудования."),
            run("DELETE FROM OBORUDOV WHERE idObor = ?1")}},
        {{ListCodeTypeCulinary}, 1, {
            refuseIfUsed("SELECT Count(*) FROM card_recipes WHERE id_type_culinary = ?1",
                         "Невозможно удалить вид кулинарной обработки \"%1\", так как он используется в справочнике технологических карт."),
            run("DELETE FROM type_culinary WHERE id = ?1")}},
        {{ListCodeFnorms}, 1, {
            run("DELETE FROM fnorms WHERE IDF = ?1"),
            run("DELETE FROM fnorms_vit WHERE IDF = ?1")}},

        // --- types of eaters, recipes, warehouses, outputs, plan-menu rows and meals
        {{ListCodeTypeEating}, 1, {
            refuseIfUsed("SELECT (SELECT Count(*) FROM MENUTR_POINT WHERE id_type_eating = ?1) + "
                         "(SELECT Count(*) FROM MENUTR_POINT1 WHERE id_type_eating = ?1) + "
                         "(SELECT Count(*) FROM expense WHERE id_type_eating = ?1)",
                         "Невозможно удалить тип довольствующихся \"%1\", так как он используется в меню-требованиях или расходе."),
            ask("SELECT Count(*) FROM quantity_eating WHERE id_type_eating = ?1",
                "Для типа довольствующихся %1 составлены меню на день. Удалить тип вместе с меню? "
                "Внимание! Восстановить данные будет невозможно!", ui::OkCancel | ui::Question, Otherwise::Stop),
            ask(nullptr, "Удалить тип довольтсвующегося вместе с выходами и нормами?", ui::YesNo | ui::Question),
            run("DELETE FROM NORMS_POINT WHERE id_norms IN (SELECT id FROM norms WHERE id_type_eating = ?1)"),
            run("DELETE FROM norms WHERE id_type_eating = ?1"),
            run("DELETE FROM output WHERE id_type_eating = ?1"),
            run("DELETE FROM FNORMS_VIT WHERE idf IN (SELECT IDF FROM FNORMS WHERE id_type_eating = ?1)"),
            run("DELETE FROM FNORMS WHERE id_type_eating = ?1"),
            run("DELETE FROM quantity_eating WHERE id_type_eating = ?1"),
            run("DELETE FROM PLSTOIM WHERE id_type_eating = ?1"),
            run("DELETE FROM SOBBLUD WHERE id_type_eating = ?1"),
            run("DELETE FROM AVTZAK_POINT WHERE id_type_eating = ?1"),
            run("DELETE FROM type_eating WHERE id = ?1")}},
        {{ListCodeRecipes}, 2, {
            // The ingredients of a nested dish carry no id of their own.
            refuseIds({0}, "Невозможно удалить продукт/блюдо \"%1\", так как он/оно является ингредиентом вложенного блюда. "
                           "Удалите вложенное блюдо."),
            refuseIfUsed("SELECT Count(*) FROM recipes WHERE id_MainCard = ?1",
                         "Невозможно удалить основной продукт/блюдо \"%1\", так как для него добавлены варианты. Сначала удалите варианты."),
            {S::RememberCards, "SELECT id_card_recipes FROM recipes WHERE id = ?1"},
            run("DELETE FROM recipes WHERE id = ?1")}},
        {{ListCodeStorages}, 1, {
            refuseIfUsed("SELECT Count(*) FROM storage WHERE IDSS = ?1", STORE_TEXT("документах прихода. Сначала удалите строки из документов.")),
            refuseIfUsed("SELECT Count(*) FROM order_point WHERE IDSS = ?1", STORE_TEXT("документах заказа. Сначала удалите строки из документов.")),
            refuseIfUsed("SELECT (SELECT Count(*) FROM MENUTM WHERE IDSkl = ?1) + (SELECT Count(*) FROM MENUTM1 WHERE IDSkl = ?1)",
                         STORE_TEXT("меню-требованиях.")),
            refuseIfUsed("SELECT Count(*) FROM AVTZAK WHERE id_storge = ?1", STORE_TEXT("параметрах автозаказа.")),
            run("DELETE FROM STORAGES WHERE IDSS = ?1")}},
        {{ListCodeOutputs}, 1, {
            // The uses of the dish for the output's own type of eaters only.
            refuseIfUsed("SELECT Count(*) FROM output AS o, plan_menu AS pm, days AS d, type_eating AS t WHERE o.id = ?1 "
                         "AND pm.id_card_recipes = o.id_card_recipe AND d.id = pm.id_day AND d.id_type_menu = t.id_type_menu "
                         "AND t.id = o.id_type_eating",
                         "Невозможно удалить выход \"%1\", так как блюдо используется в плане-меню."),
            refuseIfUsed("SELECT (SELECT Count(*) FROM output AS o, day_menu AS dm, day_menu_point AS p, type_eating AS t WHERE o.id = ?1 "
                         "AND dm.id = p.id_day_menu AND p.id_card_recipe = o.id_card_recipe AND dm.id_type_menu = t.id_type_menu "
                         "AND t.id = o.id_type_eating) + (SELECT Count(*) FROM output AS o, menutr_point AS m WHERE o.id = ?1 "
                         "AND m.id_card = o.id_card_recipe AND m.id_type_eating = o.id_type_eating)",
                         "Невозможно удалить выход \"%1\", так как блюдо используется в меню на день."),
            askOnce("Внимание! Для корректной работы в технологических картах должны быть введены выходы для каждого типа "
                    "довольствующихся. Удалить выход?", ui::YesNo | ui::Question, Otherwise::EndCommand),
            run("DELETE FROM output WHERE id = ?1")}},
        leaf(ListCodePlanMenu, "DELETE FROM plan_menu WHERE id = ?1"),
        {{ListCodeEating}, 1, {
            refuseIfUsed("SELECT Count(*) FROM plan_menu WHERE id_eating = ?1",
                         MEAL_TEXT("плане-меню. Сначала удалите все записи в плане-меню для этого приема пищи.")),
            refuseIfUsed("SELECT Count(*) FROM day_menu_point WHERE id_eating = ?1",
                         MEAL_TEXT("дневном меню. Сначала удалите записи в меню на день для этого приема пищи.")),
            refuseIfUsed("SELECT (SELECT Count(*) FROM MENUTR_POINT WHERE id_eating = ?1) + (SELECT Count(*) FROM MENUTR_POINT1 WHERE id_eating = ?1)",
                         MEAL_TEXT("меню-требованиях.")),
            run("DELETE FROM NORMS_POINT WHERE id_eating = ?1"),
            run("DELETE FROM RASPS_CALL WHERE id_eating = ?1"),
            run("DELETE FROM SOBBLUD WHERE id_eating = ?1"),
            run("DELETE FROM eating WHERE id = ?1")}},
        {{ListCodeNorms}, 1, {{S::NormsRow}}},

        // --- product groups, day menus, products, vitamins, suppliers, batches and store documents
        {{ListCodeProductGroup}, 1, {
            refuseIfUsed("SELECT Count(*) FROM products WHERE id_product_group = ?1",
                         "Невозможно удалить группу продуктов \"%1\", так как она используется в справочнике продуктов."),
            run("DELETE FROM product_group WHERE id = ?1")}},
        {{ListCodeDayMenu}, 4, {
            refuseIfUsed("SELECT (SELECT Count(*) FROM MENUTM WHERE ID_day_menu = ?1) + (SELECT Count(*) FROM MENUTM1 WHERE ID_day_menu = ?1)",
                         "Невозможно удалить документ меню на день №\"%1\", так как на него составлено меню-требование."),
            run("DELETE FROM quantity_eating WHERE id_day_menu_point IN (SELECT id FROM day_menu_point WHERE id_day_menu = ?1)"),
            run("DELETE FROM day_menu_point WHERE id_day_menu = ?1"),
            run("DELETE FROM day_menu WHERE id = ?1")}},
        {{ListCodeProducts}, 1, {
            // A nested dish's line holds a card in id_product.
            refuseIfUsed("SELECT Count(*) FROM recipes WHERE id_product = ?1 AND coalesce(isCard, 0) = 0", PRODUCT_TEXT("справочнике рецептур.")),
            refuseIfUsed("SELECT Count(*) FROM storage WHERE id_product = ?1", PRODUCT_TEXT("справочнике поступлений.")),
            refuseIfUsed("SELECT Count(*) FROM order_point WHERE id_product = ?1", PRODUCT_TEXT("справочнике заказов.")),
            refuseIfUsed("SELECT (SELECT Count(*) FROM MENUTR_POINT WHERE id_product = ?1) + (SELECT Count(*) FROM MENUTR_POINT1 WHERE id_product = ?1)",
                         PRODUCT_TEXT("меню-требованиях.")),
            refuseIfUsed("SELECT Count(*) FROM return_on_storage WHERE id_product = ?1", PRODUCT_TEXT("возвратах на склад.")),
            refuseIfUsed("SELECT Count(*) FROM UCHZHIR WHERE id_product = ?1 AND coalesce(isCard, 0) = 0", PRODUCT_TEXT("учете использованных жиров.")),
            // A journal row whose PRO is set names a product in id_vitamin.
            refuseIfUsed("SELECT Count(*) FROM vitamin_report WHERE id_vitamin = ?1 AND coalesce(PRO, 0) <> 0", PRODUCT_TEXT("журнале витаминизации.")),
            askFirst("SELECT Count(*) FROM norms WHERE id_product = ?1", PRODUCT_BOOK_QUESTION("Нормы питания")),
            askFirst("SELECT Count(*) FROM \"replace\" WHERE id_product = ?1 OR id_product_replace = ?1", PRODUCT_BOOK_QUESTION("Замен")),
            askFirst("SELECT Count(*) FROM vitamin_quantity WHERE id_product = ?1", PRODUCT_BOOK_QUESTION("Содержание витаминов")),
            run("DELETE FROM NORMS_POINT WHERE id_norms IN (SELECT id FROM norms WHERE id_product = ?1)"),
            run("DELETE FROM norms WHERE id_product = ?1"),
            run("DELETE FROM \"replace\" WHERE id_product = ?1 OR id_product_replace = ?1"),
            run("DELETE FROM vitamin_quantity WHERE id_product = ?1"),
            run("DELETE FROM SEZON WHERE id_PRODUCT = ?1"),
            run("DELETE FROM products WHERE id = ?1")}},
        {{ListCodeVitamins}, 1, {
            refuseIds({1, 2, 3, 4, 5}, "Невозможно удалить базовый витамин/минерал \"%1!"),
            refuseIfUsed("SELECT Count(*) FROM vitamin_quantity WHERE id_vitamin = ?1", VITAMIN_TEXT("справочнике \"Содержание витаминов\".")),
            refuseIfUsed("SELECT Count(*) FROM vitamin_report WHERE id_vitamin = ?1 AND coalesce(PRO, 0) = 0",
                         VITAMIN_TEXT("журнале витаминизации. Сначала удалите все записи из журнала витаминизации для данного витамина.")),
            run("DELETE FROM CARD_VITAMIN WHERE id_vitamin = ?1"),
            run("DELETE FROM FNORMS_VIT WHERE id_vitamin = ?1"),
            run("DELETE FROM vitamin WHERE id = ?1")}},
        {{ListCodeSuppliers}, 1, {
            refuseIfUsed("SELECT Count(*) FROM orders WHERE id_supplier = ?1",
                         SUPPLIER_TEXT("у него имеются заказы. Сначала удалите все записи в таблице \"Заказы\" для данного поставщика.")),
            refuseIfUsed("SELECT Count(*) FROM receipt WHERE id_supplier = ?1",
                         SUPPLIER_TEXT("от него имеются поставки. Сначала удалите все записи в таблице \"Поступления\" для данного поставщика.")),
            refuseIfUsed("SELECT Count(*) FROM supplier_return WHERE id_supplier = ?1", SUPPLIER_TEXT("он используется в возвратах поставщику.")),
            run("DELETE FROM supplier WHERE id = ?1")}},
        {{ListCodeStorage}, 1, {
            refuseIfUsed("SELECT (SELECT Count(*) FROM expense AS e, expence_docum AS d WHERE e.id_storage = ?1 AND d.id = e.id_expence_docum "
                         "AND d.status <> 0) + (SELECT Count(*) FROM spisanie_point AS p, spisanie AS s WHERE p.id_storage = ?1 "
                         "AND s.id = p.id_spisanie AND s.status <> 0) + (SELECT Count(*) FROM return_point WHERE id_storage = ?1)",
                         "Невозможно удалить продукт \"%1\", так как по нему проведены документы."),
            ask(nullptr, "Удалить продукт %1 вместе со строками приходов, расходов и списания? Внимание! После удаления данные "
                         "восстановить будет невозможно. Продолжить?", ui::OkCancel | ui::Exclamation),
            resum(stock::kExpenseKind, "SELECT DISTINCT id_expence_docum FROM expense WHERE id_storage = ?1"),
            resum(stock::kWriteOffKind, "SELECT DISTINCT id_spisanie FROM spisanie_point WHERE id_storage = ?1"),
            resum(stock::kReceiptKind, "SELECT id_receipt FROM storage WHERE id = ?1"),
            run("DELETE FROM spisanie_point WHERE id_storage = ?1"),
            run("DELETE FROM expense WHERE id_storage = ?1"),
            run("DELETE FROM storage WHERE id = ?1")}},
        {{ListCodeExpense}, 3, {
            refuseIfUsed("SELECT Count(*) FROM expence_docum WHERE id = ?1 AND status <> 0",
                         "Невозможно удалить утвержденный документ, сначала сделайте документ черновиком, только потом выполните операцию заново."),
            askWithLines("SELECT Count(*) FROM expense WHERE id_expence_docum = ?1"),
            run("DELETE FROM expense WHERE id_expence_docum = ?1"),
            run("DELETE FROM expence_docum WHERE id = ?1"),
            // No menu-requirement keeps pointing at the expense made from it.
            run("UPDATE menutr SET id_ex = 0 WHERE id_ex = ?1"),
            run("UPDATE MENUTR1 SET id_ex = 0 WHERE id_ex = ?1")}},
        {{ListCodeReceipt}, 3, {
            refuseIfUsed("SELECT (SELECT Count(*) FROM expense AS e, storage AS s WHERE s.id_receipt = ?1 AND e.id_storage = s.id) + "
                         "(SELECT Count(*) FROM spisanie_point AS p, storage AS s WHERE s.id_receipt = ?1 AND p.id_storage = s.id) + "
                         "(SELECT Count(*) FROM return_point AS r, storage AS s WHERE s.id_receipt = ?1 AND r.id_storage = s.id)",
                         "Невозможно удалить документ №\"%1\", так как по его строкам есть расход, списание или возврат."),
            askWithLines("SELECT Count(*) FROM storage WHERE id_receipt = ?1"),
            run("DELETE FROM storage WHERE id_receipt = ?1"),
            run("DELETE FROM receipt WHERE id = ?1")}},
        {{ListCodeSpisanie}, 3, {
            askWithLines("SELECT Count(*) FROM spisanie_point WHERE id_spisanie = ?1"),
            run("DELETE FROM spisanie_point WHERE id_spisanie = ?1"),
            run("DELETE FROM spisanie WHERE id = ?1")}},
        leaf(ListCodeVitaminQuantity, "DELETE FROM vitamin_quantity WHERE id = ?1"),
        leaf(ListCodeReplace, "DELETE FROM \"replace\" WHERE id = ?1"),
        leaf(ListCodeVitaminReport, "DELETE FROM vitamin_report WHERE id = ?1"),

        // --- technological cards, orders, units, days, menu types, users, frying tables
        {{ListCodeTechCards, ListCodeDishes}, 3, {
            refuseIfUsed("SELECT Count(*) FROM plan_menu WHERE id_card_recipes = ?1",
                         CARD_TEXT("она используется в плане-меню. Сначала удалите строки с картой из плана-меню.")),
            refuseIfUsed("SELECT Count(*) FROM day_menu_point WHERE id_card_recipe = ?1",
                         CARD_TEXT("она используется в меню на день. Сначала удалите все строки с картой из меню на день.")),
            refuseIfUsed("SELECT (SELECT Count(*) FROM menutr_point WHERE id_card = ?1) + "
                         "(SELECT Count(*) FROM MENUTR_POINT1 WHERE id_card = ?1)",
                         CARD_TEXT("она используется в меню-требовании. Сначала удалите все строки с картой из меню-требования.")),
            refuseIfUsed("SELECT Count(*) FROM UCHZHIR WHERE id_product = ?1 AND isCard <> 0",
                         CARD_TEXT("она указана в учете использованных жиров.")),
            refuseIfUsed("SELECT Count(*) FROM vitamin_report WHERE id_cards_recipes = ?1",
                         CARD_TEXT("она используется в журнале витаминизации.")),
            ask("SELECT Count(*) FROM recipes WHERE id_product = ?1 AND isCard <> 0",
                "Технологическая карта \"%1\" используется в качестве вложенного блюда. "
                "Удалить вложенное блюдо из всех рецептур, где оно используется?",
                ui::YesNo | ui::Exclamation | ui::DefaultButton2),
            {S::RememberCards, "SELECT DISTINCT id_card_recipes FROM recipes WHERE id_product = ?1 AND isCard <> 0"},
            // The variant and comment lines hung on a nested line go with it.
            run("DELETE FROM recipes WHERE id_MainCard IN (SELECT id FROM recipes WHERE id_product = ?1 AND isCard <> 0)"),
            run("DELETE FROM recipes WHERE id_product = ?1 AND isCard <> 0"),
            run("DELETE FROM recipes WHERE id_card_recipes = ?1"),
            run("DELETE FROM output WHERE id_card_recipe = ?1"),
            run("DELETE FROM card_recipes WHERE id = ?1"),
            run("DELETE FROM CARD_VITAMIN WHERE id_card_recipes = ?1")}},
        {{ListCodeOrders}, 4, {
            askWithLines("SELECT Count(*) FROM order_point WHERE id_orders = ?1"),
            run("DELETE FROM order_point WHERE id_orders = ?1"),
            run("DELETE FROM ZAKAZ WHERE id_orders = ?1"),
            run("DELETE FROM orders WHERE id = ?1")}},
        {{ListCodeEdIzmer}, 1, {
            refuseIds({1, 2}, UNIT_TEXT("она является базовой.")),
            refuseIfUsed("SELECT Count(*) FROM products WHERE id_ed_izmer = ?1", UNIT_TEXT("она используется в справочнике продуктов.")),
            refuseIfUsed("SELECT Count(*) FROM storage WHERE id_ed_izmer = ?1", UNIT_TEXT("она используется на складе.")),
            refuseIfUsed("SELECT Count(*) FROM order_point WHERE id_ed_izmer = ?1", UNIT_TEXT("она используется в документах заказа.")),
            run("DELETE FROM ed_izmer WHERE id = ?1")}},
        {{ListCodeDays}, 1, {
            refuseIfUsed("SELECT Count(*) FROM plan_menu WHERE id_day = ?1", DAY_TEXT("для него составлено плановое меню.")),
            refuseIfUsed("SELECT Count(*) FROM ZAKAZ WHERE id_day = ?1", DAY_TEXT("для него составлен автозаказ.")),
            // A day menu names its planned days as "menu type*day" entries joined by "/".
            refuseIfUsed("SELECT Count(*) FROM day_menu WHERE '/' || idd_tm || '/' LIKE '%*' || ?1 || '/%'",
                         DAY_TEXT("по нему составлено меню на день.")),
            run("DELETE FROM days WHERE id = ?1")}},
        {{ListCodeTypeMenu}, 1, {
            refuseIds({1}, "Невозможно удалить базовый тип меню \"%1\"."),
            refuseIfUsed("SELECT Count(*) FROM days WHERE id_type_menu = ?1", MENU_TYPE_TEXT("для него введены плановые дни.")),
            refuseIfUsed("SELECT Count(*) FROM day_menu WHERE id_type_menu = ?1", MENU_TYPE_TEXT("для него составлено меню на день.")),
            refuseIfUsed("SELECT Count(*) FROM type_eating WHERE id_type_menu = ?1",
                         MENU_TYPE_TEXT("для него определен(ы) тип(ы) довольствующихся.")),
            refuseIfUsed("SELECT Count(*) FROM ZAKAZ WHERE id_type_menu = ?1", MENU_TYPE_TEXT("для него составлен автозаказ.")),
            run("DELETE FROM AVTZAK_POINT WHERE IDAvt IN (SELECT IDAvt FROM AVTZAK WHERE id_type_menu = ?1)"),
            run("DELETE FROM AVTZAK WHERE id_type_menu = ?1"),
            run("DELETE FROM type_menu WHERE id = ?1")}},
        {{ListCodeUsers}, 1, {
            {S::RequireAdmin, nullptr, "Невозможно удалить пользователя \"%1\". Недостаточно прав."},
            run("DELETE FROM USERS WHERE IDU = ?1")}},
        leaf(ListCodeUchZhir, "DELETE FROM uchzhir WHERE IDuchzh = ?1"),
        {{ListCodeVidZhir}, 1, {
            refuseIfUsed("SELECT Count(*) FROM uchzhir WHERE id_zhir = ?1",
                         "Невозможно удалить вид фритюрного жира\"%1\", так как он указан в учете использованных жиров."),
            run("DELETE FROM vidzhir WHERE idzhir = ?1")}},
        {{ListCodeTipZhar}, 1, {
            refuseIfUsed("SELECT Count(*) FROM uchzhir WHERE id_zhar = ?1",
                         "Невозможно удалить тип жарочного оборудования\"%1\", так как он указан в учете использованных жиров."),
            run("DELETE FROM tipzhar WHERE idzhar = ?1")}},
    };
    // Returned by reference, not by value: FindDeleteRule gives out addresses of elements, and
    // these would dangle if the caller received a copy.
    return table;
}

}  // namespace

// Scans the rules in table order and compares each of their codes, because one rule may serve
// several lists, as the one shared by technological cards and dishes does. The first match wins,
// so a code repeated in a later rule would have no effect there. The pointer refers into the
// static table: the caller must not free it, and it stays valid while the program runs.
const DeleteRule* FindDeleteRule(int listCode) {
    for (const DeleteRule& rule : rules())
        for (int code : rule.codes)
            if (code == listCode) return &rule;
    // A list without a rule is an ordinary result and not an error, so callers have to test for
    // null before using the steps.
    return nullptr;
}

// Joins two sources: the login comes from the settings and the role from the USERS table. Nothing
// is cached, so a role changed in the table counts from the next call. Only dao::DaoError is
// turned into an answer; other exceptions pass to the caller.
bool CurrentUserIsAdministrator(dao::Database& db) {
    const QString login = settings::GetSetting(QStringLiteral("User"), QStringLiteral("Login"));
    if (login.isEmpty()) return true;
    try {
        // The login is bound as a parameter and not pasted into the text, so a name with an
        // apostrophe does not break the statement.
        const QVariant role = db.scalar(QStringLiteral("SELECT ROLE FROM USERS WHERE NAIM = ?1"), {login});
        // Role 0 is the administrator, and a null QVariant also converts to 0. The null test must
        // therefore stay in front: without it, a user whose ROLE is empty would be taken for an
        // administrator. A role of 1 or 2 gives false.
        return !role.isNull() && role.toInt() == 0;
    } catch (const dao::DaoError&) {
        return false;  // a role that cannot be read gives no rights
    }
}

}  // namespace listwindow
