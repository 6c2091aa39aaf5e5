// The printed warehouse documents and the day menu, read back from the saved workbooks.
#include "documents/print.h"

#include "documents/daymenuprint.h"
#include "documents/frmpfsch.h"
#include "documents/lines.h"
#include "platform/excel/printing.h"
#include "platform/files/folders.h"
#include "platform/settings/settings.h"
#include "registry.h"

#include "docfixture.h"
#include "support/savedbooks.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace doctest;
using documents::DocumentState;
using stocktest::day;

namespace {

// The tool bar's "Печать" button of a document editor.
QToolButton* printButton(documents::frmPFSch& w) {
    auto* button = qobject_cast<QToolButton*>(w.Toolbar1->widgetForAction(w.Toolbar1->findChild<QAction*>(QStringLiteral("keyPrint"))));
    if (!button) throw std::runtime_error("no print button");
    return button;
}

class DocumentPrint : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        files::setProgramFolder(dir.path());
        settings::setFilePath(dir.file(QStringLiteral("settings.ini")));
        ASSERT_TRUE(templates::writeAll(files::templatesFolder()).isEmpty());
        litre = s.unit(QStringLiteral("л"), 1000);
        store = s.store(QStringLiteral("Склад"));
        db().execute(QStringLiteral("UPDATE inf SET naim = ?1, famdir = 'Иванова', imdir = 'Петра', otchdir = NULL"),
                     {QStringLiteral("МБДОУ\r\n«Детский сад № 1»")});
    }
    void TearDown() override {
        files::setProgramFolder(QString());
        settings::setFilePath(QString());
        DocFixture::TearDown();
    }

    long long product(const QString& name, int rule = 3) {
        const long long p = s.product(name, litre);
        db().execute(QStringLiteral("UPDATE products SET rule_okr = ?1 WHERE id = ?2"), {rule, p});
        return p;
    }
    // Prints the stored document as the editor shows it, answering Yes to the question.
    QString print(int kind, long long id, const std::function<void(DocumentState&)>& edit = {}) {
        DocumentState state = documents::OpenDocument(db(), kind, id);
        const documents::LineModel lines = documents::LoadLines(db(), state);
        if (edit) edit(state);
        test::messages().clear();
        test::messages().answer(ui::Yes);
        return documents::printDocument(db(), kind, id, state, lines);
    }
    excel::Worksheet& read(const QString& path) {
        EXPECT_FALSE(path.isEmpty());
        excel::Workbook* book = app.openWorkbook(path);
        if (!book) throw std::runtime_error("unreadable printout");
        return *book->ActiveSheet();
    }
    double num(excel::Worksheet& s, int row, int column) { return s.value(row, column).toDouble(); }

    // A day menu by meals, costed at the planned price of its cards: breakfast "Блюдо 1" and "Блюдо 2",
    // dinner "Блюдо 3" and "Блюдо 4", each for five of "Ясли" (output 100 + n) and "Сад" (150 + n).
    long long fourDishMenu() {
        const long long menu = dayMenu(typeMenu(2), 2);
        const long long young = eaterType(QStringLiteral("Ясли")), old = eaterType(QStringLiteral("Сад"));
        const QStringList meals = {QStringLiteral("Завтрак"), QStringLiteral("Обед")};
        int dishNumber = 0;
        for (const QString& meal : meals) {
            const long long mealId = s.insert(QStringLiteral("INSERT INTO eating (ename) VALUES (?1)"), {meal});
            for (int d = 0; d < 2; ++d) {
                ++dishNumber;
                const long long card = s.insert(QStringLiteral("INSERT INTO card_recipes (cname, cost) VALUES (?1, ?2)"),
                                                {QStringLiteral("Блюдо %1").arg(dishNumber), 10 * dishNumber});
                const long long line = s.insert(
                    QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_day_menu, id_eating) VALUES (?1, ?2, ?3)"),
                    {card, menu, mealId});
                for (auto [type, grams] : {std::pair{young, 100}, std::pair{old, 150}}) {
                    s.insert(QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?1, ?2, ?3)"),
                             {card, type, grams + dishNumber});
                    s.insert(QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?1, ?2, 5)"),
                             {line, type});
                }
            }
        }
        return menu;
    }

    test::TempDir dir;
    excel::Application app;
    long long litre = 0, store = 0;
};

TEST_F(DocumentPrint, AReceiptGroupsAdjacentLinesAndWritesTotalsBelowItsRows) {
    const long long milk = product(QStringLiteral("Молоко")), bread = product(QStringLiteral("Хлеб пшеничный"), 1);
    const long long r = s.receipt(day(1), false, QStringLiteral("12/А"));
    s.batch(milk, litre, 1.234, r, store, day(20), 80);
    s.batch(milk, litre, 0.5, r, store, day(21), 80);
    s.batch(bread, litre, 2.3, r, store, day(21), 30);
    const long long supplier = s.insert(QStringLiteral("INSERT INTO supplier (sname) VALUES ('ООО Ромашка')"), {});
    db().execute(QStringLiteral("UPDATE receipt SET id_supplier = ?1 WHERE id = ?2"), {supplier, r});

    const QString path = print(documents::kReceiptKind, r);
    ASSERT_EQ(test::messages().shown.size(), 2u);
    EXPECT_EQ(test::messages().shown[0].text, QStringLiteral("Печатать документ прихода в Excel?"));
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("Документ Приход №12 А от 01.03.2024.xlsx"));
    EXPECT_EQ(test::messages().lastText(),
              QStringLiteral("Печатная форма документа выполнена и сохранена в файле \"Документ Приход №12 А от 01.03.2024.xlsx\"."));
    excel::Worksheet& s = read(path);
    EXPECT_EQ(s.text(10, 2), QStringLiteral("МБДОУ «Детский сад № 1»"));
    EXPECT_EQ(s.text(3, 30), QStringLiteral("Иванова П."));
    EXPECT_EQ(s.text(18, 21), QStringLiteral("12/А"));
    EXPECT_EQ(s.value(18, 31), QVariant(day(1)));
    EXPECT_EQ(s.text(20, 2), QStringLiteral("Поставщик: ООО Ромашка"));

    // Молоко: 1,234 rounded to two decimals and 0,5 in one row; Хлеб: 2,3 rounded up to whole units.
    EXPECT_EQ(s.text(26, 2), QStringLiteral("Молоко"));
    EXPECT_NEAR(num(s, 26, 34), 1.73, 1e-9);
    EXPECT_EQ(s.text(26, 19), QStringLiteral("л"));
    EXPECT_NEAR(num(s, 26, 42), 80, 1e-9);
    EXPECT_NEAR(num(s, 26, 46), 138.72, 1e-6);
    EXPECT_EQ(s.text(27, 2), QStringLiteral("Хлеб пшеничный"));
    EXPECT_NEAR(num(s, 27, 34), 3, 1e-9);
    EXPECT_NEAR(num(s, 27, 46), 69, 1e-6);
    for (int row : {28, 29}) {
        EXPECT_NEAR(num(s, row, 46), 207.72, 1e-6) << row;
        EXPECT_NEAR(num(s, row, 34), 4.73, 1e-9) << row;
    }
    EXPECT_EQ(s.text(28, 2), QStringLiteral("Итого"));
    EXPECT_EQ(s.text(36, 7), QStringLiteral("Двести семь тг. 72"));
    // One format and alignment for each kind of number, lines and totals alike.
    for (int row : {26, 27, 28}) {
        EXPECT_EQ(s.styleAt(row, 34).numberFormat, QStringLiteral("0.000")) << row;
        EXPECT_EQ(s.styleAt(row, 46).numberFormat, QStringLiteral("0.00")) << row;
        EXPECT_EQ(s.styleAt(row, 34).horizontalAlignment, excel::xlRight) << row;
    }
    EXPECT_TRUE(s.styleAt(26, 2).wrapText);
    EXPECT_EQ(s.mergeAt(26, 2)->right, 13);
    EXPECT_EQ(s.selection().top, 1);
}

TEST_F(DocumentPrint, QuantitiesOfDifferentUnitsHaveNoTotalAndEveryRowShowsItsProductsCode) {
    const long long milk = product(QStringLiteral("Молоко")), flour = product(QStringLiteral("Мука"));
    db().execute(QStringLiteral("UPDATE products SET schif = '007' WHERE id = ?1"), {milk});
    const long long kg = s.unit(QStringLiteral("кг"), 1000);
    const long long r = s.receipt(day(1), false, QStringLiteral("5"));
    s.batch(milk, litre, 20, r, store, day(20), 80);
    s.batch(flour, kg, 10.5, r, store, day(20), 40);
    excel::Worksheet& sheet = read(print(documents::kReceiptKind, r));
    EXPECT_EQ(sheet.value(26, 14), QVariant(QStringLiteral("007")));
    for (int row : {28, 29}) {
        EXPECT_TRUE(sheet.value(row, 34).isNull()) << row;  // 20 л and 10,5 кг do not add up
        EXPECT_NEAR(num(sheet, row, 46), 2020, 1e-6) << row;
    }
}

TEST_F(DocumentPrint, AWriteOffPrintsItsStoredLinesGroupedByProductPriceAndReason) {
    const long long milk = product(QStringLiteral("Молоко"));
    const long long r = s.receipt(day(1), true);
    const long long b1 = s.batch(milk, litre, 5, r, store, day(20), 80), b2 = s.batch(milk, litre, 5, r, store, day(20), 80);
    const long long w = s.writeOffDoc(day(5), false);
    db().execute(QStringLiteral("UPDATE spisanie SET \"№docum\" = '3' WHERE id = ?1"), {w});
    for (auto [batch, q] : {std::pair{b1, 1.5}, std::pair{b2, 0.25}})
        db().execute(QStringLiteral("INSERT INTO spisanie_point (id_spisanie, id_storage, quantity, why) VALUES (?1, ?2, ?3, 'Порча')"),
                     {w, batch, q});

    // The number edited and not yet stored: the lines are still found by the document's key.
    excel::Worksheet& s = read(print(documents::kWriteOffKind, w, [](DocumentState& st) { st.Fields[0].text = "3/1"; }));
    EXPECT_EQ(s.text(18, 21), QStringLiteral("3/1"));
    EXPECT_EQ(s.text(34, 2), QStringLiteral("Молоко"));
    EXPECT_NEAR(num(s, 34, 30), 1.75, 1e-9);
    EXPECT_EQ(s.text(34, 34), QStringLiteral("Порча"));
    EXPECT_NEAR(num(s, 34, 46), 140, 1e-6);
    EXPECT_EQ(s.styleAt(34, 30).numberFormat, QStringLiteral("0.000"));
    for (int row : {35, 36}) {
        EXPECT_NEAR(num(s, row, 46), 140, 1e-6) << row;
        EXPECT_NEAR(num(s, row, 34), 1.75, 1e-9) << row;  // one unit: the quantities add up
    }
    EXPECT_EQ(s.text(39, 18), QStringLiteral("140 тг."));
    EXPECT_EQ(s.text(39, 29), QStringLiteral("Сто сорок тг. 00"));
}

TEST_F(DocumentPrint, RefusalsQuestionsAndFileNames) {
    // An empty document is refused before any question.
    const long long empty = s.receipt(day(1), false, QStringLiteral("1"));
    EXPECT_TRUE(print(documents::kReceiptKind, empty).isEmpty());
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(test::messages().lastText(), documents::kEmptyDocumentPrintText);

    const long long milk = product(QStringLiteral("Молоко"));
    const long long r = s.receipt(day(1), false, QStringLiteral("7"));
    s.batch(milk, litre, 1, r, store, day(20), 80);
    // The same document again is saved beside the first.
    const QString first = print(documents::kReceiptKind, r), second = print(documents::kReceiptKind, r);
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("Документ Приход №7 от 01.03.2024 (1).xlsx"));
    EXPECT_NE(first, second);

    // Without its template the printout asks, and "Да" prints the same cells into an empty sheet.
    QFile::remove(excel::templatePath(QStringLiteral("Документ Приход")));
    DocumentState state = documents::OpenDocument(db(), documents::kReceiptKind, r);
    const documents::LineModel lines = documents::LoadLines(db(), state);
    test::messages().clear();
    for (int a : {ui::Yes, ui::Yes}) test::messages().answer(a);
    excel::Worksheet& bare = read(documents::printDocument(db(), documents::kReceiptKind, r, state, lines));
    EXPECT_EQ(test::messages().shown[1].text,
              QStringLiteral("Шаблон документа не найден! Он должен находиться в файле \"Документ Приход.xlsx\" в папке "
                             "\"Шаблоны\". Выполнить печать без шаблона?"));
    EXPECT_EQ(test::messages().shown[1].defaultButton, ui::DefaultButton2);
    EXPECT_EQ(bare.text(26, 2), QStringLiteral("Молоко"));
    test::messages().clear();
    test::messages().answer(ui::Yes);
    test::messages().answer(ui::No);
    EXPECT_TRUE(documents::printDocument(db(), documents::kReceiptKind, r, state, lines).isEmpty());

    // The base name: "/" and what a file name does not allow become blanks; a long one is cut.
    EXPECT_EQ(documents::printoutBaseName(QStringLiteral("Документ Заказ"), QStringLiteral("5/2:б"), day(3)),
              QStringLiteral("Документ Заказ №5 2 б от 03.03.2024"));
    const QString cut = documents::printoutBaseName(QStringLiteral("Документ Заказ"), QString(300, QChar(u'Ж')), day(3));
    EXPECT_LE(cut.toUtf8().size() + QByteArray(" (99).xlsx").size(), 255);
    EXPECT_TRUE(cut.startsWith(QStringLiteral("Документ Заказ №ЖЖЖ")));
}

TEST_F(DocumentPrint, ADayMenuPrintsItsDishesByMealWithOutputsAndCosts) {
    const long long menu = fourDishMenu();
    DocumentState state = documents::OpenDocument(db(), documents::kDayMenuKind, menu);
    const documents::LineModel lines = documents::LoadLines(db(), state);
    ASSERT_EQ(lines.rows.size(), 8u);

    test::messages().clear();
    test::messages().answer(ui::Yes);  // with costing
    excel::Worksheet& s = read(documents::printDocument(db(), documents::kDayMenuKind, menu, state, lines));
    EXPECT_EQ(s.Name(), QStringLiteral("Меню на день"));
    EXPECT_EQ(s.text(1, 1), QStringLiteral("Меню на день №1 от 01.03.2024"));
    EXPECT_EQ(s.text(3, 2), QStringLiteral("Ясли"));
    EXPECT_EQ(s.text(3, 4), QStringLiteral("Сад"));
    const int rows[] = {6, 7, 9, 10};
    EXPECT_EQ(s.text(5, 1), QStringLiteral("Завтрак"));
    EXPECT_EQ(s.text(8, 1), QStringLiteral("Обед"));
    for (int d = 0; d < 4; ++d) {
        const int row = rows[d];
        EXPECT_EQ(s.text(row, 1), QStringLiteral("Блюдо %1").arg(d + 1)) << row;
        EXPECT_EQ(s.text(row, 2), QString::number(101 + d)) << row;
        EXPECT_EQ(s.text(row, 4), QString::number(151 + d)) << row;
    }
    // The cost column is the editor's cost of a portion.
    const int costColumn = int(state.ColumnFields.indexOf(QStringLiteral("sum")));
    for (const documents::LineRow& line : lines.rows) {
        const int dish = line.cells[4].mid(6).toInt();
        const int column = line.cells[1] == QStringLiteral("Ясли") ? 3 : 5;
        EXPECT_NEAR(num(s, rows[dish - 1], column), QString(line.cells[costColumn]).replace(',', '.').toDouble(), 1e-9) << dish;
    }

    test::messages().clear();
    test::messages().answer(ui::No);  // without costing
    excel::Worksheet& plain = read(documents::printDocument(db(), documents::kDayMenuKind, menu, state, lines));
    EXPECT_EQ(plain.text(3, 3), QStringLiteral("Сад"));
    EXPECT_EQ(plain.text(6, 3), QStringLiteral("151"));
    EXPECT_EQ(plain.text(11, 1), QString());  // no total without costing

    // A line of no known meal is printed under its own group, after the meals.
    db().execute(QStringLiteral("UPDATE day_menu_point SET id_eating = NULL WHERE id = "
                                "(SELECT min(id) FROM day_menu_point WHERE id_day_menu = ?1)"),
                 {menu});
    DocumentState regrouped = documents::OpenDocument(db(), documents::kDayMenuKind, menu);
    const documents::LineModel moved = documents::LoadLines(db(), regrouped);
    test::messages().clear();
    test::messages().answer(ui::No);
    excel::Worksheet& own = read(documents::printDocument(db(), documents::kDayMenuKind, menu, regrouped, moved));
    const QStringList column = {QStringLiteral("Завтрак"), QStringLiteral("Блюдо 2"), QStringLiteral("Обед"), QStringLiteral("Блюдо 3"),
                                QStringLiteral("Блюдо 4"), QStringLiteral("Без приема пищи"), QStringLiteral("Блюдо 1")};
    for (int k = 0; k < column.size(); ++k) EXPECT_EQ(own.text(5 + k, 1), column[k]) << 5 + k;
}

TEST_F(DocumentPrint, TheEditorsPrintButtonPrintsWhatItsFieldsShow) {
    const long long milk = product(QStringLiteral("Молоко"));
    const long long r = s.receipt(day(1), false, QStringLiteral("7"));
    s.batch(milk, litre, 1, r, store, day(20), 80);
    documents::frmPFSch w(documents::kReceiptKind, r, false);
    ASSERT_TRUE(w.loaded());
    qobject_cast<QLineEdit*>(w.FieldControl(0))->setText(QStringLiteral("7-бис"));
    test::messages().clear();
    test::messages().answer(ui::Yes);
    w.bPrint->click();
    EXPECT_TRUE(QFileInfo::exists(QDir(files::documentsFolder()).filePath(QStringLiteral("Документ Приход №7-бис от 01.03.2024.xlsx"))));

    const long long norm = s.insert(QStringLiteral("INSERT INTO norms (gname, norm) VALUES ('Молочные', 1)"), {});
    documents::frmPFSch norms(documents::kNormsKind, norm, false);
    test::messages().clear();
    norms.bPrint_Click();
    EXPECT_TRUE(test::messages().shown.empty());
}

// The day menu's tool-bar "Печать" asks one Yes/No question and prints the menu with its costing;
// its drop-down items run nothing; the editor's own print command keeps the question of the menu
// for parents.
TEST_F(DocumentPrint, TheDayMenusToolBarPrintAsksWhetherToPrintTheMenu) {
    const long long menu = fourDishMenu();
    documents::frmPFSch w(documents::kDayMenuKind, menu, false);
    ASSERT_TRUE(w.loaded());
    QAction* print = w.Toolbar1->findChild<QAction*>(QStringLiteral("keyPrint"));
    ASSERT_NE(print, nullptr);
    const QMenu* dropDown = printButton(w)->menu();
    ASSERT_NE(dropDown, nullptr);
    QStringList items;
    for (const QAction* a : dropDown->actions()) items << a->objectName() + QLatin1Char(' ') + a->text();
    EXPECT_EQ(items, QStringList({QStringLiteral("keyMenu Меню"), QStringLiteral("keyMenuTreb Меню-требование")}));
    test::messages().clear();
    for (QAction* a : dropDown->actions()) a->trigger();
    EXPECT_TRUE(test::messages().shown.empty());

    test::messages().answer(ui::No);
    print->trigger();
    ASSERT_EQ(test::messages().shown.size(), 1u);
    const ui::Message& question = test::messages().shown.front();
    EXPECT_EQ(question.text, QStringLiteral("Печатать меню в Excel?"));
    EXPECT_EQ(question.buttons, ui::YesNo);
    EXPECT_EQ(question.icon, ui::Question);
    EXPECT_TRUE(test::savedWorkbooks().isEmpty());

    test::messages().clear();
    test::messages().answer(ui::Yes);
    print->trigger();
    const QStringList saved = test::savedWorkbooks();
    ASSERT_EQ(saved.size(), 1);
    excel::Worksheet& sheet = read(saved.front());
    EXPECT_EQ(sheet.text(1, 1), QStringLiteral("Меню на день №1 от 01.03.2024"));
    EXPECT_EQ(sheet.text(6, 1), QStringLiteral("Блюдо 1"));
    EXPECT_TRUE(sheet.text(4, 3).startsWith(QStringLiteral("Цена порции")));

    test::messages().clear();
    test::messages().answer(ui::Cancel);
    w.bPrint_Click();
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_TRUE(test::messages().lastText().startsWith(QStringLiteral("Печатать меню для родителей в Excel?")));
    EXPECT_EQ(test::messages().shown.front().buttons, ui::YesNoCancel);

    // A day menu without dishes is refused before the question.
    documents::frmPFSch empty(documents::kDayMenuKind, dayMenu(typeMenu(2), 2), false);
    test::messages().clear();
    empty.Toolbar1->findChild<QAction*>(QStringLiteral("keyPrint"))->trigger();
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(test::messages().lastText(), documents::kEmptyDocumentPrintText);
}

// Presses the tool bar's "Печать" as the user reaches it at the editor's present width: the
// button where the bar shows it, else the entry of the bar's overflow menu "»".
void pressPrint(documents::frmPFSch& w) {
    QToolButton* button = printButton(w);
    if (button->isVisible()) {
        // The button's own part, left of its drop-down arrow.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
        return;
    }
    auto* overflow = w.Toolbar1->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_TRUE(overflow && overflow->isVisible() && overflow->menu());
    QMenu* menu = overflow->menu();
    QMetaObject::invokeMethod(menu, "aboutToShow");  // the bar fills the menu as it opens
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("Печать")) {
            EXPECT_EQ(a->menu(), nullptr) << "a submenu runs no command";
            return a->trigger();
        }
    FAIL() << "no Печать in the overflow menu";
}

// At the width the editor opens with on screens 1280 and 1600 pixels wide, and on this test's own
// screen, the bar shows "Печать" whole and pressing it asks the question; at any width too narrow
// for the bar, the overflow's entry asks it as well.
TEST_F(DocumentPrint, TheDayMenusPrintButtonRunsAtTheWidthTheEditorOpensWith) {
    const long long menu = fourDishMenu();
    db().execute(QStringLiteral("UPDATE card_recipes SET cname = cname || ' запечённое с сыром и зеленью на пару'"));
    documents::frmPFSch w(documents::kDayMenuKind, menu, false);
    ASSERT_TRUE(w.loaded());
    w.show();
    QList<int> widths{w.width()};
    for (int screenWidth : {1280, 1600}) widths << w.openingSize(QRect(0, 0, screenWidth, 1000)).width();
    for (int width : widths) {
        w.resize(width, w.height());
        QCoreApplication::processEvents();
        const QToolButton* button = printButton(w);
        EXPECT_TRUE(button->isVisible()) << width;
        EXPECT_LE(button->geometry().right(), w.Toolbar1->contentsRect().right()) << width;
        test::messages().clear();
        test::messages().answer(ui::No);
        pressPrint(w);
        EXPECT_EQ(test::messages().lastText(), QStringLiteral("Печатать меню в Excel?")) << width;
    }
    // Narrower than the bar: the button goes into the overflow, whose entry runs the command itself.
    w.setMinimumWidth(0);
    w.resize(printButton(w)->width() * 3, w.height());
    QCoreApplication::processEvents();
    ASSERT_FALSE(printButton(w)->isVisible());
    test::messages().clear();
    test::messages().answer(ui::No);
    pressPrint(w);
    EXPECT_EQ(test::messages().lastText(), QStringLiteral("Печатать меню в Excel?"));
}

// The document forms fit an A4 page in portrait at full size: the columns are narrower than the
// page within its margins (7 pixels a character and 5 of padding, 96 pixels an inch).
TEST_F(DocumentPrint, TheFormsFitAnA4PageInPortrait) {
    for (const char* name : {"Документ Приход", "Документ Расход", "Документ Списание", "Документ Заказ"}) {
        excel::Application a;
        a.addWorkbook(excel::templatePath(QString::fromUtf8(name)));
        excel::Worksheet& s = *a.ActiveSheet();
        double pixels = 0;
        for (int c = 1; c <= 49; ++c) {
            const double w = s.Columns(c).ColumnWidth();
            pixels += w < 1 ? std::trunc(w * 12 + 0.5) : std::trunc(w * 7 + 5 + 0.5);
        }
        const excel::PageSetup& p = s.pageSetup();
        EXPECT_EQ(p.orientation, excel::xlPortrait) << name;
        EXPECT_LE(pixels, (8.27 - p.leftMargin - p.rightMargin) * 96) << name;
    }
}

// The printed receipt passes LibreOffice: it converts to PDF. Skipped without LibreOffice.
class LibreOffice : public DocumentPrint {};

// The documents as LibreOffice prints them: a one-line write-off and a receipt of 13 lines, one
// of them named in 120 characters, each on one page with its names whole, no "###" and its total
// the sum of its lines. Skipped without LibreOffice.
TEST_F(LibreOffice, DocumentsPrintOnOnePageWithTheirNamesWhole) {
    QString why;
    const QString program = test::libreOfficeProgram(&why);
    if (program.isEmpty()) GTEST_SKIP() << why.toStdString();
    const QString longName = QStringLiteral(
        "Молоко питьевое ультрапастеризованное с массовой долей жира три и две десятых процента, обогащенное витаминами А и Д3");
    const long long r = s.receipt(day(1), false, QStringLiteral("7"));
    for (int i = 0; i < 13; ++i)
        s.batch(product(i == 0 ? longName : QStringLiteral("Продукт %1").arg(i)), litre, 1.5 + i, r, store, day(20), 10);
    const long long w = s.writeOffDoc(day(5), false);
    db().execute(QStringLiteral("INSERT INTO spisanie_point (id_spisanie, id_storage, quantity, why) "
                                "SELECT ?1, id, 0.5, 'Порча' FROM storage ORDER BY id LIMIT 1"),
                 {w});
    const struct {
        const char* what;
        int kind;
        long long id;
        QString total;  // the sum of the lines as printed, in the reader's decimal separator
    } cases[] = {
        {"receipt of 13 lines", documents::kReceiptKind, r, QStringLiteral("975[.,]00")},
        {"write-off of 1 line", documents::kWriteOffKind, w, QStringLiteral("\\b5[.,]00")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = print(c.kind, c.id);
        ASSERT_FALSE(path.isEmpty());
        const test::RenderedPdf pdf = test::renderPdf(program, path, dir.file(QString::number(c.kind)));
        ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
        EXPECT_EQ(pdf.pages, 1);
        EXPECT_FALSE(pdf.anyHashes());
        EXPECT_TRUE(pdf.showsWhole(longName));
        EXPECT_TRUE(pdf.text().contains(QRegularExpression(c.total))) << pdf.text().toStdString();
    }
}

}  // namespace
