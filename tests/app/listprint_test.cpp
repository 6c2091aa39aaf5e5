/*
 * Presses the print button and print menu keys of list windows and checks what comes out: a
 * printout command noted as text, a message, or a saved workbook. The fixture installs the list
 * printing, then puts a recorder in place of the list commands, so a command that would print
 * leaves one line in the shared log instead. Printouts that don't pass through those commands run
 * for real, and their tests read the workbook, or the job built for it, back. Answers to questions
 * and dialogs have to be queued before the click, because the click asks them before it returns.
 */
#include "printouts/tablesheet.h"
#include "app/listprint.h"

#include "listwindow/dispatch.h"
#include "listwindow/windowfixture.h"
#include "platform/files/folders.h"
#include "platform/ui/status.h"
#include "shell/frminput.h"
#include "shell/mainmenu.h"
#include "shell/unavailable.h"
#include "registry.h"
#include "support/savedbooks.h"
#include "support/testsupport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace listwindow;

// Records which printout each command started.
struct RecordingCommands : ListCommands {
    // Borrowed from the fixture, which must drop the recorder before its log goes.
    QStringList* log;
    explicit RecordingCommands(QStringList* l) : log(l) {}
    void PrintVitaminJournal(frmSprav&) override { *log << "журнал витаминизации"; }
    // Kind 0 is logged bare and other kinds with their number, so 3 gives "техкарты 3" and a test
    // can tell which kind a window asked for.
    void БлюдаСанПин(frmSprav&, int printKind) override {
        *log << (printKind == 0 ? QString("техкарты") : QString("техкарты %1").arg(printKind));
    }
    void ПланМенюСанпин(frmSprav&, long long id) override { *log << QString("по блюдам %1").arg(id); }
    void ПланМенюСанпинПродукт(frmSprav&, long long id) override { *log << QString("по продуктам %1").arg(id); }
    // No test here expects this line, so a window that took this route would fail its log
    // comparison: type 8 by products would read "план-меню 8 1".
    void ПланМеню(frmSprav&, long long id, bool byProducts) override { *log << QString("план-меню %1 %2").arg(id).arg(byProducts); }
};

class ListPrintCommandTest : public ListWindowFixture {
protected:
    // The recorder goes in after the installation, so it is the one the windows find. Messages are
    // cleared once the main window is open, which leaves each test only its own.
    void SetUp() override {
        openMainWindow();
        app::InstallListPrint();
        SetListCommands(std::make_unique<RecordingCommands>(&log));
        test::messages().clear();
        fresh.db().execute("DELETE FROM type_menu");
        // Both the ids and the first letters put type 7 before type 8, so index 1 of the type box
        // means type 8 whichever of the two the box is sorted by.
        fresh.db().execute("INSERT INTO type_menu (id, tname, status, sezon) VALUES (7, 'А по категориям', 1, 0), "
                           "(8, 'Б по приемам', 2, 0)");
        fresh.db().execute("DELETE FROM days");
        fresh.db().execute("INSERT INTO days (id, id_type_menu, dname) VALUES (1, 7, 'День 1'), (2, 8, 'День 1')");
        fresh.db().execute("DELETE FROM ed_izmer");
        // The reference book test counts these three rows and expects 1000 in the first one, which
        // holds for "кг" in order of id or of name.
        fresh.db().execute("INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'кг', 1000), (2, 'л', 1000), (3, 'шт', 1)");
    }
    // The recorder is released before the base class closes down, while the log it points to still
    // exists.
    void TearDown() override {
        SetListCommands(nullptr);
        ListWindowFixture::TearDown();
    }
    QString notAvailable() const { return shell::NotAvailableText(); }
    QStringList log;
};

// Each case fills either the started commands or the message and leaves the other empty, so a
// window that both prints and complains fails. The vitamin report expects an empty log: with no
// rows it stops at the empty-book text without reaching PrintVitaminJournal.
TEST_F(ListPrintCommandTest, KindsWithAPrintoutOfTheirOwnHandOverOrSaySo) {
    int searchClosed = 0;
    Services().closeSharedRecordEditor = [&] { ++searchClosed; };
    const struct {
        int kind;
        QStringList started;
        QString message;
        bool closesSearch;
    } cases[] = {
        {shell::ListCodeMenuReqJournal, {}, app::kMenuRequirementPrintText, false},
        {shell::ListCodeOutputs, {}, app::kOutputsPrintText, true},
        {shell::ListCodeDishes, {"техкарты"}, {}, true},
        {shell::ListCodeRecipes, {"техкарты"}, {}, true},
        {shell::ListCodeNorms, {}, printouts::kEmptyTableText, true},
        {shell::ListCodeVitaminReport, {}, printouts::kEmptyBookText, true},
    };
    for (const auto& c : cases) {
        log.clear();
        test::messages().clear();
        // Zeroed before the window opens, so a closing caused by the opening would count too and
        // break the expected 0 or 1.
        searchClosed = 0;
        frmSprav* w = open(c.kind);
        ASSERT_NE(w, nullptr) << c.kind;
        w->bPrint_Click();
        EXPECT_EQ(log, c.started) << c.kind;
        EXPECT_EQ(test::messages().lastText(), c.message) << c.kind;
        EXPECT_EQ(searchClosed, c.closesSearch ? 1 : 0) << c.kind;
        shell::closeChildWindow(w);
    }
}

TEST_F(ListPrintCommandTest, ThePlanMenuAsksAndHandsTheMenuTypeOver) {
    frmSprav* w = open(shell::ListCodePlanMenu);
    w->Cm1->setCurrentIndex(1);
    // "Нет" chooses the printout by products; the id that follows in the log is that of the type
    // in the box, 8, not its index 1.
    test::messages().answer(ui::No);
    w->bPrint_Click();
    EXPECT_EQ(log, QStringList{"по продуктам 8"});
}

// The stock list asks which register to print, "Нет" by default: "Да" prints the goods journal of
// the selected products of the chosen store, "Нет" the balances of that store at the list's date.
TEST_F(ListPrintCommandTest, TheStockListPrintsTheJournalOfItsSelectionOrItsBalances) {
    auto& db = fresh.db();
    db.execute("INSERT INTO STORAGES (IDSS, name) VALUES (5, 'Основной'), (6, 'Второй')");
    db.execute("INSERT INTO products (id, pname, id_ed_izmer, rule_okr) VALUES (11, 'Морковь', 1, 3), (12, 'Картофель', 1, 3), "
               "(13, 'Свекла', 1, 3)");
    // The receipt's date lies before the list's date, 1 March, and inside the journal's period, 1
    // February to 31 March, so the same goods can appear in both registers.
    db.execute("INSERT INTO receipt (id, \"№docum\", rdate, status) VALUES (1, '1', '2024-02-20', -1)");
    // Store 5 holds carrots and potatoes and store 6 only beetroot, so the list must show two
    // rows, and beetroot in a printout means the store was ignored.
    db.execute("INSERT INTO storage (id_product, id_ed_izmer, quantity, id_receipt, IDSS, cost, status) VALUES "
               "(11, 1, 10, 1, 5, 50, 0), (12, 1, 20, 1, 5, 30, 0), (13, 1, 7, 1, 6, 40, 0)");
    frmSprav* w = open(shell::ListCodeStorage);
    ASSERT_NE(w, nullptr);
    w->Cm1->setCurrentIndex(w->Cm1->findData(5));
    w->DTPicker2->setDate(QDate(2024, 3, 1));
    w->ref();
    ASSERT_EQ(w->Спр->topLevelItemCount(), 2);
    w->Спр->clearSelection();
    for (int i = 0; i < w->Спр->topLevelItemCount(); ++i)
        if (w->Спр->topLevelItem(i)->text(1).contains("Морковь")) w->Спр->topLevelItem(i)->setSelected(true);

    // Only carrots are selected. The balances must still list potatoes, as they take the whole
    // store, while the journal must leave them out. Cancel expects no workbook at all.
    const struct {
        int answer;
        QStringList shown, hidden;
    } cases[] = {
        {ui::No, {"Морковь", "Картофель"}, {"Свекла"}},
        {ui::Yes, {"Морковь"}, {"Картофель", "Свекла"}},
        {ui::Cancel, {}, {}},
    };
    for (const auto& c : cases) {
        // Books of the previous case would otherwise be counted in this one, where exactly one or
        // none is expected.
        test::removeSavedWorkbooks();
        test::messages().clear();
        test::messages().answer(c.answer);
        QString asked;
        // The period dialog belongs to the journal alone. Its title is kept so that an empty
        // string afterwards proves it never opened for "Нет" or Cancel.
        test::onNextDialog([&](QDialog& d) {
            auto& input = static_cast<shell::frmInput&>(d);
            asked = d.windowTitle();
            input.DT1->setDate(QDate(2024, 2, 1));
            input.DT2->setDate(QDate(2024, 3, 31));
            input.bPrint->click();
            return input.result();
        });
        w->bPrint_Click();
        // After "Нет" or Cancel the handler is still waiting. Left there, it could answer a later
        // dialog through references to this pass's variables, which are gone by then.
        test::clearDialogs();
        ASSERT_FALSE(test::messages().shown.empty()) << c.answer;
        // The first message is the question; printing may add others after it, so the last one
        // would not do.
        const ui::Message& question = test::messages().shown.front();
        EXPECT_EQ(question.text, app::kStockPrintText);
        EXPECT_EQ(question.buttons, ui::YesNoCancel);
        EXPECT_EQ(question.icon, ui::Question);
        EXPECT_EQ(question.defaultButton, ui::DefaultButton2);
        EXPECT_EQ(asked.isEmpty(), c.answer != ui::Yes) << asked.toStdString();
        QStringList books;
        // Reading every sheet makes the hidden names a check on the whole workbook, not just on
        // its active sheet.
        for (const QString& path : test::savedWorkbooks()) books << test::workbookText(path, /*everySheet*/ true);
        // This has to stop the test on a mismatch, since the loops below call first() on the list.
        // For Cancel both name lists are empty and the loops don't run.
        ASSERT_EQ(books.size(), c.shown.isEmpty() ? 0 : 1) << c.answer;
        for (const QString& name : c.shown) EXPECT_TRUE(books.first().contains(name)) << c.answer << name.toStdString();
        for (const QString& name : c.hidden) EXPECT_FALSE(books.first().contains(name)) << c.answer << name.toStdString();
    }
}

TEST_F(ListPrintCommandTest, ThePrintMenuStartsItsPrintoutsByKey) {
    frmSprav* plan = open(shell::ListCodePlanMenu);
    plan->Cm1->setCurrentIndex(1);
    // No answer is queued: the key itself decides between dishes and products, where the print
    // button asks. From this window the cards are started with kind 3.
    for (const char* key : {"keyPlan", "keypl", "keyCard"}) plan->Toolbar1_ButtonMenuClick(key);
    EXPECT_EQ(log, (QStringList{"по блюдам 8", "по продуктам 8", "техкарты 3"}));
    // The variants with the calculation are the same printouts, which carry the costs.
    log.clear();
    for (const char* key : {"keyPlanCalc", "keyplCalc"}) plan->Toolbar1_ButtonMenuClick(key);
    EXPECT_EQ(log, (QStringList{"по блюдам 8", "по продуктам 8"}));

    log.clear();
    frmSprav* dishes = open(shell::ListCodeDishes);
    // The same key in the dishes window starts the cards with kind 0, so the log has no number.
    dishes->Toolbar1_ButtonMenuClick("keyCard");
    EXPECT_EQ(log, QStringList{"техкарты"});
    test::messages().clear();
    test::messages().answer(ui::Cancel);
    dishes->Toolbar1_ButtonMenuClick("keyCalc");
    // Exactly one message means that Cancel ended the command at its question, with no result or
    // error reported after it.
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(test::messages().lastText(), app::kCalculationCardText);
}

// A list prints what its window shows: the food norms print their groups and norms, never the key
// column the window keeps at no width, nor a total of the keys.
TEST_F(ListPrintCommandTest, TheFoodNormsPrintNoKeyColumn) {
    auto& db = fresh.db();
    // Norms already in the database would add their own cells and totals to the sheet.
    db.execute("DELETE FROM norms");
    db.execute("INSERT INTO type_eating (id, shname, ename, status) VALUES (77, 'Ясли', 'Ясли', -1)");
    db.execute("INSERT INTO products (id, pname, id_ed_izmer, rule_okr) VALUES (11, 'Морковь', 1, 3), (12, 'Картофель', 1, 3)");
    // The keys are chosen so that their sum, 108, can't be mistaken for the sum of the norms, 40.5
    // + 20 = 60.5.
    db.execute("INSERT INTO norms (id, id_type_eating, norm, id_product, gname) VALUES (55, 77, 40.5, 11, 'Овощи'), "
               "(53, 77, 20, 12, 'Овощи')");
    frmSprav* w = open(shell::ListCodeNorms);
    ASSERT_NE(w, nullptr);
    w->Cm1->setCurrentIndex(w->Cm1->findData(77));
    w->ref();
    w->Form_Resize();  // the columns laid out as a shown window has them, the key column at no width
    ASSERT_GE(w->Спр->topLevelItemCount(), 2);
    test::removeSavedWorkbooks();
    w->bPrint_Click();
    const QStringList saved = test::savedWorkbooks();
    ASSERT_EQ(saved.size(), 1) << test::messages().lastText().toStdString();
    // Splitting into cells makes the checks below compare whole cells, so "id" or "108" inside a
    // longer text doesn't count. The norm 40.5 is expected with a decimal comma.
    const QStringList cells = test::workbookText(saved[0]).split('|');
    EXPECT_FALSE(cells.contains("id"));
    EXPECT_FALSE(cells.contains("108"));  // 55 + 53
    EXPECT_FALSE(cells.contains("Итого"));  // no column of the window adds up
    for (const char* text : {"Овощи", "Морковь", "40,5"}) EXPECT_TRUE(cells.contains(text)) << text << cells.join('|').toStdString();
}

// The vitamin journal's sheet takes the window's shown columns: not its key column of no width.
TEST_F(ListPrintCommandTest, TheVitaminJournalPrintsNoKeyColumn) {
    auto& db = fresh.db();
    db.execute("INSERT INTO vitamin (id, vname, shname) VALUES (5, 'Аскорбиновая кислота', 'C')");
    db.execute("INSERT INTO card_recipes (id, cname, number) VALUES (9, 'Компот', '1')");
    // The keys 71 and 72 equal no other value in these rows, so finding one in the job can only
    // mean the key column. The totals follow from the portions: 20 × 0.05 = 1 and 25 × 0.05 =
    // 1.25.
    db.execute("INSERT INTO vitamin_report (id, id_vitamin, id_cards_recipes, vdate, quantity_eatings, quantity_vita, qv, pro) "
               "VALUES (71, 5, 9, '2024-03-05', 20, 0.05, 1, 0), (72, 5, 9, '2024-03-06', 25, 0.05, 1.25, 0)");
    frmSprav* w = open(shell::ListCodeVitaminReport);
    ASSERT_NE(w, nullptr);
    w->DTPicker2->setDate(QDate(2024, 3, 1));
    w->DTPicker3->setDate(QDate(2024, 3, 31));
    w->ref();
    // Without this layout step the key column might still have a width, and the job would take it
    // for a shown column.
    w->Form_Resize();
    ASSERT_EQ(w->Спр->topLevelItemCount(), 2);
    const printouts::TableSheetJob job = printouts::TableSheetOf(*w->Спр);
    QStringList captions;
    for (const printouts::TableColumn& c : job.columns) captions << c.caption;
    EXPECT_FALSE(captions.contains("id")) << captions.join('|').toStdString();
    EXPECT_TRUE(captions.contains("Общее количество, г")) << captions.join('|').toStdString();
    for (const QStringList& row : job.rows) EXPECT_FALSE(row.contains("71") || row.contains("72"));
}

// The fixed planned costs of a type of eaters, two pages of them, printed from their window: the
// sheet takes the list's name of 31 Cyrillic letters, its names of the repeated rows and columns
// stand whole, and LibreOffice prints the list with its column heads on each page. Skipped without
// LibreOffice.
TEST_F(ListPrintCommandTest, LibreOfficePrintsTheFixedPlannedCostsWithTheirHeadsOnEveryPage) {
    QString why;
    const QString program = test::libreOfficeProgram(&why);
    if (program.isEmpty()) GTEST_SKIP() << why.toStdString();
    ASSERT_TRUE(templates::writeAll(files::templatesFolder()).isEmpty());
    auto& db = fresh.db();
    db.execute("INSERT INTO type_eating (id, shname, ename, status) VALUES (77, 'Ясли', 'Ясли', -1)");
    // 90 rows run from 1 January to 30 March 2024, with costs from 150.5 to 239.5, enough to pass
    // one page.
    for (int day = 0; day < 90; ++day)
        db.execute("INSERT INTO PLSTOIM (id_type_eating, pldate, stoim) VALUES (77, ?1, ?2)",
                   {QDate(2024, 1, 1).addDays(day), 150.5 + day});
    frmSprav* w = open(shell::ListCodePlstoim);
    ASSERT_NE(w, nullptr);
    w->Cm1->setCurrentIndex(w->Cm1->findData(77));
    w->ref();
    ASSERT_EQ(w->Спр->topLevelItemCount(), 90);
    test::removeSavedWorkbooks();
    test::messages().answer(ui::Yes);
    w->bPrint_Click();
    const QStringList saved = test::savedWorkbooks();
    ASSERT_EQ(saved.size(), 1) << test::messages().lastText().toStdString();
    test::TempDir out;
    const test::RenderedPdf pdf = test::renderPdf(program, saved[0], out.path());
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    // On a single page the repeated heads would not be tested at all.
    EXPECT_GE(pdf.pages, 2);
    for (int page = 0; page < pdf.pages; ++page)
        EXPECT_TRUE(pdf.pageTexts.value(page).contains(QStringLiteral("Дата"))) << page + 1 << "\n" << pdf.pageTexts.value(page).toStdString();
}

TEST_F(ListPrintCommandTest, AReferenceBookPrintsItsRowsFromTheWindow) {
    frmSprav* w = open(shell::ListCodeEdIzmer);
    ASSERT_EQ(w->Спр->topLevelItemCount(), 3);
    // The job is built straight from the window, with no question asked, so its cells can be
    // checked before the real print below writes the file.
    const printouts::ListPrintJob job = app::ListPrintJobOf(*w);
    EXPECT_EQ(job.kind, shell::ListCodeEdIzmer);
    EXPECT_EQ(job.columnCaptions.size(), 4);
    ASSERT_EQ(job.rows.size(), 3u);
    EXPECT_EQ(job.rows[0].cells.value(1), "1000");

    test::messages().answer(ui::Yes);
    test::messages().answer(ui::Yes);
    w->bPrint_Click();
    EXPECT_TRUE(QFileInfo::exists(QDir(files::documentsFolder()).filePath("Справочник Единицы измерения.xlsx")));
    EXPECT_EQ(ui::statusText(), "Печатная форма справочника выполнена.");
}

}  // namespace

namespace {

// This job is read from the database with no list window open.
TEST_F(ListPrintCommandTest, TheEquipmentListOfTheHaccpDocumentsHoldsEveryRow) {
    auto& db = fresh.db();
    db.execute("INSERT INTO ROOM (idRoom, Name) VALUES (1, 'Пищеблок')");
    db.execute("INSERT INTO OBORUDOV (idObor, Naim, Marka) VALUES (1, 'Плита', 'ПЭ-4'), (2, 'Холодильник', 'ШХ-0,7')");
    // One row has no note, and it must still be listed.
    db.execute("INSERT INTO ROOM_JUR (IDRJ, idRoom, idObor, Prim) VALUES (1, 1, 1, NULL), (2, 1, 2, 'у окна')");
    const printouts::ListPrintJob job = app::EquipmentListJob(db);
    EXPECT_EQ(job.kind, shell::ListCodeRoomJur);
    EXPECT_EQ(job.columnCaptions.size(), 6);
    ASSERT_EQ(job.rows.size(), 2u);
    QStringList equipment;
    for (const auto& row : job.rows) equipment << row.cells.value(1);
    // Sorting keeps the check independent of the order in which the job lists its rows.
    equipment.sort();
    EXPECT_EQ(equipment, (QStringList{"Плита", "Холодильник"}));
}

}  // namespace
