// The list printout: the command's checks and questions, the sheet header, the rows, totals and
// formats, and the saving.

#include "printouts/listprint.h"

#include "database/access.h"
#include "platform/excel/printing.h"
#include "platform/files/folders.h"
#include "platform/files/wholefile.h"
#include "platform/settings/settings.h"
#include "platform/ui/messages.h"
#include "platform/ui/status.h"
#include "printouts/listprint_tables.h"
#include "printouts/productsprint.h"
#include "shell/frmurdial.h"
#include "shell/listcodes.h"
#include "shell/utilities.h"
#include "shell/vitamins.h"

#include <QFileInfo>

#include <algorithm>

namespace printouts {

namespace {

// Turns a print job into a saved workbook. PrintList runs the checks and questions, opens a
// template or an empty book, has FillListSheet write the sheet and hands the book to savePrintout.
// The body is built in a fixed order: rows, money formats, removal of unchosen columns, then
// merging, frames, widths, title and sum row, because the later steps need the final column count.
// A Body carries the row and column counters through these steps. The column choice and the
// rounding setting are read from the stored settings under the name below.
const QString kUser = QStringLiteral("User");

using shell::ListCode;

using shell::isOneOf;

// The kinds whose command stops on an empty list before anything is asked.
bool stopsWhenEmpty(int kind) {
    // Two kinds are checked on their own in PrintList, after a question has been asked: the
    // portion masses and ListCodePlstoim. A kind with no check at all goes on and gives a sheet
    // without rows.
    return isOneOf(kind, {shell::ListCodeDayMenu, shell::ListCodeExpense, shell::ListCodeReceipt, shell::ListCodeSpisanie,
                          shell::ListCodeOrders, shell::ListCodeStorages, shell::ListCodeFnorms, shell::ListCodeRaspsCall,
                          shell::ListCodeVidZhir, shell::ListCodeTipZhar, shell::ListCodeRoom, shell::ListCodeOborud,
                          shell::ListCodeRoomJur, shell::ListCodeUchZhir, shell::ListCodeVitaminQuantity, shell::ListCodeReplace});
}

// The store journals, which get neither the column choice nor the question, and a sum row.
bool isStoreJournal(int kind) {
    // Day menus count as a document journal but are not in this set, so they are asked about and
    // get no sum row. The kinds here are also in stopsWhenEmpty, which gives writeTotals at least
    // one row when PrintList runs.
    return isOneOf(kind, {shell::ListCodeExpense, shell::ListCodeReceipt, shell::ListCodeSpisanie, shell::ListCodeOrders});
}

// Kind 12 gives "Spr12". The dialog stores the choice under this key and removeUnchosenColumns
// reads it back, so both must build it the same way.
QString choiceKey(int kind) { return QStringLiteral("Spr") + QString::number(kind); }

// The column choice for a wide list, or the confirmation for a narrow one. False stops the command.
bool askColumnsOrConfirm(const ListPrintJob& job, const QString& title) {
    // With the item column at index 0 and the key column at the end, upper - 1 is the number of
    // data columns. The dialog therefore comes up from three data columns on (upper 4).
    // removeUnchosenColumns must keep the same limit, or it would apply a choice nobody was asked
    // for.
    const int upper = int(job.columnCaptions.size()) - 1;
    if (upper > 3) {
        QVariantList captions;
        for (const QString& c : job.columnCaptions) captions << c;
        if (shell::RunChoiceDialog(shell::kChoiceColumns, shell::univers(captions, QString(), choiceKey(job.kind), 0, QString(), 0,
                                                                         false, shell::kChoiceColumns)))
            return true;
        ui::setStatusText(QString::fromUtf8(kNotCreatedText));
        return false;
    }
    // The kind word brings its own trailing blank, which gives for instance "Печатать справочник
    // Склады?". No is the default button, so a plain Enter does not print.
    const QString question = QStringLiteral("Печатать ") + kindWord(job.kind, KindWordUse::Question) + title + QLatin1Char('?');
    return ui::msgBox(question, ui::YesNo | ui::Question | ui::DefaultButton2, ui::appTitle()) == ui::Yes;
}

// --- the sheet header ---

void writeHeader(excel::Application& app, const ListPrintJob& job) {
    // Rows 1 and 2 are the heading, row 3 holds the column captions and the data normally start at
    // row 4. Row 2 takes the filter entry, the period or the product, depending on the kind;
    // otherwise it is left as the template has it.
    if (excel::Worksheet* sheet = app.ActiveSheet()) sheet->setName(listSheetName(job.kind));
    const int kind = job.kind;
    if (kind == shell::ListCodePlstoim && job.filter) writeTextCell(app.Cells(2, 1), job.filter->text);
    if (isDocumentJournal(kind))
        writeTextCell(app.Cells(2, 1), job.periodStart.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ") +
                                       job.periodEnd.toString(QStringLiteral("dd.MM.yyyy")));
    // The group line of the vitamin contents would be overwritten by the title: it is not written.
    if (isOneOf(kind, {shell::ListCodeReplace, shell::ListCodeVitaminQuantity}) && job.selectedMasterName)
        writeTextCell(app.Cells(2, 1), QStringLiteral("Продукт: ") + *job.selectedMasterName);
}

// --- rows, totals and formats ---

struct Body {
    // For the physiological norms writeBody adds the number of vitamins to the table's count.
    int C = 0;       // data columns per row
    int N = 0;       // 1 when column 1 numbers the rows
    int n = 0;       // printed rows
    int D = 0;       // columns removed by the column choice
    // Data columns have the caption indexes 1 to U - 1; a job without captions gives -1.
    int U = 0;       // upper index of the captions
    QStringList V;   // vitamin captions (physiological norms)
    // The last sheet column of the table: 7 data columns with 2 removed and a number column give 7
    // - 2 + 1 = 6. Until removeUnchosenColumns has run, D is 0 and this is the full width.
    int L() const { return C - D + N; }
};

// Writes one row in the layout of its kind. The counter is raised first and then gives both the
// printed number and the sheet row, so the rows must come in print order. A row with fewer texts
// than columns reads as empty there and those cells stay untouched.
void writeRow(excel::Application& app, const ListPrintJob& job, const ListSheetOptions& options, Body& b,
              const ListPrintRow& row) {
    ++b.n;
    const int r = b.n + 3;
    if (b.N == 1) app.Cells(r, 1).setValue(b.n);
    for (int k = 1; k <= b.C; ++k) {
        const QString s = row.cells.value(k - 1);
        // Data column 6 is the first vitamin and stands in sheet column 7. The captions are
        // written again with each row, always the same text, so a list without rows gets none.
        if (job.kind == shell::ListCodeFnorms && k >= 6) app.Cells(3, k + 1).setValue(b.V.value(k - 6));
        if (job.kind == shell::ListCodeRaspsCall) {
            // Each value takes two merged sheet columns: data column 1 goes to columns 2 and 3,
            // data column 2 to columns 4 and 5. Column 1 stays free for the row number.
            const int c = k == 1 ? 2 : k + 2;
            app.Range(app.Cells(r, c), app.Cells(r, c + 1)).Merge();
            writeCell(app.Cells(r, c), printCell(s, true));
            continue;
        }
        if (job.kind == shell::ListCodeUchZhir && !options.withoutTemplate) {
            // In this template's layout the data start at row 6, below the column numbers that
            // writeBody puts in row 5. Without the template the rows start at 4 as in the other
            // lists.
            writeCell(app.Cells(b.n + 5, k + b.N), printCell(s, true));
            continue;
        }
        writeCell(app.Cells(r, k + b.N), printCell(s));
    }
}

void removeUnchosenColumns(excel::Application& app, int kind, Body& b) {
    if (b.U <= 3) return;
    // When nothing is stored the default is a "1" for each data column, so all of them print.
    const QString stored = settings::GetSetting(kUser, choiceKey(kind), QString(b.U - 1, QLatin1Char('1')));
    const std::vector<bool> printed = printedColumns(stored, b.U);
    for (int p = 1; p <= b.U - 1; ++p) {
        if (printed[p - 1]) continue;
        // Each deletion moves the columns to its right one place left, so D is taken off. With the
        // choice "1001" and a number column, p = 2 deletes sheet column 3; p = 3, once column 4,
        // is now at 3 + 1 - 1 = 3.
        app.Columns(p + b.N - b.D).Delete();
        ++b.D;
    }
}

// Columns fitted to the rows' texts, long ones wrapped, and the page turned to the width.
void fitColumns(excel::Application& app, int first, int last, int firstRow, int lastRow) {
    excel::Worksheet& sheet = *app.ActiveSheet();
    // The bounds are put in order because a table can end before the first column asked for: a
    // call for 2 to 1 fits columns 1 to 2.
    excel::fitColumnsToTexts(sheet, std::min(first, last), std::max(first, last), 3, firstRow, lastRow,
                             excel::kListColumnMaxWidth);
    excel::orientForWidth(sheet);
}

// Row 1 has already been merged over the table by writeBody, after the removal of columns, so the
// text goes to the left cell of that merged area.
void writeTitle(excel::Application& app, int kind) {
    const QString title = kind == shell::ListCodeVitaminQuantity
                              ? QStringLiteral("Содержание витаминов и минералов")
                              : shell::ListWindowCaption(kind).remove(QLatin1Char(':'));
    const excel::Range a1 = app.Cells(1, 1);
    writeTextCell(a1, title);
    a1.Font().setBold(true);
    a1.Font().setSize(14.0);
    // The title wraps within the table's width (its row grows to its lines when saved): a narrow
    // list keeps its print area, and so the scale its page is printed at.
    a1.setWrapText(true);
    app.Rows(1).setRowHeight(50);
    // These kinds take columns 1 to 5 for the title and align it left; the other kinds keep the
    // merge over the table and centre it.
    if (isOneOf(kind, {shell::ListCodeTypeCulinary, shell::ListCodePlstoim, shell::ListCodeVidZhir, shell::ListCodeTipZhar})) {
        app.Range(a1, app.Cells(1, 5)).Merge();
        app.Rows(1).setVerticalAlignment(excel::xlCenter);
        app.Rows(1).setHorizontalAlignment(excel::xlLeft);
        if (kind == shell::ListCodePlstoim) a1.Font().setSize(11.0);
        return;
    }
    app.Rows(1).setVerticalAlignment(excel::xlCenter);
    app.Rows(1).setHorizontalAlignment(excel::xlCenter);
}

// The settings 2 and 3 give that many decimals. Any other value, and one that is not a whole
// number, gives four.
QString sumFormat(const QString& setting) {
    bool ok = false;
    const int r = setting.trimmed().toInt(&ok);
    if (ok && r == 2) return QStringLiteral("#0.00");
    if (ok && r == 3) return QStringLiteral("#0.000");
    return QStringLiteral("#0.0000");
}

// A column of money: its caption names a sum, a price or a cost.
bool isMoneyCaption(const QString& caption) {
    // "Сумма" and "Цена" must begin the caption, while "стоимость" may stand anywhere in it, in
    // any letter case. "Плановая стоимость" counts, "Итоговая сумма" does not.
    return caption.startsWith(QStringLiteral("Сумма"), Qt::CaseInsensitive) || caption.startsWith(QStringLiteral("Цена"), Qt::CaseInsensitive) ||
           caption.contains(QStringLiteral("стоимость"), Qt::CaseInsensitive);
}

// Every money column of the rows in one format, the decimals of the rounding setting.
void formatMoneyColumns(excel::Application& app, const ListPrintJob& job, const Body& b) {
    // With no rows the range would run from row 4 back to row 3 and take in the captions.
    if (b.n == 0) return;
    const QString format = sumFormat(settings::GetSetting(kUser, QStringLiteral("tochOkrugl"), QStringLiteral("2")));
    // Caption index k belongs to data column k because index 0 is the item column. The match to
    // sheet column k + N holds only while no column has been deleted, so this has to run before
    // removeUnchosenColumns.
    for (int k = 1; k <= b.C; ++k)
        if (isMoneyCaption(job.columnCaptions.value(k)))
            app.Range(app.Cells(4, k + b.N), app.Cells(b.n + 3, k + b.N)).setNumberFormat(format);
}

void writeTotals(excel::Application& app, int kind, const Body& b) {
    // The sum row follows the last data row: ten rows fill 4 to 13 and the sum goes to row 14. Its
    // column is s, and the caption is merged over the columns to the left of it.
    const int t = b.n + 4;
    const int s = kind == shell::ListCodeOrders ? 6 : 5;
    const int w = kind == shell::ListCodeOrders ? 5 : 4;
    app.Range(app.Cells(t, 1), app.Cells(t, w)).Merge();
    const excel::Range caption = app.Cells(t, 1);
    caption.setValue(QStringLiteral("ИТОГО"));
    caption.setHorizontalAlignment(excel::xlRight);
    caption.setVerticalAlignment(excel::xlCenter);
    caption.Font().setBold(true);
    app.Range(app.Cells(4, s), app.Cells(t, s)).setNumberFormat(sumFormat(settings::GetSetting(kUser, QStringLiteral("tochOkrugl"), QStringLiteral("2"))));
    const excel::Range sum = app.Cells(t, s);
    // Ten rows in column 5 give "=СУММ(R4C5:R13C5)", with the Russian function name and
    // row-and-column references that go with a local formula. At least one row is needed: with
    // none, the range would run back over the sum's own cell.
    sum.setFormulaLocal(QStringLiteral("=СУММ(R4C%1:R%2C%1)").arg(s).arg(b.n + 3));
    sum.Font().setBold(true);
    frameBlock(app, t, 1, t, b.L());
}

void writeBody(excel::Application& app, const ListPrintJob& job, const ListSheetOptions& options) {
    const std::optional<ListPrintKind> row = listPrintKind(job.kind);
    if (!row) return;
    Body b;
    b.C = row->columns;
    b.N = row->numbered ? 1 : 0;
    b.U = int(job.columnCaptions.size()) - 1;
    const int kind = job.kind;
    const bool fatUseLayout = kind == shell::ListCodeUchZhir && !options.withoutTemplate;

    if (kind == shell::ListCodeFnorms) {
        const QString captions = shell::AddVitaminColumns(false, false, false).Captions;
        if (!captions.isEmpty()) b.V = captions.split(QLatin1Char('/'));
        // Without vitamins nothing goes into column 7, so it is deleted. Otherwise each vitamin
        // becomes one more data column: five fixed ones and 12 vitamins make C = 17.
        if (b.V.isEmpty()) app.Columns(7).Delete();
        else b.C += int(b.V.size());
    }
    for (const ListPrintRow* printed : printedRows(job.rows)) writeRow(app, job, options, b, *printed);
    if (kind == shell::ListCodeFnorms && b.C > 5) app.Range(app.Cells(2, 7), app.Cells(2, b.C + 1)).Merge();
    // Both layouts left out here place their data differently from what formatMoneyColumns
    // expects, which is data column k in sheet column k + N from row 4 on.
    if (!fatUseLayout && kind != shell::ListCodeRaspsCall) formatMoneyColumns(app, job, b);

    // From here on D is final and L() is the printed width. The merging, framing and fitting below
    // depend on it and must stay after this call.
    removeUnchosenColumns(app, kind, b);
    // The title stands over the whole table: the call times' cells are pairs of merged columns.
    const int tableRight = kind == shell::ListCodeRaspsCall ? b.C + 2 + b.N : b.L();
    app.Range(app.Cells(1, 1), app.Cells(1, tableRight)).Merge();
    // The numbers in row 5 are given after the removal, so they run from 1 without gaps.
    if (fatUseLayout)
        for (int m = 1; m <= b.U - 1 - b.D; ++m) app.Cells(5, m).setValue(m);

    if (b.n > 0) {
        if (kind == shell::ListCodeRaspsCall) frameBlock(app, 4, 1, b.n + 3, tableRight);
        else if (fatUseLayout) frameBlock(app, 6, 1, b.n + 5, b.L());
        else frameBlock(app, 4, 1, b.n + 3, b.L());
        const int firstRow = fatUseLayout ? 6 : 4, lastRow = b.n + firstRow - 1;
        // For the norms column 2 and the vitamin columns are fitted; columns 3 to 6 keep the
        // widths they have.
        if (kind == shell::ListCodeFnorms) {
            fitColumns(app, 2, 2, firstRow, lastRow);
            fitColumns(app, 7, b.L(), firstRow, lastRow);
        } else {
            fitColumns(app, 2, b.L(), firstRow, lastRow);
        }
    }
    frameBlock(app, 3, 1, 3, b.L());
    // The call times' first data column is a pair of merged columns.
    if (kind != shell::ListCodeRaspsCall) repeatNamingColumns(app, std::min(b.L(), b.N + 1));
    // The framing above has left a block selected, so the selection goes back to the first cell.
    app.Cells(1, 1).Select();
    if (!isDocumentJournal(kind)) writeTitle(app, kind);
    if (isStoreJournal(kind)) writeTotals(app, kind, b);
}

}  // namespace

void repeatNamingColumns(excel::Application& app, int last) {
    excel::Worksheet* sheet = app.ActiveSheet();
    if (!sheet || last < 1 || sheet->pageSetup().printTitleColumns) return;
    sheet->pageSetup().printTitleColumns = std::pair{1, last};
}

// An empty value leaves the cell and its format alone, and a number is shown in the format the
// cell already has.
void writeCell(const excel::Range& cell, const PrintCell& value) {
    switch (value.kind) {
    case PrintCell::Empty: return;
    case PrintCell::Number: cell.setValue(value.number); return;
    case PrintCell::Text:
        // Kept as text: a code or a date-like name must not become a number or a date.
        cell.setNumberFormat(QStringLiteral("@"));
        cell.setValue(value.text);
        return;
    }
}

void writeTextCell(const excel::Range& cell, const QString& text) {
    if (!text.isEmpty()) writeCell(cell, {PrintCell::Text, 0, text});
}

// The borders are set through the selection, which stays on the block. Code that wants another
// cell selected must select it after this call.
void frameBlock(excel::Application& app, int top, int left, int bottom, int right) {
    app.Range(app.Cells(top, left), app.Cells(bottom, right)).Select();
    excel::SetRangeBorders(app, false);
}

// The kind word must end in a blank, as the question goes on right behind it. The flag has a
// meaning only when the result is true, since a refusal leaves it false as well.
bool templateOrConsent(const QString& kindWordMessage, const QString& name, bool* withoutTemplate) {
    *withoutTemplate = false;
    if (QFileInfo::exists(excel::templatePath(name))) return true;
    const QString text = QStringLiteral("Шаблон ") + kindWordMessage + QStringLiteral("не найден! Он должен находиться в файле \"") + name +
                         QStringLiteral(".xlsx\" в папке \"Шаблоны\". Выполнить печать без шаблона?");
    if (ui::msgBox(text, ui::YesNo | ui::Exclamation | ui::DefaultButton2, ui::appTitle()) != ui::Yes) return false;
    *withoutTemplate = true;
    return true;
}

void emptyBookMessage() { ui::msgBox(QString::fromUtf8(kEmptyBookText), ui::OkOnly | ui::Exclamation, ui::appTitle()); }

// The pointers lead into the caller's vector, which must stay alive and unchanged while they are
// used. Of five rows with one selected all five print; with two selected, those two.
std::vector<const ListPrintRow*> printedRows(const std::vector<ListPrintRow>& rows) {
    const auto selected = std::count_if(rows.begin(), rows.end(), [](const ListPrintRow& r) { return r.selected; });
    std::vector<const ListPrintRow*> printed;
    for (const ListPrintRow& r : rows)
        if (selected < 2 || r.selected) printed.push_back(&r);
    return printed;
}

QString listSheetName(int kind) {
    // The title that writeTitle gives this kind has 32 characters, one more than a sheet name may
    // hold, so the sheet gets a shorter name.
    if (kind == shell::ListCodeVitaminQuantity) return QStringLiteral("Содержание витаминов");
    return sheetNameOfCaption(shell::ListWindowCaption(kind));
}

QString sheetNameOfCaption(QString name) {
    // Beside ":" a sheet name may not hold "[", "]" or a leading or trailing "'": they go too.
    for (const QChar ch : {u':', u'[', u']', u'\''}) name.remove(ch);
    return excel::SheetName(excel::CleanFileName(name, QString()));
}

// The limit counts UTF-8 bytes, not characters: a Cyrillic letter takes two, so 127 of them fit.
QString printoutBaseName(QString base) {
    shell::CleanText(base);
    base.removeIf([](QChar ch) { return ch.category() == QChar::Other_Control; });
    while (base.toUtf8().size() > 255) base.chop(1);
    return base;
}

// An empty path means that saving failed: the user is told the reason and the document is not
// opened. The base name is cleaned here, so callers may pass quotes and similar characters in it.
QString savePrintout(excel::Workbook& book, const QString& baseName, const QString& kindWordMessage) {
    const QString path = excel::saveDocument(book, printoutBaseName(baseName));
    if (path.isEmpty()) {
        ui::msgBox(files::WithReason(QStringLiteral("Печатная форма ") + kindWordMessage + QStringLiteral("выполнена, но не сохранена в файле."),
                                     book.saveError()),
                   ui::OkOnly | ui::Information, ui::appTitle());
        ui::setStatusText(QStringLiteral("Печатная форма ") + kindWordMessage + QStringLiteral("выполнена, но не сохранена."));
        return {};
    }
    ui::msgBox(QStringLiteral("Печатная форма ") + kindWordMessage + QStringLiteral("выполнена и сохранена в файле \"") +
                   QFileInfo(path).fileName() + QStringLiteral("\"."),
               ui::OkOnly | ui::Information, ui::appTitle());
    ui::setStatusText(QStringLiteral("Печатная форма ") + kindWordMessage + QStringLiteral("выполнена."));
    excel::showDocument(path);
    return path;
}

void FillListSheet(excel::Application& app, const ListPrintJob& job, const ListSheetOptions& options) {
    writeHeader(app, job);
    if (job.kind == shell::ListCodePortionMass) {
        // With all types each one gets its own block read from the database. The job's rows belong
        // to the single type shown in the window, so the normal body is skipped.
        if (options.allEaterTypes) {
            if (database::Db) FillAllPortionMasses(app, *database::Db, job.filterEntries);
            return;
        }
        WritePortionMassHead(app, job.filter ? job.filter->text : QString());
    }
    writeBody(app, job, options);
}

namespace {

QString progressText(int kind) { return QStringLiteral("Идет создание печатной формы ") + kindWord(kind, KindWordUse::Progress); }

// A new workbook from the template, or an empty one when there is none.
excel::Workbook& openPrintWorkbook(excel::Application& app, const QString& name, int kind) {
    // Callers have been through templateOrConsent, so an empty book normally means that the user
    // agreed to one. They keep app in scope until savePrintout has returned, because the book
    // comes from it.
    excel::Workbook& book = app.addWorkbook(excel::templatePath(name));
    if (!book.fromTemplate()) ui::setStatusText(QStringLiteral("Создаем рабочий лист"));
    ui::setStatusText(progressText(kind));
    return book;
}

// The products book: all groups or the chosen one, each from its own template.
QString printProducts(const ListPrintJob& job, const QString& title) {
    const int kind = job.kind;
    const int answer = ui::msgBox(QString::fromUtf8(kProductsScopeText), ui::YesNoCancel | ui::Question | ui::DefaultButton2, ui::appTitle());
    if (answer == ui::Cancel) return {};
    const bool all = answer == ui::Yes;
    // Each scope has its own template, for instance "Справочник Продукты (шаблон) все".
    const QString name = templateName(kind) + (all ? QStringLiteral(" все") : QStringLiteral(" по выбранной группе"));
    bool withoutTemplate = false;
    if (!templateOrConsent(kindWord(kind, KindWordUse::Message), name, &withoutTemplate)) return {};
    ui::setStatusText(progressText(kind));

    excel::Application app;
    excel::Workbook& book = openPrintWorkbook(app, name, kind);
    writeHeader(app, job);
    if (!all && job.filter) writeTextCell(app.Cells(1, 1), QStringLiteral("Группа продуктов: ") + job.filter->text);
    // Without a filter entry the group stays empty, and FillProductsSheet then writes the captions
    // but no products.
    const std::optional<long long> group = job.filter ? std::optional<long long>(job.filter->id) : std::nullopt;
    if (database::Db) FillProductsSheet(app, *database::Db, all, all ? std::nullopt : group);
    const QString suffix = all ? QStringLiteral(" все")
                               : QStringLiteral(" по группе ") + (job.filter ? QString(job.filter->text).remove(QLatin1Char(':')) : QString());
    return savePrintout(book, kindWord(kind, KindWordUse::FileName) + title + suffix, kindWord(kind, KindWordUse::Message));
}

// The portion masses: every type of eaters, or the chosen one from the window's rows. False stops.
bool askPortionMassScope(const ListPrintJob& job, bool* allEaterTypes) {
    if (!database::Db || database::GetRecordCount(QStringLiteral("select * from sobblud")) == 0) {
        emptyBookMessage();
        return false;
    }
    *allEaterTypes = ui::msgBox(QString::fromUtf8(kPortionMassScopeText), ui::YesNo | ui::Question, ui::appTitle()) == ui::Yes;
    // The rows of the job matter only for the chosen type; for all types the data come from the
    // table checked above.
    if (!*allEaterTypes && job.rows.empty()) {
        emptyBookMessage();
        return false;
    }
    return true;
}

}  // namespace

// The questions all come before the workbook is created, so a refusal leaves no book behind. A
// kind that is not in the table ends at once with an empty path and no message.
QString PrintList(const ListPrintJob& job) {
    const int kind = job.kind;
    const std::optional<ListPrintKind> row = listPrintKind(kind);
    if (!row) return {};
    if (stopsWhenEmpty(kind) && job.rows.empty()) {
        emptyBookMessage();
        return {};
    }
    const QString title = QString::fromUtf8(row->title);
    // The products leave here because their question about the scope takes the place of the column
    // choice.
    if (kind == shell::ListCodeProducts) return printProducts(job, title);
    if (!isStoreJournal(kind) && !askColumnsOrConfirm(job, title)) return {};
    ui::setStatusText(progressText(kind));
    ListSheetOptions options;
    if (kind == shell::ListCodePortionMass && !askPortionMassScope(job, &options.allEaterTypes)) return {};
    if (kind == shell::ListCodePlstoim && job.rows.empty()) {
        emptyBookMessage();
        return {};
    }
    const QString name = templateName(kind);
    if (!templateOrConsent(kindWord(kind, KindWordUse::Message), name, &options.withoutTemplate)) return {};

    excel::Application app;
    excel::Workbook& book = openPrintWorkbook(app, name, kind);
    FillListSheet(app, job, options);
    return savePrintout(book, kindWord(kind, KindWordUse::FileName) + title, kindWord(kind, KindWordUse::Message));
}

}  // namespace printouts
