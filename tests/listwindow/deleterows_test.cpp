#include "listwindow/deleterows.h"

#include "listwindow/detaillist.h"
#include "listwindow/dispatch.h"
#include "platform/settings/settings.h"
#include "platform/ui/status.h"
#include "shell/shellfixture.h"
#include "windowfixture.h"

#include <QTreeWidget>

namespace {

using namespace listwindow;

// A list of rows named "X…" with their ids, all selected unless said otherwise.
struct FakeHost : DeletionHost {
    struct Row {
        long long id;
        bool selected = true;
    };
    int code = 0;
    bool master = true;
    std::vector<Row> rows;
    int refreshes = 0;
    int reselected = -1;

    int kind() const override { return code; }
    bool onMaster() const override { return master; }
    int rowCount() const override { return int(rows.size()); }
    bool isSelected(int row) const override { return rows[size_t(row)].selected; }
    QString text(int row, int column) const override {
        return column == idColumn() ? QString::number(rows[size_t(row)].id) : QStringLiteral("X%1").arg(rows[size_t(row)].id);
    }
    int idColumn() const override { return 9; }
    void focusList() override {}
    void refreshAndReselect(int position) override {
        ++refreshes;
        reselected = position;
    }
};

class DeletionTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::messages().clear();
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Login"), QString());
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("ispAvtRas"), QStringLiteral("1"));
    }
    dao::Database& db() { return fresh.db(); }
    void exec(const QString& sql) {
        for (const QString& s : sql.split(';', Qt::SkipEmptyParts)) db().execute(s);
    }
    long long count(const QString& sql) { return db().scalar(sql).toLongLong(); }
    // Deletes the rows of the code after Yes to the confirmation; the later answers follow.
    FakeHost run(int code, std::vector<long long> ids, std::vector<int> answers = {}, bool master = true) {
        FakeHost host;
        host.code = code;
        host.master = master;
        for (long long id : ids) host.rows.push_back({id});
        test::messages().answer(ui::Yes);
        for (int a : answers) test::messages().answer(a);
        RunDeletion(db(), host);
        return host;
    }
    QStringList texts() const {
        QStringList out;
        for (const ui::Message& m : test::messages().shown) out << m.text;
        return out;
    }

    shelltest::ProgramFolder folder;
    test::FreshDatabase fresh;
};

// Each case: rows that point to the row, the row's deletion, and either the refusal or the rows
// left afterwards (a count that must be 0).
struct ReferrerCase {
    const char* title;
    int code;
    const char* setup;
    long long id;
    const char* refusal;  // empty: the row goes
    const char* left;     // a count of the row and what went with it, 0 once deleted
    std::vector<int> answers = {};
};

class ReferrerTest : public DeletionTest, public ::testing::WithParamInterface<ReferrerCase> {};

TEST_P(ReferrerTest, RefusesWhileUsedOrCascades) {
    const ReferrerCase& c = GetParam();
    exec(QString::fromUtf8(c.setup));
    const QString left = QString::fromUtf8(c.left);
    const long long before = count(left);
    run(c.code, {c.id}, c.answers, c.code != shell::ListCodeStorage);  // batches are the detail list's rows
    const QStringList shown = texts();
    const QString done = c.code == shell::ListCodeDayMenu ? "Удалено меню: " : "Удалено строк: ";
    ASSERT_FALSE(shown.isEmpty());
    if (*c.refusal) {
        EXPECT_EQ(shown.size(), 2) << shown.join('|').toStdString();
        EXPECT_EQ(shown.value(1), QString::fromUtf8(c.refusal));
        EXPECT_EQ(count(left), before);
        EXPECT_EQ(ui::statusText(), done + "0");
    } else {
        EXPECT_EQ(count(left), 0) << shown.join('|').toStdString();
        EXPECT_EQ(ui::statusText(), done + "1");
    }
}

const ReferrerCase kReferrers[] = {
    {"CategoryInPlanMenu", shell::ListCodeTypeMeal, "INSERT INTO type_meal (id, tname) VALUES (50, 'К'); INSERT INTO plan_menu (id_type_meal) VALUES (50)", 50,
     "Невозможно удалить категорию блюд \"X50\", так как она используется в плане-меню.", "SELECT Count(*) FROM type_meal WHERE id = 50"},
    {"CategoryUnused", shell::ListCodeTypeMeal, "INSERT INTO type_meal (id, tname) VALUES (50, 'К')", 50, "", "SELECT Count(*) FROM type_meal WHERE id = 50"},
    {"CardInWorkingMenuRequirement", shell::ListCodeTechCards,
     "INSERT INTO card_recipes (id, cname) VALUES (50, 'К'); INSERT INTO MENUTR_POINT1 (id_card) VALUES (50)", 50,
     "Невозможно удалить технологическую карту \"X50\", так как она используется в меню-требовании. Сначала удалите все строки с картой из меню-требования.",
     "SELECT Count(*) FROM card_recipes WHERE id = 50"},
    {"CardInFatJournal", shell::ListCodeTechCards,
     "INSERT INTO card_recipes (id, cname) VALUES (50, 'К'); INSERT INTO UCHZHIR (id_product, isCard) VALUES (50, -1)", 50,
     "Невозможно удалить технологическую карту \"X50\", так как она указана в учете использованных жиров.", "SELECT Count(*) FROM card_recipes WHERE id = 50"},
    {"ProductOfSameIdInFatJournal", shell::ListCodeDishes,
     "INSERT INTO card_recipes (id, cname) VALUES (50, 'К'); INSERT INTO UCHZHIR (id_product, isCard) VALUES (50, 0)", 50, "",
     "SELECT Count(*) FROM card_recipes WHERE id = 50"},
    {"CardInVitaminJournal", shell::ListCodeTechCards,
     "INSERT INTO card_recipes (id, cname) VALUES (50, 'К'); INSERT INTO vitamin_report (id_cards_recipes) VALUES (50)", 50,
     "Невозможно удалить технологическую карту \"X50\", так как она используется в журнале витаминизации.", "SELECT Count(*) FROM card_recipes WHERE id = 50"},
    {"UnitInOrderLine", shell::ListCodeEdIzmer, "INSERT INTO ed_izmer (id, ename) VALUES (50, 'л'); INSERT INTO order_point (id_ed_izmer) VALUES (50)", 50,
     "Невозможно удалить единицу измерения \"X50\", так как она используется в документах заказа.", "SELECT Count(*) FROM ed_izmer WHERE id = 50"},
    {"DayInAutomaticOrder", shell::ListCodeDays, "INSERT INTO days (id, dname) VALUES (50, 'Д'); INSERT INTO ZAKAZ (id_day) VALUES (50)", 50,
     "Невозможно удалить плановый день \"X50\", так как для него составлен автозаказ.", "SELECT Count(*) FROM days WHERE id = 50"},
    {"DayInDayMenu", shell::ListCodeDays, "INSERT INTO days (id, dname) VALUES (50, 'Д'); INSERT INTO day_menu (idd_tm) VALUES ('2*7/3*50')", 50,
     "Невозможно удалить плановый день \"X50\", так как по нему составлено меню на день.", "SELECT Count(*) FROM days WHERE id = 50"},
    {"DayNotMatchedInsideAnotherEntry", shell::ListCodeDays, "INSERT INTO days (id, dname) VALUES (51, 'Д'); INSERT INTO day_menu (idd_tm) VALUES ('3*151/51*12')", 51, "",
     "SELECT Count(*) FROM days WHERE id = 51"},
    {"MenuTypeInAutomaticOrder", shell::ListCodeTypeMenu, "INSERT INTO type_menu (id, tname) VALUES (50, 'Т'); INSERT INTO ZAKAZ (id_type_menu) VALUES (50)", 50,
     "Невозможно удалить тип меню \"X50\", так как для него составлен автозаказ.", "SELECT Count(*) FROM type_menu WHERE id = 50"},
    {"MenuTypeWithAutomaticOrderSettings", shell::ListCodeTypeMenu,
     "INSERT INTO type_menu (id, tname) VALUES (50, 'Т'); INSERT INTO AVTZAK (IDAvt, id_type_menu) VALUES (7, 50); INSERT INTO AVTZAK_POINT (IDAvt) VALUES (7)", 50, "",
     "SELECT (SELECT Count(*) FROM type_menu WHERE id = 50) + (SELECT Count(*) FROM AVTZAK) + (SELECT Count(*) FROM AVTZAK_POINT)"},
    {"OrderWithLinesAndLinks", shell::ListCodeOrders,
     "INSERT INTO orders (id) VALUES (50); INSERT INTO order_point (id_orders) VALUES (50); INSERT INTO ZAKAZ (id_orders) VALUES (50)", 50, "",
     "SELECT (SELECT Count(*) FROM orders WHERE id = 50) + (SELECT Count(*) FROM order_point) + (SELECT Count(*) FROM ZAKAZ)", {ui::Ok}},
    {"ApprovedMenuRequirement", shell::ListCodeMenuReqJournal, "INSERT INTO menutr (idm, status) VALUES (50, -1)", 50,
     "Невозможно удалить меню-требование, так как оно утверждено.", "SELECT Count(*) FROM menutr"},
    {"MenuRequirementWithDeletedExpense", shell::ListCodeMenuReqJournal,
     "INSERT INTO menutr (idm, status, id_ex) VALUES (50, 0, 99); INSERT INTO menutm (idm) VALUES (50); INSERT INTO menutr_point (idm) VALUES (50)", 50, "",
     "SELECT (SELECT Count(*) FROM menutr) + (SELECT Count(*) FROM menutm) + (SELECT Count(*) FROM menutr_point)"},
    {"MainCurrency", shell::ListCodeValuta, "INSERT INTO valuta (IDVAL, status) VALUES (50, -1)", 50,
     "Невозможно удалить валюту \"X50\", так как она является основной.", "SELECT Count(*) FROM valuta WHERE IDVAL = 50"},
    {"NormWithVitaminNorms", shell::ListCodeFnorms, "INSERT INTO fnorms (IDF) VALUES (50); INSERT INTO fnorms_vit (IDF) VALUES (50)", 50, "",
     "SELECT (SELECT Count(*) FROM fnorms WHERE IDF = 50) + (SELECT Count(*) FROM fnorms_vit WHERE IDF = 50)"},
    // Fixed rows are refused before any usage check, whatever uses them.
    {"BaseCurrency", shell::ListCodeValuta, "", 1, "Невозможно удалить валюту \"X1\", так как она является базовой.", "SELECT 0"},
    {"BaseUnit1", shell::ListCodeEdIzmer, "", 1, "Невозможно удалить единицу измерения \"X1\", так как она является базовой.", "SELECT 0"},
    {"BaseUnit2", shell::ListCodeEdIzmer, "", 2, "Невозможно удалить единицу измерения \"X2\", так как она является базовой.", "SELECT 0"},
    {"BaseMenuType", shell::ListCodeTypeMenu, "", 1, "Невозможно удалить базовый тип меню \"X1\".", "SELECT 0"},
    {"EaterTypeInWorkingMenuRequirement", shell::ListCodeTypeEating,
     "INSERT INTO type_eating (id, ename) VALUES (50, 'Т'); INSERT INTO MENUTR_POINT1 (id_type_eating) VALUES (50)", 50,
     "Невозможно удалить тип довольствующихся \"X50\", так как он используется в меню-требованиях или расходе.",
     "SELECT Count(*) FROM type_eating WHERE id = 50"},
    {"EaterTypeWithEverythingHungOnIt", shell::ListCodeTypeEating,
     "INSERT INTO type_eating (id, ename) VALUES (50, 'Т'); INSERT INTO norms (id, id_type_eating) VALUES (70, 50);"
     "INSERT INTO NORMS_POINT (id_norms) VALUES (70), (70); INSERT INTO output (id_type_eating) VALUES (50);"
     "INSERT INTO FNORMS (IDF, id_type_eating) VALUES (71, 50); INSERT INTO FNORMS_VIT (idf) VALUES (71);"
     "INSERT INTO quantity_eating (id_type_eating) VALUES (50); INSERT INTO PLSTOIM (id_type_eating) VALUES (50);"
     "INSERT INTO SOBBLUD (id_type_eating) VALUES (50); INSERT INTO AVTZAK_POINT (id_type_eating) VALUES (50)", 50, "",
     "SELECT (SELECT Count(*) FROM type_eating WHERE id = 50) + (SELECT Count(*) FROM norms) + (SELECT Count(*) FROM NORMS_POINT) + "
     "(SELECT Count(*) FROM output WHERE id_type_eating = 50) + (SELECT Count(*) FROM FNORMS) + (SELECT Count(*) FROM FNORMS_VIT) + "
     "(SELECT Count(*) FROM quantity_eating WHERE id_type_eating = 50) + (SELECT Count(*) FROM PLSTOIM) + (SELECT Count(*) FROM SOBBLUD) + "
     "(SELECT Count(*) FROM AVTZAK_POINT)", {ui::Ok, ui::Yes}},
    {"StoreInMenuRequirement", shell::ListCodeStorages, "INSERT INTO STORAGES (IDSS, name) VALUES (50, 'С'); INSERT INTO MENUTM (IDSkl) VALUES (50)", 50,
     "Невозможно удалить склад \"X50\", так как он используется в меню-требованиях.", "SELECT Count(*) FROM STORAGES WHERE IDSS = 50"},
    {"StoreInWorkingMenuRequirement", shell::ListCodeStorages, "INSERT INTO STORAGES (IDSS, name) VALUES (50, 'С'); INSERT INTO MENUTM1 (IDSkl) VALUES (50)", 50,
     "Невозможно удалить склад \"X50\", так как он используется в меню-требованиях.", "SELECT Count(*) FROM STORAGES WHERE IDSS = 50"},
    {"DayMenuInWorkingMenuRequirement", shell::ListCodeDayMenu, "INSERT INTO day_menu (id) VALUES (50); INSERT INTO MENUTM1 (ID_day_menu) VALUES (50)", 50,
     "Невозможно удалить документ меню на день №\"X50\", так как на него составлено меню-требование.", "SELECT Count(*) FROM day_menu WHERE id = 50"},
    {"DayMenuWithLinesAndEaters", shell::ListCodeDayMenu,
     "INSERT INTO day_menu (id) VALUES (50); INSERT INTO day_menu_point (id, id_day_menu) VALUES (60, 50), (61, 50);"
     "INSERT INTO quantity_eating (id_day_menu_point) VALUES (60), (61), (61)", 50, "",
     "SELECT (SELECT Count(*) FROM day_menu WHERE id = 50) + (SELECT Count(*) FROM day_menu_point WHERE id_day_menu = 50) + "
     "(SELECT Count(*) FROM quantity_eating WHERE id_day_menu_point IN (60, 61))"},
    {"ProductWithEveryBook", shell::ListCodeProducts,
     "INSERT INTO products (id, pname) VALUES (50, 'П'), (51, 'Р'); INSERT INTO norms (id, id_product) VALUES (70, 50);"
     "INSERT INTO NORMS_POINT (id_norms) VALUES (70); INSERT INTO \"replace\" (id_product, id_product_replace) VALUES (50, 51), (51, 50);"
     "INSERT INTO vitamin_quantity (id_product) VALUES (50); INSERT INTO SEZON (id_PRODUCT) VALUES (50)", 50, "",
     "SELECT (SELECT Count(*) FROM products WHERE id = 50) + (SELECT Count(*) FROM norms) + (SELECT Count(*) FROM NORMS_POINT) + "
     "(SELECT Count(*) FROM \"replace\") + (SELECT Count(*) FROM vitamin_quantity) + (SELECT Count(*) FROM SEZON)", {ui::Yes}},
    {"ProductReturnedToStore", shell::ListCodeProducts, "INSERT INTO products (id, pname) VALUES (50, 'П'); INSERT INTO return_on_storage (id_product) VALUES (50)", 50,
     "Невозможно удалить продукт \"X50\", так как он используется в возвратах на склад.", "SELECT Count(*) FROM products WHERE id = 50"},
    {"ProductInVitaminJournal", shell::ListCodeProducts, "INSERT INTO products (id, pname) VALUES (50, 'П'); INSERT INTO vitamin_report (id_vitamin, PRO) VALUES (50, -1)", 50,
     "Невозможно удалить продукт \"X50\", так как он используется в журнале витаминизации.", "SELECT Count(*) FROM products WHERE id = 50"},
    {"ProductIdOnlyOnANestedCardLine", shell::ListCodeProducts,
     "INSERT INTO products (id, pname) VALUES (50, 'П'); INSERT INTO recipes (id_card_recipes, id_product, isCard) VALUES (1, 50, -1)", 50, "",
     "SELECT Count(*) FROM products WHERE id = 50"},
    {"VitaminIdOnlyOnAProductJournalRow", shell::ListCodeVitamins,
     "INSERT INTO vitamin (id, vname) VALUES (50, 'В'); INSERT INTO vitamin_report (id_vitamin, PRO) VALUES (50, -1);"
     "INSERT INTO CARD_VITAMIN (id_vitamin) VALUES (50); INSERT INTO FNORMS_VIT (id_vitamin) VALUES (50)", 50, "",
     "SELECT (SELECT Count(*) FROM vitamin WHERE id = 50) + (SELECT Count(*) FROM CARD_VITAMIN) + (SELECT Count(*) FROM FNORMS_VIT)"},
    {"SupplierWithReturns", shell::ListCodeSuppliers, "INSERT INTO supplier (id, sname) VALUES (50, 'П'); INSERT INTO supplier_return (id_supplier) VALUES (50)", 50,
     "Невозможно удалить поставщика \"X50\", так как он используется в возвратах поставщику.", "SELECT Count(*) FROM supplier WHERE id = 50"},
    {"ReceiptWhoseBatchIsWrittenOff", shell::ListCodeReceipt,
     "INSERT INTO receipt (id) VALUES (50); INSERT INTO storage (id, id_receipt) VALUES (60, 50);"
     "INSERT INTO spisanie (id, status) VALUES (70, 0); INSERT INTO spisanie_point (id_spisanie, id_storage) VALUES (70, 60)", 50,
     "Невозможно удалить документ №\"X50\", так как по его строкам есть расход, списание или возврат.",
     "SELECT (SELECT Count(*) FROM receipt WHERE id = 50) + (SELECT Count(*) FROM storage WHERE id = 60) + (SELECT Count(*) FROM spisanie_point)"},
    {"BatchOnExecutedExpense", shell::ListCodeStorage,
     "INSERT INTO storage (id, id_receipt) VALUES (60, 1); INSERT INTO expence_docum (id, status) VALUES (70, -1);"
     "INSERT INTO expense (id_expence_docum, id_storage) VALUES (70, 60)", 60,
     "Невозможно удалить продукт \"X60\", так как по нему проведены документы.",
     "SELECT (SELECT Count(*) FROM storage WHERE id = 60) + (SELECT Count(*) FROM expense)"},
    {"BatchWithReturnLine", shell::ListCodeStorage,
     "INSERT INTO storage (id, id_receipt) VALUES (60, 1); INSERT INTO return_point (id_storage) VALUES (60)", 60,
     "Невозможно удалить продукт \"X60\", так как по нему проведены документы.", "SELECT Count(*) FROM storage WHERE id = 60"},
};

INSTANTIATE_TEST_SUITE_P(Rules, ReferrerTest, ::testing::ValuesIn(kReferrers),
                         [](const auto& info) { return std::string(info.param.title); });

TEST_F(DeletionTest, FirstRefusedAsksToGoOnAndTheOthersGo) {
    exec("INSERT INTO type_meal (id, tname) VALUES (50, 'А'), (51, 'Б'), (52, 'В'); INSERT INTO plan_menu (id_type_meal) VALUES (50)");
    const FakeHost host = run(shell::ListCodeTypeMeal, {50, 51, 52}, {ui::Yes});
    ASSERT_EQ(texts().size(), 2);
    EXPECT_EQ(texts()[0], "Удалить выделенные строки?");
    EXPECT_TRUE(texts()[1].endsWith("плане-меню.\r\n\r\nУдалить остальные выделенные строки?"));
    EXPECT_EQ(test::messages().shown[1].buttons, ui::YesNo);
    EXPECT_EQ(count("SELECT Count(*) FROM type_meal WHERE id >= 50"), 1);
    EXPECT_EQ(ui::statusText(), "Удалено строк: 2");
    EXPECT_EQ(host.refreshes, 1);
    EXPECT_EQ(host.reselected, 1);
}

TEST_F(DeletionTest, NoMidwayStopsButStillRefreshes) {
    exec("INSERT INTO type_meal (id, tname) VALUES (50, 'А'), (51, 'Б'), (52, 'В'); INSERT INTO plan_menu (id_type_meal) VALUES (51)");
    const FakeHost host = run(shell::ListCodeTypeMeal, {50, 51, 52}, {ui::No});
    EXPECT_EQ(count("SELECT Count(*) FROM type_meal WHERE id >= 50"), 2);  // 51 refused, 52 not looked at
    EXPECT_EQ(ui::statusText(), "Удалено строк: 1");
    EXPECT_EQ(host.refreshes, 1);
}

TEST_F(DeletionTest, TheLastRowRefusedGetsOkOnly) {
    exec("INSERT INTO type_meal (id, tname) VALUES (50, 'А'); INSERT INTO plan_menu (id_type_meal) VALUES (50)");
    const FakeHost host = run(shell::ListCodeTypeMeal, {50});
    ASSERT_EQ(texts().size(), 2);
    EXPECT_EQ(texts()[0], "Удалить выделенную строку?");
    EXPECT_EQ(test::messages().shown[1].buttons, ui::OkOnly);
    EXPECT_EQ(host.refreshes, 0);
}

TEST_F(DeletionTest, EmptyListShowsNothingAndNoSelectionDeletesNothing) {
    ui::setStatusText("прежний");
    FakeHost empty;
    empty.code = shell::ListCodeTypeMeal;
    RunDeletion(db(), empty);
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_EQ(ui::statusText(), "прежний");

    FakeHost unselected = empty;
    unselected.rows = {{1, false}};
    test::messages().answer(ui::Yes);
    RunDeletion(db(), unselected);
    EXPECT_EQ(texts(), QStringList{"Удалить выделенную строку?"});
    EXPECT_EQ(ui::statusText(), "Удалено строк: 0");
    EXPECT_EQ(unselected.refreshes, 0);
    EXPECT_EQ(count("SELECT Count(*) FROM type_meal WHERE id = 1"), 0);  // nothing there to begin with
}

// The ids of the other list belong to another table: nothing is asked or deleted.
TEST_F(DeletionTest, TheOtherListDeletesNothing) {
    exec("INSERT INTO card_recipes (id, cname) VALUES (50, 'К'); INSERT INTO plan_menu (id) VALUES (50)");
    for (auto [code, master] : {std::pair{shell::ListCodeTechCards, false}, {shell::ListCodeDishes, false},
                                {shell::ListCodePlanMenu, true}, {shell::ListCodeReplace, true}, {shell::ListCodeStorage, true}}) {
        test::messages().clear();
        FakeHost host;
        host.code = code;
        host.master = master;
        host.rows = {{50}};
        RunDeletion(db(), host);
        EXPECT_TRUE(texts().isEmpty()) << code;
    }
    EXPECT_EQ(count("SELECT (SELECT Count(*) FROM card_recipes WHERE id = 50) + (SELECT Count(*) FROM plan_menu WHERE id = 50)"), 2);
}

TEST_F(DeletionTest, NestedCardGoesWithItsLinesAndItsHostsAreOfferedARecalculation) {
    exec("INSERT INTO card_recipes (id, cname) VALUES (50, 'Соус'), (60, 'Котлета'), (61, 'Биточки');"
         "INSERT INTO recipes (id, id_card_recipes, id_product, isCard) VALUES (100, 60, 50, -1), (101, 61, 50, -1), (102, 50, 1, 0), (103, 60, 1, 0);"
         "INSERT INTO recipes (id, id_card_recipes, id_product, isVariant, id_MainCard, isCard) VALUES (104, 60, 2, -1, 100, 0);"
         "INSERT INTO output (id_card_recipe) VALUES (50); INSERT INTO CARD_VITAMIN (id_card_recipes) VALUES (50)");
    run(shell::ListCodeTechCards, {50}, {ui::Yes, ui::No, ui::No});
    const QStringList shown = texts();
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown[1], "Технологическая карта \"X50\" используется в качестве вложенного блюда. "
                        "Удалить вложенное блюдо из всех рецептур, где оно используется?");
    EXPECT_EQ(count("SELECT Count(*) FROM recipes"), 1);  // only the ordinary line of card 60
    EXPECT_EQ(count("SELECT (SELECT Count(*) FROM card_recipes WHERE id = 50) + (SELECT Count(*) FROM output) + (SELECT Count(*) FROM CARD_VITAMIN)"), 0);
    EXPECT_EQ(shown.filter("Котлета").size(), 1);
    EXPECT_EQ(shown.filter("Биточки").size(), 1);
}

TEST_F(DeletionTest, NoToTheNestedQuestionKeepsTheCardWhole) {
    exec("INSERT INTO card_recipes (id, cname) VALUES (50, 'Соус'), (60, 'Котлета');"
         "INSERT INTO recipes (id_card_recipes, id_product, isCard) VALUES (60, 50, -1), (50, 1, 0)");
    run(shell::ListCodeTechCards, {50}, {ui::No});
    EXPECT_EQ(count("SELECT (SELECT Count(*) FROM card_recipes) + (SELECT Count(*) FROM recipes)"), 4);
    EXPECT_EQ(ui::statusText(), "Удалено строк: 0");
}

// A database error midway keeps the row whole, is shown, and stops the run.
TEST_F(DeletionTest, FailureMidwayRollsTheRowBackAndStops) {
    exec("INSERT INTO card_recipes (id, cname) VALUES (50, 'А'), (51, 'Б'), (52, 'В');"
         "INSERT INTO recipes (id_card_recipes, id_product, isCard) VALUES (51, 1, 0), (52, 1, 0);"
         "INSERT INTO output (id_card_recipe) VALUES (51), (52)");
    db().execute("CREATE TRIGGER refuse_output BEFORE DELETE ON output WHEN old.id_card_recipe = 51 BEGIN SELECT RAISE(ABORT, 'запрет'); END");
    const FakeHost host = run(shell::ListCodeTechCards, {50, 51, 52});
    EXPECT_TRUE(texts().last().contains("запрет")) << texts().join('|').toStdString();
    EXPECT_EQ(count("SELECT Count(*) FROM card_recipes"), 2);
    EXPECT_EQ(count("SELECT Count(*) FROM recipes"), 2);
    EXPECT_EQ(count("SELECT Count(*) FROM output"), 2);
    EXPECT_EQ(ui::statusText(), "Удалено строк: 1");
    EXPECT_EQ(host.refreshes, 1);
}

struct UserCase {
    const char* login;
    bool deletes;
};

TEST_F(DeletionTest, OnlyAnAdministratorDeletesUsers) {
    const UserCase cases[] = {{"", true}, {"Админ", true}, {"Оператор", false}, {"Никто", false}};
    for (const UserCase& c : cases) {
        db().execute("DELETE FROM USERS");
        exec("INSERT INTO USERS (IDU, NAIM, ROLE) VALUES (50, 'Админ', 0), (51, 'Оператор', 1), (52, 'Гость', 2)");
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Login"), QString::fromUtf8(c.login));
        test::messages().clear();
        run(shell::ListCodeUsers, {52, 51});
        if (c.deletes) {
            EXPECT_EQ(count("SELECT Count(*) FROM USERS"), 1) << c.login;
            EXPECT_EQ(ui::statusText(), "Удалено строк: 2");
        } else {
            EXPECT_EQ(count("SELECT Count(*) FROM USERS"), 3) << c.login;
            EXPECT_EQ(texts().size(), 2) << c.login;  // one rights message, then the stop
            EXPECT_EQ(texts().value(1), "Невозможно удалить пользователя \"X52\". Недостаточно прав.");
        }
    }
}

TEST_F(DeletionTest, CancelAtTheDayMenuQuestionStopsTheEaterTypes) {
    exec("INSERT INTO type_eating (id, ename) VALUES (50, 'А'), (51, 'Б'), (52, 'В'); INSERT INTO quantity_eating (id_type_eating) VALUES (51)");
    run(shell::ListCodeTypeEating, {50, 51, 52}, {ui::Yes, ui::Cancel});
    EXPECT_EQ(count("SELECT Count(*) FROM type_eating WHERE id >= 50"), 2);
    EXPECT_EQ(ui::statusText(), "Удалено строк: 1");
}

// A norms list: a group of three products with its total row, a second group, as the window shows them.
TEST_F(DeletionTest, NormsGoByTheirOwnRowsWithTheirSplits) {
    exec("INSERT INTO products (id, pname) VALUES (61, 'Мясо'), (62, 'Рыба'), (63, 'Яйца'), (64, 'Молоко');"
         "INSERT INTO norms (id, id_type_eating, id_product, gname) VALUES (71, 5, 61, 'Белки \"А\"'), (72, 5, 62, 'Белки \"А\"'), "
         "(73, 5, 63, 'Белки \"А\"'), (74, 5, 64, 'Молочные'), (75, 6, 61, 'Белки \"А\"');"
         "INSERT INTO NORMS_POINT (id_norms) VALUES (71), (71), (72), (72), (73), (73), (74), (74), (75)");
    struct NormsHost : FakeHost {
        QStringList groups;
        QString text(int row, int column) const override {
            if (column == 1) return groups.value(row);
            return FakeHost::text(row, column);
        }
        bool filterId(long long* id) const override {
            *id = 5;
            return true;
        }
    } host;
    host.code = shell::ListCodeNorms;
    host.rows = {{71, false}, {72, false}, {73, false}, {0, true}, {74, true}, {0, false}};
    host.groups = {"Белки \"А\"", "", "", "Норма по группе продуктов, г", "Молочные", "Норма по группе продуктов, г"};
    test::messages().answer(ui::Yes);
    RunDeletion(db(), host);
    ASSERT_EQ(texts().size(), 1);  // no confirmation: the rule's one question
    EXPECT_EQ(texts()[0], "Удалить нормы для всей группы продуктов Белки \"А\"? Продуктов в группе: 3");
    EXPECT_EQ(count("SELECT Count(*) FROM norms"), 1);  // the other type of eaters keeps its norm
    EXPECT_EQ(count("SELECT Count(*) FROM NORMS_POINT"), 1);
    EXPECT_EQ(ui::statusText(), "Удалено строк: 2");
}

TEST_F(DeletionTest, ABatchOfADraftExpenseGoesAndTheSumsAreStoredAgain) {
    exec("INSERT INTO receipt (id, sum) VALUES (50, 0); INSERT INTO storage (id, id_receipt, cost, quantity) VALUES (60, 50, 10, 5), (61, 50, 4, 5);"
         "INSERT INTO expence_docum (id, status, sum) VALUES (70, 0, 0);"
         "INSERT INTO expense (id_expence_docum, id_storage, quantity) VALUES (70, 60, 2), (70, 61, 3)");
    run(shell::ListCodeStorage, {60}, {ui::Ok}, false);
    EXPECT_EQ(count("SELECT Count(*) FROM storage WHERE id = 60"), 0);
    EXPECT_EQ(count("SELECT Count(*) FROM expense"), 1);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT sum FROM expence_docum WHERE id = 70").toDouble(), 12);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT sum FROM receipt WHERE id = 50").toDouble(), 20);
}

TEST_F(DeletionTest, AnExpenseFreesEveryMenuRequirementMadeOnIt) {
    exec("INSERT INTO expence_docum (id, status) VALUES (70, 0); INSERT INTO menutr (idm, id_ex) VALUES (80, 70), (81, 70);"
         "INSERT INTO MENUTR1 (IDM1, id_ex) VALUES (82, 70)");
    run(shell::ListCodeExpense, {70});
    EXPECT_EQ(count("SELECT Count(*) FROM expence_docum"), 0);
    EXPECT_EQ(count("SELECT (SELECT Count(*) FROM menutr WHERE id_ex = 0) + (SELECT Count(*) FROM MENUTR1 WHERE id_ex = 0)"), 3);
}

// --- the window ---

class DeleteRowsWindowTest : public ListWindowFixture {
protected:
    void SetUp() override {
        openMainWindow();
        InstallDetailList();
        test::fillReferenceBooks(fresh.db());
        test::messages().clear();
    }
    void exec(const char* sql) { fresh.db().execute(QString::fromUtf8(sql)); }
    long long count(const char* sql) { return fresh.db().scalar(QString::fromUtf8(sql)).toLongLong(); }
};

TEST_F(DeleteRowsWindowTest, TheToolBarDeletesTheSelectedUnitsAndReselects) {
    exec("INSERT INTO ed_izmer (id, ename) VALUES (50, 'л'), (51, 'шт'), (52, 'уп')");
    frmSprav* w = open(shell::ListCodeEdIzmer);
    ASSERT_NE(w, nullptr);
    const int rows = w->Спр->topLevelItemCount();
    w->Спр->clearSelection();
    for (int i = 0; i < rows; ++i) {
        QTreeWidgetItem* item = w->Спр->topLevelItem(i);
        if (item->text(item->columnCount() - 1).toLongLong() >= 50) item->setSelected(true);
    }
    test::messages().answer(ui::Yes);
    ToolbarDispatch(*w, "keyDel");
    EXPECT_EQ(count("SELECT Count(*) FROM ed_izmer WHERE id >= 50"), 0);
    EXPECT_EQ(ui::statusText(), "Удалено строк: 3");
    EXPECT_EQ(w->Спр->topLevelItemCount(), rows - 3);
    EXPECT_EQ(w->Спр->selectedItems().size(), 1);
}

TEST_F(DeleteRowsWindowTest, DeleteInTheProductsOfVitaminContentsDeletesTheSelectedContents) {
    exec("INSERT INTO vitamin (id, vname, shname) VALUES (50, 'Витамин С', 'C')");
    exec("INSERT INTO vitamin_quantity (id, id_product, id_vitamin, quantity) VALUES (60, 1, 50, 2)");
    frmSprav* w = open(shell::ListCodeVitaminQuantity);
    ASSERT_NE(w, nullptr);
    w->Спр->setCurrentItem(w->Спр->topLevelItem(0));
    ASSERT_EQ(w->Спр2->topLevelItemCount(), 1);
    w->Спр2->topLevelItem(0)->setSelected(true);
    test::messages().answer(ui::Yes);
    Commands().DeleteRows(*w, w->Спр);
    EXPECT_EQ(count("SELECT Count(*) FROM vitamin_quantity"), 0);
    EXPECT_EQ(w->Спр2->topLevelItemCount(), 0);
}

}  // namespace
