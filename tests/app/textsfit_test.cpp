// The windows show their texts whole on a desktop of 1600 × 1000: every label, button, frame
// caption and combo entry as wide as its text, every list column as wide as its caption's longest
// word, and a list window as wide as its columns need.
#include "documents/frmpfsch.h"
#include "documents/layouts.h"
#include "listwindow/frmdaymenu.h"
#include "listwindow/windowfixture.h"
#include "newdatabase/cardimportdialog.h"
#include "printouts/haccp.h"
#include "recordeditor/frmsd1.h"
#include "requirement/printsettingsdialog.h"
#include "support/textsfit.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

using namespace listwindow;

class TextsFit : public ListWindowFixture {
protected:
    void SetUp() override {
        openMainWindow();
        test::fillReferenceBooks(db());
        test::messages().clear();
        main->resize(1600, 1000);
        main->show();
    }
};

// A dialog shown on its own, as the program shows it.
template <class Dialog>
std::function<QWidget*()> dialog(std::function<Dialog*()> make) {
    return [make]() -> QWidget* {
        Dialog* d = make();
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->show();
        return d;
    };
}

// The card import dialog with a card of the database's first eater type.
newdatabase::ImpCar* cardImport(dao::Database& db) {
    newdatabase::CardParams card;
    card.CardName = QStringLiteral("Биточки из говядины");
    card.CardNumber = QStringLiteral("26");
    card.CardOutputs.push_back({1, 100, 0, 0});
    auto* d = new newdatabase::ImpCar;
    d->prepare(newdatabase::LoadCardImportDraft(db, card));
    return d;
}

// The record editor of a list code, for a new row.
std::function<QWidget*()> editor(int listCode, long long recordId = 0) {
    return dialog<recordeditor::frmSD1>(
        [listCode, recordId] { return new recordeditor::frmSD1({.listCode = listCode, .recordId = recordId}); });
}

// A planned day of a menu type whose name with its season is longer than the type's box.
std::function<QWidget*()> plannedDay(dao::Database& db) {
    return [&db] {
        db.execute("UPDATE type_menu SET tname = 'Основное меню', sezon = 1");
        return editor(shell::ListCodeDays, db.scalar("SELECT min(id) FROM days").toLongLong())();
    };
}

// The day menu's choice of planned days, with a menu type named as the sample's.
std::function<QWidget*()> dayMenuChoice(dao::Database& db) {
    return [&db] {
        db.execute("UPDATE type_menu SET tname = 'Основное меню', sezon = 1, status = 2");
        return dialog<FrmDayMenu>([&db] { return new FrmDayMenu(db); })();
    };
}

// A new write-off line with the fixture's batch chosen: the batch's label with its balance and
// price is longer than the box's designed width.
std::function<QWidget*()> writeOffLineWithBatch() {
    return [] {
        QWidget* w = editor(shell::ListCodeSpisanie)();
        if (auto* batch = w->findChild<QComboBox*>(); batch && batch->count() > 0) batch->setCurrentIndex(0);
        return w;
    };
}

TEST_F(TextsFit, EveryWindowShowsItsTextsWhole) {
    struct Case {
        const char* window;
        std::function<QWidget*()> open;
    };
    const Case cases[] = {
        {"Документы по ХАССП", dialog<printouts::frmHASSP>([] { return new printouts::frmHASSP({}); })},
        {"Параметры печати меню-требования", dialog<requirement::FrmParamMT>([] { return new requirement::FrmParamMT; })},
        {"Параметры импорта", dialog<newdatabase::ImpCar>([this] { return cardImport(db()); })},
        {"Учреждение", editor(shell::ListCodeOrganisation)},
        {"Плановый день", plannedDay(db())},
        {"Параметры печати технологических карт", editor(shell::ListCodePrintParams)},
        {"Заказ", dialog<documents::frmPFSch>([] { return new documents::frmPFSch(documents::kOrderKind, 0, false); })},
        {"Продукты", [this]() -> QWidget* { return open(shell::ListCodeProducts); }},
        {"Блюда", [this]() -> QWidget* { return open(shell::ListCodeDishes); }},
        {"Строка списания", writeOffLineWithBatch()},
        {"Создание меню на день", dayMenuChoice(db())},
        {"План-меню", [this]() -> QWidget* { return open(shell::ListCodePlanMenu); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        QWidget* w = c.open();
        ASSERT_NE(w, nullptr);
        QWidget* shown = w->window() == main ? w->parentWidget() : w;  // a list window with its frame
        const QStringList cut = test::textsThatDoNotFit(shown);
        EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
        shown->close();
    }
}

// A list window opens as wide as its columns need, as far as the document area reaches.
TEST_F(TextsFit, AListWindowOpensAsWideAsItsColumnsNeed) {
    frmSprav* w = open(shell::ListCodeProducts);
    ASSERT_NE(w, nullptr);
    const int area = main->mdiArea()->viewport()->width();
    EXPECT_GT(w->sizeHint().width(), 960);  // wider than a window opens without columns
    EXPECT_GE(w->parentWidget()->width(), std::min(area, w->sizeHint().width()));
}

}  // namespace
