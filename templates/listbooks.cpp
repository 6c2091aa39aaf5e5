// The templates of the list printout: one per reference book and document journal. Each holds
// the title area in row 1, the column headers in row 3 ("№" first where the rows are numbered)
// and leaves the data to row 4 on; the physiological norms keep a vitamin column G under a group
// header in row 2, the energy distribution pairs of merged columns, and the fryer fat use a
// two-row header above the column numbers of row 5.

#include "registry.h"

#include "listwindow/layouttables.h"
#include "printouts/listprint_tables.h"
#include "shell/listcodes.h"

#include <QByteArray>

#include <deque>

using namespace excel;

namespace templates {
namespace {

constexpr int kTitleRow = 1, kGroupRow = 2, kHeaderRow = 3;

// Captions of the kinds that have no list layout of their own.
struct OwnCaptions {
    int kind;
    std::vector<const char*> captions;
};

const OwnCaptions kOwnCaptions[] = {
    {shell::ListCodeVidZhir, {"Наименование"}},
    {shell::ListCodeTipZhar, {"Наименование"}},
    {shell::ListCodeUchZhir,
     {"Дата и час начала использования фритюрного жира", "Вид фритюрного жира",
      "Органолептическая оценка качества жира на начало жарки", "Тип жарочного оборудования", "Вид продукции",
      "Время окончания фритюрной жарки", "Органолептическая оценка качества жира по окончании жарки",
      "Переходящий остаток фритюрного жира, кг", "Утилизированный фритюрный жир, кг"}},
};

// A layout caption as a template shows it: the currency a list appends at run time is left out.
QString templateCaption(const listwindow::ColumnSpec& spec) {
    QString caption = QString::fromUtf8(spec.caption).trimmed();
    if (spec.text == listwindow::ColumnText::Currency)
        while (caption.endsWith(QLatin1Char(','))) caption.chop(1);
    return caption;
}

// The data captions of a kind: the detail list's for the kinds printed from it, else the master
// list's, without the key column; the vitamin columns as one empty caption.
QStringList dataCaptions(int kind, int count) {
    for (const OwnCaptions& own : kOwnCaptions)
        if (own.kind == kind) {
            QStringList captions;
            for (const char* c : own.captions) captions << QString::fromUtf8(c);
            return captions;
        }
    QStringList captions;
    const listwindow::KindLayout* layout = listwindow::FindKindLayout(kind);
    if (!layout) return captions;
    const bool fromDetail = kind == shell::ListCodeVitaminQuantity || kind == shell::ListCodeReplace;
    const auto columns = fromDetail ? layout->detail : layout->master;
    for (const listwindow::ColumnSpec& spec : columns) {
        if (int(captions.size()) == count) break;
        captions << (spec.text == listwindow::ColumnText::Vitamins ? QString() : templateCaption(spec));
    }
    return captions;
}

Range cellBlock(Worksheet& s, int top, int left, int bottom, int right) { return s.Range(s.Cells(top, left), s.Cells(bottom, right)); }

void headerCell(Worksheet& s, int top, int left, int bottom, int right, const QString& text) {
    const Range r = cellBlock(s, top, left, bottom, right);
    if (top != bottom || left != right) r.Merge();
    r.setValue(text);
    r.setHorizontalAlignment(xlCenter);
    r.setVerticalAlignment(xlCenter);
    r.setWrapText(true);
    r.Font().setBold(true);
}

void writeListBook(Workbook& book, int kind) {
    Worksheet& s = *book.ActiveSheet();
    const std::optional<printouts::ListPrintKind> row = printouts::listPrintKind(kind);
    const int numbered = row->numbered ? 1 : 0;
    int columns = row->columns;
    if (kind == shell::ListCodeFnorms) columns += 1;  // the vitamin column G
    const QStringList captions = dataCaptions(kind, columns);

    const QString title = printouts::isDocumentJournal(kind)
                              ? printouts::kindWord(kind, printouts::KindWordUse::FileName) + QString::fromUtf8(row->title)
                              : QString::fromUtf8(row->title);
    s.Cells(kTitleRow, 1).setValue(title);
    s.Cells(kTitleRow, 1).Font().setBold(true);
    s.Cells(kTitleRow, 1).Font().setSize(14);

    const int headerBottom = kind == shell::ListCodeUchZhir ? kHeaderRow + 1 : kHeaderRow;
    if (numbered) {
        headerCell(s, kHeaderRow, 1, headerBottom, 1, QStringLiteral("№"));
        s.Columns(1).setColumnWidth(5);
    }
    if (kind == shell::ListCodeRaspsCall) {
        // Each data column spans two sheet columns.
        for (int k = 1; k <= int(captions.size()); ++k) {
            const int c = k == 1 ? 2 : k + 2;
            headerCell(s, kHeaderRow, c, kHeaderRow, c + 1, captions[k - 1]);
        }
        s.Columns(2, 5).setColumnWidth(12);
        fitToWidth(s, kHeaderRow, kHeaderRow);
        return;
    }
    for (int k = 1; k <= int(captions.size()); ++k) {
        headerCell(s, kHeaderRow, k + numbered, headerBottom, k + numbered, captions[k - 1]);
        s.Columns(k + numbered).setColumnWidth(kind == shell::ListCodeUchZhir ? 14 : 20);
    }
    if (kind == shell::ListCodeFnorms)
        headerCell(s, kGroupRow, 7, kGroupRow, 7, QStringLiteral("Витамины и минеральные вещества, мг"));
    if (kind == shell::ListCodeUchZhir) s.Rows(kHeaderRow, headerBottom).setRowHeight(60);
    fitToWidth(s, kind == shell::ListCodeFnorms ? kGroupRow : kHeaderRow, headerBottom);
}

template <int Kind>
void buildListBook(Workbook& book) {
    writeListBook(book, Kind);
}

template <int... Kinds>
std::vector<TemplateDef> listBookDefs() {
    // The names live as long as the program: the table holds pointers to them.
    static std::deque<QByteArray> names;
    std::vector<TemplateDef> defs;
    for (auto [kind, build] : {std::pair<int, void (*)(Workbook&)>{Kinds, &buildListBook<Kinds>}...}) {
        names.push_back(printouts::templateName(kind).toUtf8());
        defs.push_back({names.back().constData(), build});
    }
    return defs;
}

// --- the books with printouts of their own ---

void headerRow(Worksheet& s, const std::vector<const char*>& captions, int firstColumn = 1) {
    for (int k = 0; k < int(captions.size()); ++k) {
        headerCell(s, kHeaderRow, firstColumn + k, kHeaderRow, firstColumn + k, QString::fromUtf8(captions[k]));
        s.Columns(firstColumn + k).setColumnWidth(12);
    }
}

const std::vector<const char*> kProductColumns = {
    "№", "Наименование", "Ед. изм.", "Шифр", "Белки, г", "Жиры, г", "Углеводы, г", "Калорийность, ккал", "Срок хранения",
    "Правило округления", "Процент неиспользуемой части, %", "Плановая цена", "Обогащен витаминами и микроэлементами",
    "Обогащен лакто- и бифидобактериями"};

void titleCell(Worksheet& s, const char* text) {
    s.Cells(kTitleRow, 1).setValue(QString::fromUtf8(text));
    s.Cells(kTitleRow, 1).Font().setBold(true);
    s.Cells(kTitleRow, 1).Font().setSize(14);
}

void buildProductsAll(Workbook& book) {
    Worksheet& s = *book.ActiveSheet();
    titleCell(s, "Продукты");
    headerRow(s, {"Группа продуктов"});
    headerRow(s, kProductColumns, 2);
    fitToWidth(s, kHeaderRow, kHeaderRow);
}

void buildProductsOfGroup(Workbook& book) {
    Worksheet& s = *book.ActiveSheet();
    titleCell(s, "Группа продуктов");
    headerRow(s, kProductColumns);
    fitToWidth(s, kHeaderRow, kHeaderRow);
}

void buildPortionMass(Workbook& book) {
    Worksheet& s = *book.ActiveSheet();
    titleCell(s, "Масса порции в граммах");
    s.Cells(kGroupRow, 1).setValue(QStringLiteral("Тип довольствующегося"));
    headerRow(s, {"Прием пищи", "Масса порции, г"});
    s.Columns(1).setColumnWidth(25);
    s.Columns(2).setColumnWidth(18);
    fitToWidth(s, kHeaderRow, kHeaderRow);
}

void buildSeasonLosses(Workbook& book) {
    Worksheet& s = *book.ActiveSheet();
    titleCell(s, "Сезонные проценты потерь");
    // The headings span rows 3 and 4; the periods follow from row 5.
    const char* captions[] = {"№", "Начало периода", "Конец периода", "Процент потерь"};
    for (int c = 1; c <= 4; ++c) headerCell(s, kHeaderRow, c, kHeaderRow + 1, c, QString::fromUtf8(captions[c - 1]));
    s.Columns(1).setColumnWidth(6);
    s.Columns(2, 4).setColumnWidth(16);
    fitToWidth(s, kHeaderRow, kHeaderRow + 1);
}

}  // namespace

std::vector<TemplateDef> ownPrintoutTemplates() {
    return {
        {"Справочник Продукты (шаблон) все", buildProductsAll},
        {"Справочник Продукты (шаблон) по выбранной группе", buildProductsOfGroup},
        {"Справочник Масса порции в граммах в зависимости от возраста детей (шаблон)", buildPortionMass},
        {"Справочник Сезонные проценты потерь (шаблон) все", buildSeasonLosses},
        {"Справочник Сезонные проценты потерь (шаблон)", buildSeasonLosses},
    };
}

std::vector<TemplateDef> listBookTemplates() {
    using namespace shell;
    return listBookDefs<ListCodeTypeMeal, ListCodeTypeCulinary, ListCodeTypeEating, ListCodeEating, ListCodeProductGroup,
                        ListCodeVitamins, ListCodeVitaminQuantity, ListCodeReplace, ListCodeSuppliers, ListCodeEdIzmer,
                        ListCodeDays, ListCodeTypeMenu, ListCodeUsers, ListCodeStorages, ListCodeFnorms, ListCodeValuta,
                        ListCodeReceptur, ListCodePlstoim, ListCodeRaspsCall, ListCodeVidZhir, ListCodeTipZhar, ListCodeRoom,
                        ListCodeRoomJur, ListCodeOborud, ListCodeUchZhir, ListCodeDayMenu, ListCodeExpense, ListCodeReceipt,
                        ListCodeSpisanie, ListCodeOrders>();
}

}  // namespace templates
