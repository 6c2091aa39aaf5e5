#include "listwindow/deleterules.h"

#include "platform/dao/dao.h"
#include "platform/settings/settings.h"
#include "platform/ui/messages.h"
#include "shell/listcodes.h"

namespace listwindow {

namespace {

using S = DeleteStep;
using namespace shell;

DeleteRuleStep refuseIds(std::vector<long long> ids, const char* text) { return {S::RefuseIds, nullptr, text, std::move(ids)}; }
DeleteRuleStep refuseIfUsed(const char* sql, const char* text) { return {S::RefuseIfUsed, sql, text}; }
DeleteRuleStep run(const char* sql) { return {S::Run, sql}; }

// A row deleted by one statement, with nothing that points to it.
DeleteRule leaf(int code, const char* sql) { return {{code}, 1, {run(sql)}}; }

// The texts shared by several steps.
#define CARD_TEXT(ending) "Невозможно удалить технологическую карту \"%1\", так как " ending
#define UNIT_TEXT(ending) "Невозможно удалить единицу измерения \"%1\", так как " ending
#define DAY_TEXT(ending) "Невозможно удалить плановый день \"%1\", так как " ending
#define MENU_TYPE_TEXT(ending) "Невозможно удалить тип меню \"%1\", так как " ending

const std::vector<DeleteRule>& rules() {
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

        // --- product groups, day menus, products, vitamins, suppliers, batches and store documents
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
            {S::AskIfUsed, "SELECT Count(*) FROM recipes WHERE id_product = ?1 AND isCard <> 0",
             "Технологическая карта \"%1\" используется в качестве вложенного блюда. "
             "Удалить вложенное блюдо из всех рецептур, где оно используется?",
             {}, ui::YesNo | ui::Exclamation | ui::DefaultButton2, ui::Yes},
            {S::RememberCards, "SELECT DISTINCT id_card_recipes FROM recipes WHERE id_product = ?1 AND isCard <> 0"},
            // The variant and comment lines hung on a nested line go with it.
            run("DELETE FROM recipes WHERE id_MainCard IN (SELECT id FROM recipes WHERE id_product = ?1 AND isCard <> 0)"),
            run("DELETE FROM recipes WHERE id_product = ?1 AND isCard <> 0"),
            run("DELETE FROM recipes WHERE id_card_recipes = ?1"),
            run("DELETE FROM output WHERE id_card_recipe = ?1"),
            run("DELETE FROM card_recipes WHERE id = ?1"),
            run("DELETE FROM CARD_VITAMIN WHERE id_card_recipes = ?1")}},
        {{ListCodeOrders}, 4, {
            {S::AskIfUsed, "SELECT Count(*) FROM order_point WHERE id_orders = ?1",
             "Удалить документ №%1 вместе со строками?", {}, ui::OkCancel | ui::Exclamation | ui::DefaultButton1, ui::Ok},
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
    return table;
}

}  // namespace

const DeleteRule* FindDeleteRule(int listCode) {
    for (const DeleteRule& rule : rules())
        for (int code : rule.codes)
            if (code == listCode) return &rule;
    return nullptr;
}

bool CurrentUserIsAdministrator(dao::Database& db) {
    const QString login = settings::GetSetting(QStringLiteral("User"), QStringLiteral("Login"));
    if (login.isEmpty()) return true;
    try {
        const QVariant role = db.scalar(QStringLiteral("SELECT ROLE FROM USERS WHERE NAIM = ?1"), {login});
        return !role.isNull() && role.toInt() == 0;
    } catch (const dao::DaoError&) {
        return false;  // a role that cannot be read gives no rights
    }
}

}  // namespace listwindow
