// The windows show their texts whole on a desktop of 1600 × 1000: every title, label, button,
// frame caption and combo entry as wide as its text, every list column as wide as its caption's
// longest word, a list window as wide as its columns need, and a document window as large as its
// lines need. The windows are shown as the program shows them, their texts fitted on showing.
#include "autoorder/autoorder.h"
#include "cards/frmsprav2.h"
#include "documents/frmpfsch.h"
#include "documents/layouts.h"
#include "listwindow/frmdaymenu.h"
#include "listwindow/windowfixture.h"
#include "newdatabase/cardimportdialog.h"
#include "planmenu/planprint.h"
#include "platform/ui/textfit.h"
#include "printouts/haccp.h"
#include "recordeditor/frmsd1.h"
#include "reports/runner.h"
#include "requirement/printsettingsdialog.h"
#include "support/textsfit.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMdiArea>
#include <QScreen>
#include <QScrollBar>
#include <QMdiSubWindow>
#include <QTreeWidget>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

using namespace listwindow;

class TextsFit : public ListWindowFixture {
protected:
    static void SetUpTestSuite() { ui::installTextFitting(); }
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

// A product rounded to thousandths, the longest of the rounding rules, in its editor.
std::function<QWidget*()> roundedToThousandths(dao::Database& db) {
    return [&db] {
        db.execute("UPDATE products SET rule_okr = 4");
        return editor(shell::ListCodeProducts, db.scalar("SELECT min(id) FROM products").toLongLong())();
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

// A document of the fixture in its editor.
std::function<QWidget*()> document(int kind) {
    return dialog<documents::frmPFSch>([kind] { return new documents::frmPFSch(kind, 1, false); });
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
        {"Приход", document(documents::kReceiptKind)},
        {"Меню на день", document(documents::kDayMenuKind)},
        {"Строка прихода", editor(shell::ListCodeReceipt)},
        {"Технологическая карта", dialog<cards::FrmSprav2>([] { return new cards::FrmSprav2({.CardId = 1}); })},
        {"Продукт", roundedToThousandths(db())},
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

// The parameter dialogs of commands, shown as the command shows them, under the longest titles and
// captions the commands give them, their titles measured as a window manager draws them, their
// frames and buttons clear of the window's edges; each is cancelled once checked.
TEST_F(TextsFit, EveryParameterDialogShowsItsTextsWhole) {
    struct Case {
        const char* window;
        std::function<void()> run;
    };
    const auto report = [](shell::Report r, std::optional<bool> argument = std::nullopt) {
        return [r, argument] { reports::RunReport(r, argument); };
    };
    const Case cases[] = {
        {"Ведомость учета остатков продуктов и товаров на складе", report(shell::Report::StockRegister)},
        {"Оборотно-сальдовая ведомость (ОКУД 0504035)", report(shell::Report::TurnoverOkud)},
        {"Журнал бракеража готовой пищевой (кулинарной) продукции", report(shell::Report::RejectionFinished)},
        {"Накопительная ведомость расхода продуктов нарастающим итогом", report(shell::Report::CumulativeRunning)},
        {"Накопительная ведомость расхода продуктов", report(shell::Report::Cumulative, true)},
        {"Химический состав (брутто)", report(shell::Report::ChemistryBrutto)},
        {"Анализ отклонения фактической себестоимости детодня от плана", report(shell::Report::CostDeviation)},
        {"Дата стоимости план-меню", [this] { planmenu::ПланМенюПоШаблону(db(), 1, {}, false); }},
        {"Параметры автозаказа", [] { autoorder::ShowAutoOrderParameters(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        QStringList cut, atTheEdges;
        bool shown = false;
        test::onNextDialog([&](QDialog& d) {
            d.show();
            shown = true;
            cut = test::textsThatDoNotFit(&d);
            atTheEdges = test::controlsAtTheEdges(&d);
            d.hide();
            return int(QDialog::Rejected);
        });
        c.run();
        test::clearDialogs();
        EXPECT_TRUE(shown) << test::messages().lastText().toStdString();
        EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
        EXPECT_TRUE(atTheEdges.isEmpty()) << atTheEdges.join('\n').toStdString();
    }
}

// A document window opens as large as its lines need: every column side by side with its caption
// and cells whole, within the screen.
TEST_F(TextsFit, ADocumentWindowOpensAsLargeAsItsLinesNeed) {
    db().execute("UPDATE card_recipes SET cname = 'Суп картофельный с крупой и зеленью на курином бульоне'");
    auto editor = std::make_unique<documents::frmPFSch>(documents::kDayMenuKind, 1, false);
    editor->show();
    QTreeWidget* lines = editor->findChild<QTreeWidget*>();
    ASSERT_NE(lines, nullptr);
    int columns = 0;
    for (int c = 0; c < lines->columnCount(); ++c)
        if (!lines->isColumnHidden(c)) columns += lines->columnWidth(c);
    // As wide as the screen lets it, or its columns side by side without scrolling.
    const QRect screen = editor->screen()->availableGeometry();
    EXPECT_TRUE(editor->width() >= screen.width() || lines->viewport()->width() >= columns)
        << editor->width() << " " << lines->viewport()->width() << " " << columns;
    EXPECT_LE(editor->width(), screen.width());
    EXPECT_LE(editor->height(), screen.height());
    EXPECT_TRUE(test::textsThatDoNotFit(editor.get()).isEmpty()) << test::textsThatDoNotFit(editor.get()).join('\n').toStdString();
}

// The width the shown columns of a window's lists leave unused.
int spareRoom(const frmSprav* w) {
    int spare = 0;
    for (const QTreeWidget* list : w->findChildren<QTreeWidget*>()) {
        if (!list->isVisible()) continue;
        int columns = 0;
        for (int c = 0; c < list->columnCount(); ++c)
            if (!list->isColumnHidden(c)) columns += list->columnWidth(c);
        spare += std::max(0, list->viewport()->width() - columns);
    }
    return spare;
}

// Where the window has room, a list's columns are as wide as their cells: long names of dishes,
// products, cards and menu types show whole in their lists and journals, each caption beside its
// sort arrow. The products and the technological cards have more columns than a 1600-px screen
// holds: there a name may be cut only where the columns take the list's whole width.
TEST_F(TextsFit, ListsShowTheirCellsWholeWhereTheWindowHasRoom) {
    db().execute("UPDATE card_recipes SET cname = 'Суп картофельный с крупой и зеленью на курином бульоне'");
    db().execute("UPDATE type_menu SET tname = 'Основное меню (осенне-зимний период)'");
    db().execute("UPDATE products SET pname = 'Кофейный напиток злаковый растворимый', rule_okr = 4");
    struct Case {
        int code;
        int screenWidth;
        bool wholeAtThatWidth;
    };
    constexpr int kWideScreen = 2560;
    const Case cases[] = {
        {shell::ListCodeDishes, 1600, true},   {shell::ListCodeTypeMenu, 1600, true},     {shell::ListCodeStorage, 1600, true},
        {shell::ListCodeReceipt, 1600, true},  {shell::ListCodeDayMenu, 1600, true},      {shell::ListCodeProducts, 1600, false},
        {shell::ListCodeTechCards, 1600, false}, {shell::ListCodeProducts, kWideScreen, true}, {shell::ListCodeTechCards, kWideScreen, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " at " << c.screenWidth);
        main->resize(c.screenWidth, 1000);
        frmSprav* w = open(c.code);
        ASSERT_NE(w, nullptr);
        w->parentWidget()->showMaximized();
        QApplication::processEvents();
        const QStringList cut = test::textsThatDoNotFit(w);
        if (c.wholeAtThatWidth) {
            EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
        } else if (!cut.isEmpty()) {
            EXPECT_LE(spareRoom(w), 1) << cut.join('\n').toStdString();
        }
        w->parentWidget()->close();
    }
}

// A list longer than its window shares out the room beside its vertical scroll bar: its columns
// never run under the bar, and no horizontal bar appears.
TEST_F(TextsFit, ALongListsColumnsStayBesideItsScrollBar) {
    db().execute("UPDATE products SET pname = 'Кофейный напиток злаковый растворимый', rule_okr = 4");
    db().execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                 "INSERT INTO products (PNAME, id_ed_izmer, id_product_group) SELECT 'Продукт ' || i, 1, 1 FROM n");
    for (int screenWidth : {1600, 2560}) {
        SCOPED_TRACE(screenWidth);
        main->resize(screenWidth, 1000);
        frmSprav* w = open(shell::ListCodeProducts);
        ASSERT_NE(w, nullptr);
        w->parentWidget()->showMaximized();
        QApplication::processEvents();
        const QTreeWidget* list = w->findChild<QTreeWidget*>();
        ASSERT_TRUE(list && list->isVisible());
        EXPECT_TRUE(list->verticalScrollBar()->isVisible());
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
        w->parentWidget()->close();
        QApplication::processEvents();  // the closed window goes before the next opens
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
