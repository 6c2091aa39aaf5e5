// The window of a day menu's product need against the stock: its list and its OK.
#include "app/consumption.h"
#include "shell/childwindow.h"

#include "planmenu/frmrashod.h"
#include "shell/documenteditor.h"
#include "shell/shellfixture.h"
#include "shell/windows.h"
#include "stock/stockfixture.h"
#include "shell/startupsettings.h"

#include <QDialog>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using stocktest::day;

// Checks the window that sets a day menu's product need against the stock, from the list it shows
// to what its OK does. SetUp builds one menu with one dish of one product in a database and
// installs hooks that only note which document would be opened. Each test then stocks the product
// or leaves it out and goes through pressOk, which opens the window, may look at it and presses
// its OK. The tests judge the result by whether the window closed, the messages shown, the noted
// document and the rows in the expense tables.
class DayMenuNeedWindow : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::setStartedProgramState(folder);
        shell::changeSettings([&](shell::StartupSettings& s) { s.RoundDigits = 2; });
        new shell::frmMain;
        planmenu::RegisterAnalysisWindow();
        app::InstallDayMenuNeedWindow();
        // Stands in for the document editor: it notes the kind and id asked for and opens nothing,
        // so openedId stays 0 unless a posting led to a document.
        shell::SetDocumentEditorOpener([this](const shell::DocumentRequest& r) {
            openedKind = r.kind;
            openedId = r.documentId;
            return shell::DocumentResult{};
        });
        test::messages().clear();
        if (s.numberOf(QStringLiteral("SELECT count(*) FROM inf")) == 0) s.insert(QStringLiteral("INSERT INTO inf (Sezonnost) VALUES (0)"), {});
        kg = s.unit(QStringLiteral("кг"), 1000);
        butter = s.product(QStringLiteral("Масло"), kg);
        const long long type = s.insert(QStringLiteral("INSERT INTO type_menu (tname, status) VALUES ('Меню', 1)"), {});
        const long long eaters =
            s.insert(QStringLiteral("INSERT INTO type_eating (ename, shname, status, id_type_menu) VALUES ('Сад', 'Сад', -1, ?1)"), {type});
        menu = s.insert(QStringLiteral("INSERT INTO day_menu (ddate, nom, status, id_type_menu) VALUES (?1, '1', 0, ?2)"), {day(4), type});
        const long long card = s.insert(QStringLiteral("INSERT INTO card_recipes (cname) VALUES ('Каша')"), {});
        // The need comes from here: 120 g gross in the recipe, an output of 100 and 10 portions
        // make 120 * 10 = 1200 g, or 1.2 kg.
        s.insert(QStringLiteral("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isCard, isComment, isVariant) "
                                "VALUES (?1, ?2, 120, 120, 0, 0, 0)"),
                 {card, butter});
        s.insert(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?1, ?2, 100)"), {card, eaters});
        point = s.insert(QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_day_menu) VALUES (?1, ?2)"), {card, menu});
        s.insert(QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?1, ?2, 10)"),
                 {point, eaters});
    }
    void TearDown() override {
        planmenu::SetModeFill(shell::ListCodeProductCalc, {});
        shell::RegisterWindowFactory(shell::WindowKind::Analysis, {});
        // The opener holds this fixture's address, so it must be gone before the fixture is
        // destroyed.
        shell::SetDocumentEditorOpener({});
        test::clearDialogs();
        test::messages().clear();
    }
    // 2 kg at 500, received on day 1, before the menu's day 4: enough for the 1.2 kg needed.
    void stockButter() { s.batch(butter, kg, 2, s.receipt(day(1), true), s.store(QStringLiteral("Склад")), day(10), 500); }
    long long documents() { return (long long)s.numberOf(QStringLiteral("SELECT count(*) FROM expence_docum")); }

    // Opens the window for the day menu and presses OK in it; whether the window closed.
    bool pressOk(const std::function<void(planmenu::frmRashod&)>& look = {}) {
        bool closed = false;
        test::onNextDialog([&](QDialog& d) {
            auto* w = d.findChild<planmenu::frmRashod*>();
            EXPECT_NE(w, nullptr);
            if (!w) return int(QDialog::Rejected);
            // The handler returns Rejected whatever happens, so only this signal tells that OK
            // closed the window. It is connected before OK is pressed, or the closing would be
            // missed.
            QObject::connect(&d, &QDialog::finished, [&] { closed = true; });
            if (look) look(*w);
            w->Ok_Click();
            return int(QDialog::Rejected);
        });
        // The handler above must be set by now, since the window is run inside this call. Day 20
        // is deliberately not the menu's date: the window is expected to take day 4 from the menu.
        planmenu::OpenConsumptionWindow(menu, day(20));
        return closed;
    }

    // Declared before the database, so it is made first and destroyed last.
    shelltest::ProgramFolder folder;
    stocktest::StockDb s;
    long long kg = 0, butter = 0, menu = 0, point = 0;
    int openedKind = 0;
    long long openedId = 0;
};

TEST_F(DayMenuNeedWindow, OkPostsTheNeedOpensTheExpenseAndCloses) {
    stockButter();
    const bool closed = pressOk([](planmenu::frmRashod& w) {
        EXPECT_EQ(w.windowTitle(), "Расход продуктов питания");
        EXPECT_TRUE(w.Ok->isVisibleTo(&w));
        // A failed ASSERT leaves only this lambda; pressOk still presses OK afterwards.
        ASSERT_EQ(w.Спр->topLevelItemCount(), 1);
        EXPECT_EQ(w.Спр->topLevelItem(0)->text(4), "1200 г (1,2 кг)");
        EXPECT_EQ(w.Спр->topLevelItem(0)->text(5), "2000 г (2 кг)");
        EXPECT_FALSE(w.Спр->topLevelItem(0)->font(1).bold());
        EXPECT_EQ(w.ConsumptionDate, day(4));
    });
    EXPECT_TRUE(closed);
    EXPECT_TRUE(test::messages().shown.empty()) << test::messages().lastText().toStdString();
    EXPECT_EQ(openedKind, shell::ListCodeExpense);
    EXPECT_EQ(openedId, (long long)s.numberOf(QStringLiteral("SELECT id FROM expence_docum")));
    EXPECT_NEAR(s.numberOf(QStringLiteral("SELECT total(quantity) FROM expense WHERE id_expence_docum = ?1"), {openedId}), 1.2, 1e-6);
    // 1.2 kg at 500 is 600.
    EXPECT_NEAR(s.numberOf(QStringLiteral("SELECT sum FROM expence_docum")), 600, 1e-6);
}

TEST_F(DayMenuNeedWindow, WithoutStockOkOffersTheStockOrTheReceiptsAndPostsNothing) {
    struct Case {
        int answer;
        int listOpened;  // 0: none
        bool closed;
    };
    // The three answers can share one database because none of them posts anything.
    for (const Case& c : {Case{ui::Yes, shell::ListCodeStorage, true}, Case{ui::No, shell::ListCodeReceipt, true}, Case{ui::Cancel, 0, false}}) {
        test::messages().clear();
        test::messages().answer(c.answer);
        int listed = 0;
        bool modal = false;
        const bool closed = pressOk([&](planmenu::frmRashod& w) {
            EXPECT_TRUE(w.OpenModal);
            EXPECT_TRUE(w.Спр->topLevelItem(0)->font(1).bold());
            EXPECT_EQ(w.Спр->topLevelItem(0)->foreground(1).color(), QColor(255, 0, 0));
            // Set from inside the window's own handler, so that it meets the list OK opens and not
            // the window itself.
            test::onNextDialog([&](QDialog& d) {
                // The list may be the dialog itself or a widget within it, so both are tried.
                if (auto* window = dynamic_cast<shell::ChildWindow*>(&d)) listed = window->listCode();
                for (QWidget* c : d.findChildren<QWidget*>())
                    if (auto* window = dynamic_cast<shell::ChildWindow*>(c)) listed = window->listCode();
                modal = true;  // only a list opened modally comes through the dialog runner
                return int(QDialog::Rejected);
            });
        });
        // After Cancel no list opens and the inner handler is left over; it refers to this round's
        // variables and must not reach the next round.
        test::clearDialogs();
        EXPECT_EQ(closed, c.closed) << c.answer;
        EXPECT_EQ(listed, c.listOpened) << c.answer;
        EXPECT_EQ(modal, c.listOpened != 0) << c.answer;
        ASSERT_EQ(test::messages().shown.size(), 1u);
        EXPECT_TRUE(test::messages().lastText().startsWith("На складе нет наименований продуктов!"));
        EXPECT_EQ(documents(), 0);
        EXPECT_EQ(openedId, 0);
    }
}

// With no portions there is no need at all: OK says so and closes. With need and stock present but
// the posting failing, the window stays open.
TEST_F(DayMenuNeedWindow, NothingToPostOrAFailedPostingSaysSo) {
    s.insert(QStringLiteral("DELETE FROM quantity_eating"), {});
    EXPECT_TRUE(pressOk());
    EXPECT_EQ(test::messages().lastText(), "Нет данных для расчета расхода продуктов!");

    // Portions and stock are both put back, so that the posting itself is what fails next.
    s.insert(QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) "
                            "SELECT ?1, id, 10 FROM type_eating"),
             {point});
    stockButter();
    // Refuses every expense line. The count of documents below then shows that a failed posting
    // leaves no document without lines behind.
    s.db().execute(QStringLiteral("CREATE TRIGGER no_lines BEFORE INSERT ON expense BEGIN SELECT RAISE(ABORT, 'запрещено'); END"));
    test::messages().clear();
    EXPECT_FALSE(pressOk());  // the window stays, to be tried again
    EXPECT_TRUE(test::messages().lastText().startsWith("Не удалось выполнить расход продуктов по меню."));
    EXPECT_EQ(documents(), 0);
    EXPECT_EQ(openedId, 0);
}

}  // namespace
