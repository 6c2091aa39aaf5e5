// The plan-menu window's side of the plan-menu printout: the whole-or-chosen question and the
// planned days selected in the list.

#include "app/planmenuprint.h"

#include "listwindow/windowfixture.h"
#include "platform/files/folders.h"
#include "shell/frminput.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace listwindow;

// Sets up one menu type with two days, of which only the second has a dish, so that a printout
// shows whether empty days are left out.
class PlanMenuPrintWindow : public ListWindowFixture {
protected:
    void SetUp() override {
        openMainWindow();
        dao::Database& db = fresh.db();
        test::fillReferenceBooks(db);
        db.execute("DELETE FROM type_menu");
        db.execute("INSERT INTO type_menu (id, tname, status, sezon) VALUES (7, 'Осень', 1, 0)");
        db.execute("DELETE FROM days");
        db.execute("INSERT INTO days (id, id_type_menu, dname) VALUES (1, 7, 'День 1'), (2, 7, 'День 2')");
        db.execute("DELETE FROM plan_menu");
        db.execute("INSERT INTO plan_menu (id_day, id_card_recipes) VALUES (2, 1)");
        // Ties every type of eaters to menu type 7, the one the tests print.
        db.execute("UPDATE type_eating SET status = -1, id_type_menu = 7");
        test::messages().clear();
    }
    // Picks the type by its id, so the window lists days 1 and 2 wherever the type stands in the
    // box.
    frmSprav* window() {
        frmSprav* w = open(shell::ListCodePlanMenu);
        w->Cm1->setCurrentIndex(w->Cm1->findData(7));
        return w;
    }
    // Names the files in the documents folder; an empty list proves that nothing was printed.
    QStringList documents() const { return QDir(files::documentsFolder()).entryList(QDir::Files); }
};

// "Нет" means the chosen days. The first pass has none selected and must end in the message; the
// second selects both and must get past it to the parameter dialog.
TEST_F(PlanMenuPrintWindow, ChosenDaysComeFromTheListSelection) {
    frmSprav* w = window();
    ASSERT_EQ(w->Спр->topLevelItemCount(), 2);
    w->Спр->clearSelection();
    test::messages().answer(ui::No);
    app::PrintPlanMenuByTemplate(*w, 7, false);
    EXPECT_EQ(test::messages().lastText(),
              "В выбранных днях для печати нет данных. Печать невозможна. Сначала заполните план-меню.");

    for (int i = 0; i < 2; ++i) w->Спр->topLevelItem(i)->setSelected(true);
    test::messages().clear();
    // Queued again for the second print, after the clear and before the call that asks.
    test::messages().answer(ui::No);
    test::onNextDialog([](QDialog& d) {
        auto& f = static_cast<shell::frmInput&>(d);
        f.bPrint->click();
        return f.result();
    });
    app::PrintPlanMenuByTemplate(*w, 7, false);
    // Day 1 has no dish: only day 2 prints, and the one-day title names it.
    EXPECT_EQ(documents(), QStringList{"Осень День 2.xlsx"}) << test::messages().lastText().toStdString();
}

TEST_F(PlanMenuPrintWindow, CancelAtTheQuestionDoesNothing) {
    frmSprav* w = window();
    test::messages().answer(ui::Cancel);
    app::PrintPlanMenuByTemplate(*w, 7, true);
    // One message is the question itself, so Cancel adds no complaint and saves no file.
    EXPECT_EQ(test::messages().shown.size(), 1u);
    EXPECT_TRUE(documents().isEmpty());
}

}  // namespace
