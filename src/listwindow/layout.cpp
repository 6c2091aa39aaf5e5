/*
 * Turns the column specs of a kind into the parallel arrays of a ListLayout. ReadLayoutContext
 * first collects the texts that depend on settings and the database; BuildListLayout then expands
 * the kind's master and detail specs with them and adds the sort columns, the selection mode and
 * the fixed record source. Both start from FindKindLayout and return early with mostly default
 * values for a kind it does not know. Building itself takes its variable texts from the context
 * alone, so the context has to be filled beforehand.
 */
#include "listwindow/layout.h"

#include "database/access.h"
#include "listwindow/layouttables.h"
#include "shell/vitamins.h"
#include "shell/startupsettings.h"

namespace listwindow {

namespace {

// Appends one element to the four arrays that cover every column, and to minWidths and numeric
// only while these are still complete. The caption goes in first, so captions.size() - 1 is the
// number of columns before this one: for the third column the size is 3, and a width is added only
// if minWidths already holds 2.
void appendColumn(ColumnArrays& a, const QString& caption, const QString& field, const ColumnSpec& spec) {
    a.captions << caption;
    a.widthDivisors << spec.divisor;
    a.alignments << spec.alignment;
    a.fields << field;
    // A short array stays short: once a column lacks an element, the columns after it do too.
    if (spec.minWidth != kNoElement && a.minWidths.size() == a.captions.size() - 1) a.minWidths << spec.minWidth;
    if (spec.numeric != kNoElement && a.numeric.size() == a.captions.size() - 1) a.numeric << spec.numeric;
}

void appendSpec(ColumnArrays& a, const ColumnSpec& spec, const LayoutContext& context) {
    const QString caption = QString::fromUtf8(spec.caption);
    const QString field = QString::fromUtf8(spec.field);
    switch (spec.text) {
    case ColumnText::Fixed: appendColumn(a, caption, field, spec); break;
    case ColumnText::Currency: appendColumn(a, caption + context.currencyShortName, field, spec); break;
    case ColumnText::PortionMass: appendColumn(a, context.portionMassTitle + caption, field, spec); break;
    case ColumnText::Vitamins:
        // One spec yields as many columns as there are vitamins, and none for an empty list. A
        // vitamin "C" gives the caption "C, мг" and the field "$C".
        for (const QString& v : context.vitamins) appendColumn(a, v + QStringLiteral(", мг"), QLatin1Char('$') + v, spec);
        break;
    case ColumnText::VitaminLosses:
        // The "#" keeps the loss field apart from the "$" content field of the same vitamin.
        for (const QString& v : context.vitamins) appendColumn(a, v + QStringLiteral(",%"), QLatin1Char('#') + v, spec);
        break;
    }
}

ColumnArrays buildColumns(std::span<const ColumnSpec> specs, const LayoutContext& context) {
    ColumnArrays a;
    // Its minimum width and sort kind are 0, not kNoElement, so both optional arrays start with an
    // element. Without it their sizes would lag from the first column on and they would stay
    // empty. Three fixed specs thus give arrays of four elements.
    appendColumn(a, QString(), QString(), ColumnSpec{"", "", 0, 0, 0, 0});  // the item column
    for (const ColumnSpec& spec : specs) appendSpec(a, spec, context);
    return a;
}

bool showsColumnText(std::span<const ColumnSpec> specs, ColumnText text) {
    for (const ColumnSpec& spec : specs)
        if (spec.text == text) return true;
    return false;
}

// Looks through both lists, as a text used only in the detail list has to be read too.
bool needs(const KindLayout& k, ColumnText text) { return showsColumnText(k.master, text) || showsColumnText(k.detail, text); }

// The record sources that are whole tables or plain selections. The computed ones come with the
// rows of the lists.
struct FixedSource {
    int kind;
    const char* source;
};
const FixedSource kFixedSources[] = {
    {0, "type_meal"},
    {1, "type_culinary"},
    {10, "product_group"},
    {29, "supplier"},
    {30, "ed_izmer"},
    {37, "select * from storages"},
    {43, "select namev, namesh, id from receptur"},
    {64, "ROOM"},
    {66, "OBORUDOV"},
};

}  // namespace

// The values follow the member order of ColumnArrays. Four of them are QList<int>, so a swapped
// pair would still compile and mix up widths, alignments and sort kinds.
ColumnArrays ListLayout::master() const {
    return {MasterCaptions, MasterWidthDivisors, MasterMinWidths, MasterAlignments, MasterFields, MasterNumeric};
}

ColumnArrays ListLayout::detail() const {
    return {DetailCaptions, DetailWidthDivisors, DetailMinWidths, DetailAlignments, DetailFields, DetailNumeric};
}

// Replaces the six arrays only; the sort column and its direction stay as they were.
void ListLayout::setMaster(const ColumnArrays& a) {
    MasterCaptions = a.captions;
    MasterWidthDivisors = a.widthDivisors;
    MasterMinWidths = a.minWidths;
    MasterAlignments = a.alignments;
    MasterFields = a.fields;
    MasterNumeric = a.numeric;
}

void ListLayout::setDetail(const ColumnArrays& a) {
    DetailCaptions = a.captions;
    DetailWidthDivisors = a.widthDivisors;
    DetailMinWidths = a.minWidths;
    DetailAlignments = a.alignments;
    DetailFields = a.fields;
    DetailNumeric = a.numeric;
}

bool HasListLayout(int kind) { return FindKindLayout(kind) != nullptr; }

bool HasDetailList(int kind) {
    const KindLayout* k = FindKindLayout(kind);
    return k && !k->detail.empty();
}

ListLayout BuildListLayout(int kind, const LayoutContext& context) {
    ListLayout layout;
    layout.ListKind = kind;
    const KindLayout* k = FindKindLayout(kind);
    // An unknown kind keeps its number in ListKind, with empty arrays and no record source.
    if (!k) return layout;
    layout.setMaster(buildColumns(k->master, context));
    layout.MasterColumnNo = k->masterColumnNo;
    // Without detail specs the detail arrays stay wholly empty, without even the item column, and
    // DetailColumnNo stays 0.
    if (!k->detail.empty()) {
        layout.setDetail(buildColumns(k->detail, context));
        layout.DetailColumnNo = k->detailColumnNo;
    }
    layout.MasterSingleSelection = k->singleSelection;
    layout.RecordSource = FixedRecordSource(kind);
    return layout;
}

QString CurrentCurrencyShortName() {
    // The order by IDVAL settles which row comes first should several have status -1.
    return database::GetFieldValue(QStringLiteral("select shnamev from valuta where status = -1 order by IDVAL"),
                                   QStringLiteral("shnamev"))
        .toString();
}

LayoutContext ReadLayoutContext(int kind) {
    LayoutContext context;
    // Set before the kind is looked up, so even a kind without a layout gets the title.
    context.portionMassTitle = shell::settings().PortionMassTitle;
    const KindLayout* k = FindKindLayout(kind);
    if (!k) return context;
    // The queries for currency and vitamins are made only when a column asks for them; otherwise
    // the context keeps an empty text or list.
    if (needs(*k, ColumnText::Currency)) context.currencyShortName = CurrentCurrencyShortName();
    if (needs(*k, ColumnText::Vitamins)) context.vitamins = shell::VitaminShortNames(false);
    return context;
}

QString FixedRecordSource(int kind) {
    for (const FixedSource& s : kFixedSources)
        if (s.kind == kind) return QString::fromUtf8(s.source);
    return {};
}

}  // namespace listwindow
