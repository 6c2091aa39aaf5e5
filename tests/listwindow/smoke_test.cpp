// Every list the list window serves, opened over a small filled database as the user opens it.
#include "listwindow/frmsprav.h"
#include "listwindow/refresh.h"
#include "listwindow/services.h"
#include "shell/listcodes.h"
#include "shell/mainwindow.h"
#include "shell/shellfixture.h"
#include "shell/state.h"
#include "shell/windows.h"
#include "support/testsupport.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace listwindow;

const QDate kDay(2024, 3, 1);

struct Statement {
    const char* sql;
    QVariantList values;
};

// One row in each main reference book and journal, tied together: a dish card with its recipe
// line and output, planned for a day, served in a day menu, and a posted receipt with its batch.
void fillReferenceBooks(dao::Database& db) {
    const Statement rows[] = {
        {"INSERT INTO type_meal (id, tname) VALUES (1, ?1)", {"Супы"}},
        {"INSERT INTO type_culinary (id, cname) VALUES (1, ?1)", {"Варка"}},
        {"INSERT INTO product_group (id, pname) VALUES (1, ?1)", {"Овощи"}},
        {"INSERT INTO ed_izmer (id, ename, koef) VALUES (1, ?1, ?2)", {"кг", 1000}},
        {"INSERT INTO products (id, PNAME, id_ed_izmer, id_product_group) VALUES (1, ?1, 1, 1)", {"Морковь"}},
        {"INSERT INTO type_menu (id, tname, status, sezon) VALUES (1, ?1, 1, 1)", {"Основное"}},
        {"INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES (1, ?1, ?2, -1, 1)", {"Ясли", "Я"}},
        {"INSERT INTO card_recipes (id, cname, id_type_meal, id_type_culinary, id_receptur, number) VALUES (1, ?1, 1, 1, 1, ?2)", {"Суп овощной", "7"}},
        {"INSERT INTO recipes (id, id_card_recipes, id_product, brutto, netto, isComment, isCard) VALUES (1, 1, 1, ?1, ?2, 0, 0)", {50, 40}},
        {"INSERT INTO output (id, id_card_recipe, id_type_eating, output1) VALUES (1, 1, 1, ?1)", {200}},
        {"INSERT INTO eating (id, ename, TIME) VALUES (1, ?1, ?2)", {"Обед", QDateTime(QDate(1899, 12, 30), QTime(12, 0))}},
        {"INSERT INTO days (id, dname, id_type_menu) VALUES (1, ?1, 1)", {"День 1"}},
        {"INSERT INTO plan_menu (id, id_day, id_eating, id_card_recipes, id_type_meal) VALUES (1, 1, 1, 1, 1)", {}},
        {"INSERT INTO supplier (id, sname) VALUES (1, ?1)", {"ООО Огород"}},
        {"INSERT INTO receipt (id, \"№docum\", id_supplier, rdate, status) VALUES (1, ?1, 1, ?2, -1)", {"15", kDay}},
        {"INSERT INTO storage (id, id_product, quantity, id_receipt, cost, id_ed_izmer, IDSS, status) VALUES (1, 1, ?1, 1, ?2, 1, 1, 0)", {10, 30}},
        {"INSERT INTO day_menu (id, ddate, status, id_type_menu, idd_tm) VALUES (1, ?1, 0, 1, ?2)", {kDay, "1*1"}},
        {"INSERT INTO day_menu_point (id, id_card_recipe, id_day_menu, id_eating) VALUES (1, 1, 1, 1)", {}},
        {"INSERT INTO quantity_eating (id, id_day_menu_point, id_type_eating, quantity) VALUES (1, 1, 1, ?1)", {20}},
    };
    for (const Statement& r : rows) db.execute(QString::fromUtf8(r.sql), r.values);
}

class ListWindowSmoke : public ::testing::Test {
protected:
    void SetUp() override {
        shell::PortionMassTitle = "Масса порции";
        shell::BuildListCodeTable();
        shell::MainCaption = "Трапевик";
        shell::DbOpened = true;
        shell::OpenModal = false;
        main = new shell::frmMain;
        RegisterListWindow();
        Services() = ListWindowServices{};
        Services().now = [] { return QDateTime(kDay, QTime(10, 0)); };
        fillReferenceBooks(fresh.db());
    }
    void TearDown() override {
        shell::RegisterWindowFactory(shell::WindowKind::ListWindow, {});
        shelltest::closeEveryWindow();
        Services() = ListWindowServices{};
        Services().now = [] { return QDateTime::currentDateTime(); };
    }
    shelltest::ProgramFolder folder;
    test::FreshDatabase fresh;
    shell::frmMain* main = nullptr;
};

// A cell the master list shows for the fixture's row, by list code; the other lists have no
// fixture row or show only what the program seeds.
struct ShownRow {
    int code;
    const char* cell;
};
const ShownRow kShownRows[] = {
    {0, "Супы"}, {1, "Варка"}, {2, "Суп овощной"}, {3, "Ясли"}, {4, "Суп овощной"}, {5, "Суп овощной"},
    {6, "День 1"}, {7, "Обед"}, {10, "Овощи"}, {11, "01.03.2024"}, {12, "Морковь"}, {14, "Морковь"},
    {15, "Морковь"}, {19, "Морковь"}, {24, "ООО Огород"}, {29, "ООО Огород"}, {30, "кг"}, {31, "День 1"},
    {32, "Суп овощной"}, {35, "по категориям блюд"}, {37, "Склад №1"}, {42, "Тенге"}, {43, "Сборник"},
};

// Message boxes a list shows on opening over the fixture, by list code; none so far.
struct ExpectedMessage {
    int code;
    const char* text;
};
const std::vector<ExpectedMessage> kExpectedMessages = {};

QStringList expectedMessages(int code) {
    QStringList texts;
    for (const ExpectedMessage& m : kExpectedMessages)
        if (m.code == code) texts << QString::fromUtf8(m.text);
    return texts;
}

const char* shownCell(int code) {
    for (const ShownRow& r : kShownRows)
        if (r.code == code) return r.cell;
    return nullptr;
}

QStringList shownMessages() {
    QStringList texts;
    for (const ui::Message& m : test::messages().shown) texts << m.text;
    return texts;
}

bool firstRowShows(const QTreeWidget& list, const QString& cell) {
    const QTreeWidgetItem* row = list.topLevelItem(0);
    for (int c = 1; row && c < list.columnCount(); ++c)
        if (row->text(c) == cell) return true;
    return false;
}

// The refresh drops an SQL error and shows no rows, so the record source is run here once more.
QString sourceError(dao::Database& db, const frmSprav& w) {
    const RecordSource source = PrepareRecordSource(db, ReadSourceInputs(w), w.layout().RecordSource);
    if (source.sql.isEmpty()) return {};
    try {
        db.openRecordset(source.sql, source.params);
    } catch (const dao::DaoError& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

TEST_F(ListWindowSmoke, EveryListOpensRefreshesAndShowsTheFixture) {
    for (int code = 0; code <= shell::kLastListCode; ++code) {
        if (shell::WindowKindForListCode(code) != shell::WindowKind::ListWindow) continue;
        SCOPED_TRACE(code);
        test::messages().clear();
        shell::CurrentListCode = code;
        ASSERT_NO_THROW(shell::ShowListWindow());
        auto* w = dynamic_cast<frmSprav*>(main->activeChild());
        ASSERT_NE(w, nullptr);
        ASSERT_NO_THROW(w->ref());
        EXPECT_EQ(shownMessages(), expectedMessages(code));
        EXPECT_EQ(sourceError(fresh.db(), *w), QString());
        if (const char* cell = shownCell(code)) {
            EXPECT_EQ(w->Спр->topLevelItemCount(), 1);
            EXPECT_TRUE(firstRowShows(*w->Спр, QString::fromUtf8(cell))) << cell;
        }
        shell::closeChildWindow(w);
        shelltest::flushDeletes();
    }
    EXPECT_TRUE(shell::LoadedWindows().empty());
}

}  // namespace
