// The import of workbook rows: reading the sheet under the layout's headers, the check and the
// write of the rows, the norms' variant, and the dialog around them.
#include "listwindow/frmimport.h"
#include "listwindow/importread.h"
#include "listwindow/importrows.h"

#include "listwindow/dispatch.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbookfile.h"
#include "platform/settings/settings.h"
#include "platform/ui/status.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTreeWidget>

#include <cstring>
#include <iostream>


namespace {

using namespace listwindow;

using Cells = std::vector<std::vector<QVariant>>;  // rows from row 1, columns from column 1

// Runs the import against the fixture's database, with workbooks written as real files into a
// temporary folder. read goes from a file to row texts, while check and write take row texts
// directly, so the rules of the sheet and those of the database are tested apart. All three look
// up the layout by list code in the same way.
class ImportTest : public ListWindowFixture {
protected:
    // Fills the database without a main window; a test that needs a list window calls
    // openMainWindow() itself.
    void SetUp() override { fillWithoutWindow(); }
    void TearDown() override {
        // The chooser is set through a free function and outlives the test, so it is emptied here;
        // otherwise one test's answer would serve the next.
        SetImportFileChooser({});
        ListWindowFixture::TearDown();
    }

    // A workbook with the given sheets, the first one active unless said otherwise.
    QString workbook(const std::vector<std::pair<QString, Cells>>& sheets, int active = 0) {
        excel::Workbook book;
        for (size_t s = 0; s < sheets.size(); ++s) {
            // A new workbook already has a sheet, which takes the first name given; appending for
            // that entry too would leave a stray sheet in front.
            excel::Worksheet& sheet = s == 0 ? *book.ActiveSheet() : book.appendSheet(sheets[s].first);
            if (s == 0) sheet.setName(sheets[s].first);
            // List indexes start at 0 and sheet rows and columns at 1, hence the + 1. A null value
            // is skipped, so its cell is missing from the sheet altogether.
            for (size_t r = 0; r < sheets[s].second.size(); ++r)
                for (size_t c = 0; c < sheets[s].second[r].size(); ++c)
                    if (!sheets[s].second[r][c].isNull()) sheet.setValue(int(r) + 1, int(c) + 1, sheets[s].second[r][c]);
        }
        book.activate(book.sheet(active));
        // The counter gives each workbook its own name, so a test can write several without
        // overwriting an earlier one.
        const QString path = dir.file(QStringLiteral("book%1.xlsx").arg(++books));
        EXPECT_TRUE(excel::writeXlsx(book, path));
        return path;
    }
    QString sheet(const Cells& cells) { return workbook({{QStringLiteral("Лист1"), cells}}); }

    ImportRead read(int code, const QString& path) { return ReadImportWorkbook(path, ImportLayoutFor(db(), code)); }
    std::vector<bool> check(int code, const std::vector<QStringList>& rows) { return CheckImportRows(db(), ImportLayoutFor(db(), code), rows); }
    // store is the id that imported stock rows receive in IDSS. The default of 1 serves tests that
    // do not look at it.
    int write(int code, const std::vector<QStringList>& rows, long long store = 1) {
        return WriteImportRows(db(), ImportLayoutFor(db(), code), rows, store);
    }

    test::TempDir dir;
    int books = 0;
};

// Stands for a cell that is not in the sheet, which differs from a cell holding an empty text.
const QVariant kNone;

// --- reading the sheet ---

TEST_F(ImportTest, TheHeaderIsFoundTrimmedAndWithItsCaseAndDataFollowIt) {
    // The header stands in row 3, column B, with spaces around it. The title above it is not data,
    // so two rows remain.
    const ImportRead padded = read(shell::ListCodeTypeMeal,
                                   sheet({{QStringLiteral("Справочник")}, {kNone}, {kNone, QStringLiteral("  Наименование  ")},
                                          {kNone, QStringLiteral("Супы")}, {kNone, QStringLiteral("Каши")}}));
    ASSERT_TRUE(padded.ok);
    ASSERT_EQ(padded.rows.size(), 2u);
    EXPECT_EQ(padded.rows[0], QStringList{QStringLiteral("Супы")});
    EXPECT_EQ(padded.rows[1], QStringList{QStringLiteral("Каши")});

    // In lower case the header is not found: every used row is read, each empty.
    const ImportRead lower = read(shell::ListCodeTypeMeal, sheet({{QStringLiteral("наименование")}, {QStringLiteral("Супы")}}));
    ASSERT_TRUE(lower.ok);
    // With no header found, the row that holds the lower-case caption counts as data too, hence
    // two rows for two used rows.
    ASSERT_EQ(lower.rows.size(), 2u);
    EXPECT_EQ(lower.rows[1], QStringList{QString()});
}

TEST_F(ImportTest, OfEqualCaptionsTheRightmostIsReadAndTheSearchStopsAtTheFirstHeaderRow) {
    const ImportRead r = read(shell::ListCodeEdIzmer,
                              sheet({{QStringLiteral("Наименование"), QStringLiteral("Наименование")},
                                     {QStringLiteral("левый"), QStringLiteral("правый")},
                                     {QStringLiteral("Коэффициент пересчета в граммы")}}));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.rows.size(), 2u);
    // Both columns carry the same caption, and the value comes from column B. The coefficient's
    // caption is not in the header row, so that field stays empty.
    EXPECT_EQ(r.rows[0], (QStringList{QStringLiteral("правый"), QString()}));
    // The last row holds the missing caption in column A, but the search ended at row 1, so it is
    // plain data. Column B is blank there, which leaves both fields empty.
    EXPECT_EQ(r.rows[1], (QStringList{QString(), QString()}));
}

TEST_F(ImportTest, BlankRowsStayAndATextLongerThanItsFieldLeavesItsRowNamed) {
    // One character more than the 255 the field takes; its first 255 characters serve as the case
    // that just fits.
    const QString longName(256, QChar(u'щ'));
    const ImportRead r = read(shell::ListCodeTypeMeal, sheet({{QStringLiteral("Наименование")}, {QStringLiteral("Супы")}, {kNone},
                                                              {longName}, {12.5}, {QDate(2024, 3, 5)},
                                                              {QDateTime(QDate(2024, 3, 5), QTime(7, 5, 0))}, {longName.left(255)}}));
    ASSERT_TRUE(r.ok);
    // Seven rows follow the header and the overlong one is left out, so six remain and the later
    // indexes move up by one. The refusal names the row of the sheet, counted with the header: row
    // 4.
    ASSERT_EQ(r.rows.size(), 6u);
    EXPECT_EQ(r.rows[1], QStringList{QString()});
    // Cells that are not text are turned into text in the Russian form: a decimal comma, the day
    // first, and a time only where the cell has one.
    EXPECT_EQ(r.rows[2][0], QStringLiteral("12,5"));
    EXPECT_EQ(r.rows[3][0], QStringLiteral("05.03.2024"));
    EXPECT_EQ(r.rows[4][0], QStringLiteral("05.03.2024 07:05:00"));
    EXPECT_EQ(r.rows[5][0], longName.left(255));  // as long as the field takes: kept whole
    EXPECT_EQ(r.refusedRows, QStringList{QStringLiteral("строка 4, столбец «Наименование» — больше 255 знаков")});
}

TEST_F(ImportTest, StockNumbersAreReadAsNumbersWithTwoPlaces) {
    // Ordinary and no-break spaces between digits are dropped, both comma and point serve as the
    // decimal sign, and text after the number is ignored. A text without a number gives 0. Places
    // beyond the second are rounded, not cut: 2,345 gives 2,34 here, while 3.456 further down
    // gives 3,46.
    const struct {
        QString cell, shown;
    } cases[] = {
        {QStringLiteral("1 000,5"), QStringLiteral("1000,5")},
        {QStringLiteral("1\u00a0000,5"), QStringLiteral("1000,5")},
        {QStringLiteral("12,5"), QStringLiteral("12,5")},
        {QStringLiteral("12.5"), QStringLiteral("12,5")},
        {QStringLiteral("2,345 кг"), QStringLiteral("2,34")},
        {QStringLiteral("абв"), QStringLiteral("0")},
    };
    for (const auto& c : cases) EXPECT_EQ(ImportNumberText(c.cell), c.shown) << c.cell.toStdString();

    // The caption of the price column depends on the current currency, so the test asks for it and
    // does not spell it out.
    const QString price = ImportPriceCaption();
    const Cells cells{{QStringLiteral("Продукт"), QStringLiteral("Количество"), price, QStringLiteral("Цена, руб.")},
                      {QStringLiteral("Морковь"), QStringLiteral("1 000,5"), 3.456, 7}};
    // The stock sheet comes second and the first one is active, so the reader has to find it by
    // name and not take the active sheet.
    const ImportRead r = read(shell::ListCodeStorage, workbook({{QStringLiteral("Лист1"), {}}, {QStringLiteral("По приходам"), cells}}));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][0], QStringLiteral("Морковь"));
    // The indexes follow the layout, not the sheet: quantity is field 2 although it stands in the
    // second column, as the unit, field 1, is not in this sheet.
    EXPECT_EQ(r.rows[0][2], QStringLiteral("1000,5"));
    EXPECT_EQ(r.rows[0][3], QStringLiteral("3,46"));  // the current currency's column, not the other one
}

TEST_F(ImportTest, TheStockIsReadOnlyFromItsSheetNamedExactly) {
    const Cells cells{{QStringLiteral("Продукт")}, {QStringLiteral("Морковь")}};
    // The second name differs from the right one just in its first letter's case, and that is
    // enough to refuse the workbook.
    for (const QString& name : {QStringLiteral("Лист1"), QStringLiteral("по приходам")}) {
        const ImportRead r = read(shell::ListCodeStorage, workbook({{name, cells}}));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, QString::fromUtf8(kStockSheetText));
    }
}

TEST_F(ImportTest, ADamagedOrOversizedWorkbookIsRefusedWithTheMessage) {
    const QString damaged = dir.file(QStringLiteral("damaged.xlsx"));
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    f.close();
    const ImportRead bad = read(shell::ListCodeTypeMeal, damaged);
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(bad.message.startsWith(QString::fromUtf8(kUnexpectedErrorText))) << bad.message.toStdString();

    Cells wide{{QStringLiteral("Наименование")}};
    // Counted from 0, index kMaxImportColumns is the first column past the limit. The cells
    // between stay null and are not written, so two filled cells are enough to exceed it.
    wide[0].resize(kMaxImportColumns + 1);
    wide[0][kMaxImportColumns] = QStringLiteral("x");
    EXPECT_FALSE(read(shell::ListCodeTypeMeal, sheet(wide)).ok);

    excel::Workbook tall;
    // A single cell below the last allowed row is enough: the limit goes by the row's position,
    // not by the number of filled rows.
    tall.ActiveSheet()->setValue(kMaxImportRows + 1, 1, QStringLiteral("x"));
    const QString tallPath = dir.file(QStringLiteral("tall.xlsx"));
    ASSERT_TRUE(excel::writeXlsx(tall, tallPath));
    const ImportRead tallRead = read(shell::ListCodeTypeMeal, tallPath);
    EXPECT_FALSE(tallRead.ok);
    EXPECT_TRUE(tallRead.message.contains(QStringLiteral("100 000"))) << tallRead.message.toStdString();

    const QString huge = dir.file(QStringLiteral("huge.xlsx"));
    QFile h(huge);
    ASSERT_TRUE(h.open(QIODevice::WriteOnly));
    // Only the size is set, one byte over the limit, and no workbook is written. The message about
    // 50 МБ, unlike the one for the damaged file, shows that the size was what stopped it.
    ASSERT_TRUE(h.resize(kMaxImportFileSize + 1));
    h.close();
    const ImportRead hugeRead = read(shell::ListCodeTypeMeal, huge);
    EXPECT_FALSE(hugeRead.ok);
    EXPECT_TRUE(hugeRead.message.contains(QStringLiteral("50 МБ"))) << hugeRead.message.toStdString();
}

// --- the check and the write ---

TEST_F(ImportTest, YesNoCells) {
    // Case does not matter for the yes words. The text -1 means no, even though -1 is the value
    // the database keeps for yes, as the two queries below show.
    for (const char* yes : {"да", "Да", "ДА", "true", "TRUE", "1"}) EXPECT_TRUE(ImportYes(QString::fromUtf8(yes))) << yes;
    for (const char* no : {"0", "нет", "-1", "false", "ложь"}) EXPECT_FALSE(ImportYes(QString::fromUtf8(no))) << no;

    ASSERT_EQ(write(shell::ListCodeTypeEating, {{QStringLiteral("Сад"), QStringLiteral("С"), QStringLiteral("да")},
                                               {QStringLiteral("Гости"), QStringLiteral("Г"), QStringLiteral("нет")}}),
              2);
    EXPECT_EQ(scalar(QStringLiteral("select status from type_eating where ename = 'Сад'")), -1);
    EXPECT_EQ(scalar(QStringLiteral("select status from type_eating where ename = 'Гости'")), 0);
}

TEST_F(ImportTest, RepeatsAreComparedAsTheDatabaseComparesText) {
    // The stored group "Овощи": trimmed or in another case it is still a repeat; of two equal
    // rows the later one goes; a blank row goes for its required column.
    const std::vector<QStringList> rows{{QStringLiteral("Овощи ")}, {QStringLiteral("овощи")}, {QStringLiteral("Крупы")},
                                        {QStringLiteral(" крупы")}, {QString()}, {QStringLiteral("Фрукты")}};
    EXPECT_EQ(check(shell::ListCodeProductGroup, rows), (std::vector<bool>{false, false, true, false, false, true}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from product_group")), 1);  // the check writes nothing

    // Without a check the write takes the first of two equal rows and rejects the second.
    EXPECT_EQ(write(shell::ListCodeProductGroup, rows), 2);
    // The query asks for the exact spelling, so it also shows that the first of the two equal rows
    // was the one written.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from product_group where pname = 'Крупы'")), 1);
}

TEST_F(ImportTest, MemoRepeatsAreCaughtAndQuotedNamesAreLookedUp) {
    db().execute(QStringLiteral("insert into vidzhir (naim) values (?1)"), {QStringLiteral("Подсолнечное масло")});
    // The first name differs from the stored one just in case and counts as a repeat. The second
    // has quotation marks inside, which must not upset the lookup.
    EXPECT_EQ(check(shell::ListCodeVidZhir, {{QStringLiteral("подсолнечное масло")}, {QStringLiteral("Пальмовое \"Экстра\"")}}),
              (std::vector<bool>{false, true}));

    db().execute(QStringLiteral("insert into products (id, pname, id_ed_izmer) values (2, ?1, 1)"), {QStringLiteral("Сок \"Яблочко\"")});
    // The product is written in lower case and with quotation marks, and still has to be turned
    // into id 2. The store, 7, is passed beside the rows and is not one of the cells.
    ASSERT_EQ(write(shell::ListCodeStorage, {{QStringLiteral("сок \"яблочко\""), QStringLiteral("КГ"), QStringLiteral("2"),
                                             QStringLiteral("35,5"), QStringLiteral("01.04.2024"), QStringLiteral("01.03.2024")}},
                    7),
              1);
    const dao::RecordsetPtr rs = db().openRecordset(QStringLiteral("select * from storage where id_product = 2"));
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->value(QStringLiteral("id_ed_izmer")).toInt(), 1);
    EXPECT_DOUBLE_EQ(rs->value(QStringLiteral("cost")).toDouble(), 35.5);
    // The row has no cell for the status; the import sets it to -1 itself.
    EXPECT_EQ(rs->value(QStringLiteral("status")).toInt(), -1);
    EXPECT_EQ(rs->value(QStringLiteral("IDSS")).toInt(), 7);
    // The last two cells are both dates. The delivery date is the final one, 1 March, so a mix-up
    // with the date before it would show here as 1 April.
    EXPECT_EQ(dao::toDate(rs->value(QStringLiteral("rddate"))), QDate(2024, 3, 1));
}

TEST_F(ImportTest, AValueItsFieldCannotTakeRejectsTheRow) {
    EXPECT_EQ(check(shell::ListCodeEdIzmer, {{QStringLiteral("г"), QStringLiteral("abc")}, {QStringLiteral("л"), QStringLiteral("1000")}}),
              (std::vector<bool>{false, true}));
    const QStringList batch{QStringLiteral("Морковь"), QStringLiteral("кг"), QStringLiteral("2"), QStringLiteral("30"),
                            QStringLiteral("абв"), QStringLiteral("01.03.2024")};
    // The first batch fails by its date alone. The copy gets a valid date and then an unknown
    // unit, so each of the two rows is refused for a single reason.
    QStringList unknownUnit = batch;
    unknownUnit[4] = QStringLiteral("01.04.2024");
    unknownUnit[1] = QStringLiteral("ящик");
    EXPECT_EQ(check(shell::ListCodeStorage, {batch, unknownUnit}), (std::vector<bool>{false, false}));
}

TEST_F(ImportTest, TheWriteIsWholeOrNothing) {
    // The trigger refuses the third row when two are already inserted, so the test fails if those
    // two are not rolled back.
    db().execute(QStringLiteral("create trigger refuse before insert on days when new.dname = 'Третий' "
                                "begin select raise(abort, 'refused'); end"));
    const std::vector<QStringList> rows{{QStringLiteral("Первый")}, {QStringLiteral("Второй")}, {QStringLiteral("Третий")}};
    EXPECT_THROW(write(shell::ListCodeDays, rows), dao::DaoError);
    // The one row left is the day that was in the table before the import.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from days")), 1);

    db().execute(QStringLiteral("drop trigger refuse"));
    // День 1 is already stored, so two of the three rows are written: 1 + 2 makes the 3 counted
    // below.
    EXPECT_EQ(write(shell::ListCodeDays, {{QStringLiteral("Первый")}, {QStringLiteral("День 1")}, {QStringLiteral("Второй")}}), 2);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from days")), 3);
}

// --- the norms ---

TEST_F(ImportTest, NormsKeepUnknownNamesAsZeroAndRejectOnlyEmptyCells) {
    const std::vector<QStringList> rows{
        {QStringLiteral("Овощи"), QStringLiteral("Свёкла"), QStringLiteral("20"), QStringLiteral("Я")},
        {QStringLiteral("Овощи"), QString(), QStringLiteral("20"), QStringLiteral("Я")},
        {QStringLiteral("Овощи"), QStringLiteral("морковь"), QStringLiteral("35,5"), QStringLiteral("Х")},
        {QStringLiteral("Овощи"), QStringLiteral("морковь"), QStringLiteral("35,5"), QStringLiteral("Х")},
    };
    // An unknown product passes the check, and so do two equal rows, as norms are not compared for
    // repeats. The row with the empty product is the one refused.
    EXPECT_EQ(check(shell::ListCodeNorms, rows), (std::vector<bool>{true, false, true, true}));
    ASSERT_EQ(write(shell::ListCodeNorms, rows), 3);
    // Свёкла is not among the products, so its norm is stored with product 0, while Я is found as
    // eater type 1.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from norms where id_product = 0 and id_type_eating = 1")), 1);
    // Here the product is found in spite of its lower case, and the unknown type Х becomes 0. The
    // text 35,5 is stored as the number 35.5.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from norms where id_product = 1 and id_type_eating = 0 and norm = 35.5")), 2);
}

// --- the dialog ---

class ImportDialogTest : public ImportTest {
protected:
    // Opens the dialog for the code over the workbook, as the list window's command does.
    std::unique_ptr<frmImport> load(int code, const QString& path, frmSprav* source = nullptr) {
        // Answers at once with the given path, so Form_Load runs without a file dialog. The path
        // is copied into the lambda, which stays registered after this call returns.
        SetImportFileChooser([path](const QString&) { return std::optional<QString>(path); });
        auto dialog = std::make_unique<frmImport>();
        if (!dialog->Form_Load(code, source)) return nullptr;
        return dialog;
    }
    // Reads the items from top to bottom as they stand, so the result shows both removed rows and
    // a changed order.
    static QStringList column(const frmImport& d, int c) {
        QStringList out;
        for (int i = 0; i < d.Спр->topLevelItemCount(); ++i) out << d.Спр->topLevelItem(i)->text(c);
        return out;
    }
};

TEST_F(ImportDialogTest, LoadingFillsTheTableAndKeepsTheFolderAndTheChecksRemoveRows) {
    const QString path = sheet({{QStringLiteral("День")}, {QStringLiteral("Вторник")}, {QStringLiteral("День 1")}, {kNone},
                                {QStringLiteral("Среда")}, {QStringLiteral("вторник")}});
    const auto d = load(shell::ListCodeDays, path);
    ASSERT_TRUE(d);
    // The blank row and the repeats are still there: loading does not judge the rows, the check
    // does.
    EXPECT_EQ(column(*d, 1).size(), 5);
    EXPECT_EQ(d->Label1->text(), QStringLiteral("Строк: 5. Требуется проверка качества данных. Нажмите кнопку \"Проверка\"."));
    EXPECT_EQ(ui::statusText(), QString::fromUtf8(kLoadedText));
    // What is remembered is the folder of the workbook, without the file name, so that the next
    // choice can start there.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("User"), QStringLiteral("frmImpFile")), dir.path());
    EXPECT_EQ(settings::GetSetting(QStringLiteral("User"), QStringLiteral("frmImpFltr")), QStringLiteral("1"));

    d->CheckIt_Click();
    // Five rows become two: День 1 is already stored, the blank row lacks its required value, and
    // the lower-case вторник repeats the first row.
    EXPECT_EQ(column(*d, 1), (QStringList{QStringLiteral("Вторник"), QStringLiteral("Среда")}));
    EXPECT_EQ(d->Label1->text(), QStringLiteral("Строк к добавлению: 2"));
    EXPECT_EQ(ui::statusText(), QString::fromUtf8(kCheckDoneText));

    // Sorting by a column: ascending, then descending on a second click.
    d->Спр_ColumnClick(1);
    d->Спр_ColumnClick(1);
    EXPECT_EQ(column(*d, 1), (QStringList{QStringLiteral("Среда"), QStringLiteral("Вторник")}));
}

TEST_F(ImportDialogTest, TheImportTakesTheSelectedRowsWhenTwoOrMoreAreSelected) {
    const QString path = sheet({{QStringLiteral("День")}, {QStringLiteral("А")}, {QStringLiteral("Б")}, {QStringLiteral("В")}});
    auto d = load(shell::ListCodeDays, path);
    ASSERT_TRUE(d);
    // Items 0 and 2 are А and В. Б lies between them, so a selection taken as a range would import
    // it too and fail the count below.
    d->Спр->topLevelItem(0)->setSelected(true);
    d->Спр->topLevelItem(2)->setSelected(true);
    d->OKButton_Click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(test::messages().lastText(), QStringLiteral("Импортировано строк: 2."));
    EXPECT_EQ(ui::statusText(), QString::fromUtf8(kImportDoneText));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from days where dname in ('А', 'В')")), 2);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from days where dname = 'Б'")), 0);

    // With one row selected every row is taken.
    d = load(shell::ListCodeDays, sheet({{QStringLiteral("День")}, {QStringLiteral("Г")}, {QStringLiteral("Д")}}));
    ASSERT_TRUE(d);
    d->Спр->topLevelItem(0)->setSelected(true);
    d->OKButton_Click();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from days where dname in ('Г', 'Д')")), 2);
}

// A cell longer than its field takes leaves its row out, named by its row and column, as a
// bad value does; a text just as long as the field takes is kept whole.
TEST_F(ImportDialogTest, ACellLongerThanItsFieldLeavesItsRowWithRowAndColumnNamed) {
    // Three rows at the limits: an address of exactly 4000 characters, one of 4001, and a name of
    // 256. The message counts sheet rows with the header, so the last two are rows 3 and 4.
    const QString path = sheet({{QStringLiteral("Наименование"), QStringLiteral("Адрес")},
                                {QStringLiteral("Ромашка"), QString(4000, u'а')},
                                {QStringLiteral("Лютик"), QString(4001, u'а')},
                                {QString(256, u'я'), QStringLiteral("ул. Ленина")}});
    test::messages().clear();
    const auto d = load(shell::ListCodeSuppliers, path);
    ASSERT_TRUE(d);
    EXPECT_EQ(column(*d, 1), QStringList{QStringLiteral("Ромашка")});
    EXPECT_EQ(test::messages().lastText(),
              QStringLiteral("Строк не загружено: 2. В ячейке текст длиннее, чем помещается в поле: строка 3, столбец «Адрес» — "
                             "больше 4000 знаков; строка 4, столбец «Наименование» — больше 255 знаков."));
    d->OKButton_Click();
    // SQLite's length() counts characters of a text, not bytes, so 4000 Cyrillic letters count as
    // 4000 although they take 8000 bytes in UTF-8.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from supplier where sname = 'Ромашка' and length(address) = 4000")), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from supplier where sname = 'Лютик' or length(sname) > 255")), 0);
}

// A figure of /proc/self/status, in KB: VmRSS now, VmHWM the peak since the last reset.
long memoryKb(const char* field) {
    // The file exists on Linux. Where it cannot be opened, or the field is missing, the result is
    // 0, and the memory check further down then has nothing to measure.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The peak from now on counts only what follows.
void resetPeakMemory() {
    // Writing 5 sets the recorded peak back to the memory in use now. Without it the peak of an
    // earlier test would be counted into this one.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// A workbook of 50 KB can hold a cell of 50 million characters: its row is refused within
// seconds, and the dialog never holds the text.
TEST_F(ImportDialogTest, AFiftyMegabyteCellIsRefusedInSeconds) {
    // An inline string keeps its text in the sheet itself, so the workbook needs no separate part
    // for shared strings.
    const auto inlineCell = [](const QByteArray& at, const QByteArray& text) {
        return "<c r=\"" + at + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
    };
    const QString path = dir.file(QStringLiteral("огромная.xlsx"));
    {
        // The inner block ends the life of this 50-million-byte text before the memory is
        // measured, so the test's own copy does not count as the reader's.
        const QByteArray rows = "<row r=\"1\">" + inlineCell("A1", "Наименование") + inlineCell("B1", "Адрес") + "</row>" +
                                "<row r=\"2\">" + inlineCell("A2", "Ромашка") + inlineCell("B2", QByteArray(50'000'000, 'x')) +
                                "</row><row r=\"3\">" + inlineCell("A3", "Лютик") + "</row>";
        // Three parts make up this small workbook: the list of sheets, the relation that leads
        // from rId1 to the sheet's file, and the sheet.
        test::writeZip(path, {{QStringLiteral("xl/workbook.xml"),
                               R"(<workbook xmlns:r="r"><sheets><sheet name="A" r:id="rId1"/></sheets></workbook>)"},
                              {QStringLiteral("xl/_rels/workbook.xml.rels"),
                               R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)"},
                              {QStringLiteral("xl/worksheets/sheet1.xml"), "<worksheet><sheetData>" + rows + "</sheetData></worksheet>"}});
    }
    // The packed file has to stay under the size limit. Otherwise it would be turned away for its
    // size, and the limit of the cell would not be tested.
    ASSERT_LT(QFileInfo(path).size(), kMaxImportFileSize);
    test::messages().clear();
    const long memoryBefore = memoryKb("VmRSS:");
    resetPeakMemory();
    // Measures processor time, so a busy machine that keeps the test waiting does not make it
    // fail.
    test::ProcessorTimer clock;
    const auto d = load(shell::ListCodeSuppliers, path);
    const qint64 elapsed = clock.elapsed();
    const long grown = memoryKb("VmHWM:") - memoryBefore;
    ASSERT_TRUE(d);
    EXPECT_EQ(column(*d, 1), QStringList{QStringLiteral("Лютик")});
    EXPECT_EQ(test::messages().lastText(), QStringLiteral("Строк не загружено: 1. В ячейке текст длиннее, чем помещается в поле: "
                                                          "строка 2, столбец «Адрес» — больше 4000 знаков."));
    EXPECT_LT(elapsed, 10000);
    // The figures are in KB, so the limit is 512 MB.
    EXPECT_LT(grown, 512 * 1024);  // the reader's own copies of the text, not the dialog's
    std::cout << "[ measured ] a 50 MB cell: " << elapsed << " ms of processor, peak memory +" << grown / 1024 << " MB\n";
}

TEST_F(ImportDialogTest, AFailedWriteIsShownAndTheDialogStaysOpen) {
    // This trigger refuses any new day, so the import fails at its first row.
    db().execute(QStringLiteral("create trigger refuse before insert on days begin select raise(abort, 'refused'); end"));
    auto d = load(shell::ListCodeDays, sheet({{QStringLiteral("День")}, {QStringLiteral("А")}}));
    ASSERT_TRUE(d);
    d->OKButton_Click();
    // The dialog must not close as accepted after a failure; the user sees a critical message and
    // still has the rows in front of them.
    EXPECT_NE(d->result(), QDialog::Accepted);
    ASSERT_FALSE(test::messages().shown.empty());
    EXPECT_EQ(test::messages().shown.back().icon, ui::Critical);
}

TEST_F(ImportDialogTest, ACancelledChoiceLoadsNothingAndKeepsTheSettings) {
    // The stored folder is handed to the chooser as its starting place, which the lambda below
    // checks.
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("frmImpFile"), QStringLiteral("/старая"));
    SetImportFileChooser([](const QString& folder) {
        EXPECT_EQ(folder, QStringLiteral("/старая"));
        return std::optional<QString>();
    });
    frmImport d;
    // An empty optional means the choice was cancelled. That is no error, so no message appears
    // and the stored folder stays as it was.
    EXPECT_FALSE(d.Form_Load(shell::ListCodeDays, nullptr));
    EXPECT_TRUE(test::messages().shown.empty());
    EXPECT_EQ(settings::GetSetting(QStringLiteral("User"), QStringLiteral("frmImpFile")), QStringLiteral("/старая"));

    // A name of nothing but spaces is different from a cancelled choice: nothing is loaded either,
    // but the user is told that the file name is missing.
    SetImportFileChooser([](const QString&) { return std::optional<QString>(QStringLiteral("  ")); });
    EXPECT_FALSE(d.Form_Load(shell::ListCodeDays, nullptr));
    EXPECT_EQ(test::messages().lastText(), QString::fromUtf8(kNoFileNameText));
}

TEST_F(ImportDialogTest, AnEmptyEaterTypeOfANormTakesTheTypeChosenInTheWindow) {
    openMainWindow();
    // The window is passed to the dialog as its source, and the type chosen in its combo fills the
    // empty cells of that column.
    frmSprav* norms = open(shell::ListCodeNorms);
    ASSERT_TRUE(norms);
    long long chosen = 0;
    ASSERT_TRUE(norms->Cm1->count() > 0);
    norms->Cm1->setCurrentIndex(0);
    ASSERT_TRUE(norms->filterId(&chosen));
    const auto d = load(shell::ListCodeNorms, sheet({{QStringLiteral("Группа"), QStringLiteral("Продукт"), QStringLiteral("Норма"),
                                                      QStringLiteral("Тип")},
                                                     {QStringLiteral("Овощи"), QStringLiteral("Морковь"), 20, kNone},
                                                     {QStringLiteral("Овощи"), QStringLiteral("Морковь"), 20, QStringLiteral("Х")}}),
                        norms);
    ASSERT_TRUE(d);
    // The row's fields start at tree column 1, so the fourth, the type, is column 4. The empty
    // cell became Я, the type chosen in the window, while the unknown Х was left as it is.
    EXPECT_EQ(column(*d, 4), (QStringList{QStringLiteral("Я"), QStringLiteral("Х")}));
}

TEST_F(ImportDialogTest, TheListWindowsCommandOpensTheDialogForItsStore) {
    openMainWindow();
    db().execute(QStringLiteral("insert into STORAGES (IDSS, name) values (5, 'Кладовая')"));
    frmSprav* stock = open(shell::ListCodeStorage);
    ASSERT_TRUE(stock);
    // Looks the entry up by the store's id, kept as the item's data, so the test does not depend
    // on the order of the combo.
    const int at = stock->Cm1->findData(5);
    ASSERT_GE(at, 0);
    stock->Cm1->setCurrentIndex(at);
    // The dates are real date cells here. Reading turns them into text and writing turns that text
    // back, so this test passes through both conversions.
    const QString path = workbook({{QStringLiteral("По приходам"),
                                    {{QStringLiteral("Продукт"), QStringLiteral("Ед.изм."), QStringLiteral("Количество"), ImportPriceCaption(),
                                      QStringLiteral("Реализовать до"), QStringLiteral("Дата поставки")},
                                     {QStringLiteral("Морковь"), QStringLiteral("кг"), 3, 40, QDate(2024, 4, 1), QDate(2024, 3, 1)}}}});
    SetImportFileChooser([path](const QString&) { return std::optional<QString>(path); });
    // The dialog runs inside the tool-bar command, which does not return until it closes. What to
    // do with it therefore has to be arranged before the command is given.
    test::onNextDialog([](QDialog& dialog) {
        auto& d = dynamic_cast<frmImport&>(dialog);
        d.OKButton_Click();
        return d.result();
    });
    stock->Toolbar1_ButtonClick(QStringLiteral("keyImp"));
    // IDSS 5 shows that the store chosen in the window reached the written row; the workbook
    // itself names no store.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from storage where IDSS = 5 and status = -1 and quantity = 3")), 1);
}

}  // namespace
