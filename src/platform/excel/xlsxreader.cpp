// The .xlsx reader: the parts of the package that the model holds, read with libzip and
// pugixml. It reads files of our writer and of other programs alike: shared and inline
// strings, numbers, dates, formulas (shared ones included), styles, merges, widths, heights,
// page set-up and the active sheet.
//
// The file may be damaged or made on purpose: parts are read within the limits of
// platform/files/untrusted.h, nesting is walked without recursion, and every index and number is
// checked before it is used. A file that breaks a rule is refused as a whole (ReadFailure),
// never read in part.

#include "platform/excel/formula.h"
#include "platform/excel/numberformat.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbookfile.h"
#include "platform/files/untrusted.h"

#include <pugixml.hpp>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <cstring>
#include <utility>

namespace excel {
namespace {

// The file breaks a rule of the format or a limit: it is damaged, or it is no workbook.
struct ReadFailure {};

[[noreturn]] void damaged() { throw ReadFailure{}; }

class Package {
public:
    explicit Package(const QString& path) : zip_(path) {}

    bool isOpen() const { return zip_.isOpen(); }

    // Parses one part; false when it is missing. A part that cannot be unpacked, breaks a
    // limit, or is no XML makes the file damaged. Whitespace-only text is kept as written.
    bool load(const QString& name, pugi::xml_document& doc) {
        QByteArray data;
        const files::ZipRead read = zip_.read(name, data);
        if (read == files::ZipRead::Missing) return false;
        if (read == files::ZipRead::Damaged) damaged();
        if (!doc.load_buffer(data.constData(), std::size_t(data.size()), pugi::parse_default | pugi::parse_ws_pcdata))
            damaged();
        return true;
    }

private:
    files::ZipReader zip_;
};

// Element names without their namespace prefix, since producers choose their own prefixes.
const char* localName(const pugi::xml_node& node) {
    const char* name = node.name();
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

bool is(const pugi::xml_node& node, const char* name) { return std::strcmp(localName(node), name) == 0; }

pugi::xml_node child(const pugi::xml_node& node, const char* name) {
    for (pugi::xml_node c : node.children())
        if (is(c, name)) return c;
    return {};
}

template <typename F>
void eachChild(const pugi::xml_node& node, const char* name, F f) {
    for (pugi::xml_node c : node.children())
        if (is(c, name)) f(c);
}

pugi::xml_attribute attribute(const pugi::xml_node& node, const char* name) {
    for (pugi::xml_attribute a : node.attributes()) {
        const char* n = a.name();
        const char* colon = std::strchr(n, ':');
        if (std::strcmp(colon ? colon + 1 : n, name) == 0) return a;
    }
    return {};
}

QString text(const pugi::xml_attribute& a) { return QString::fromUtf8(a.value()); }

bool flag(const pugi::xml_node& node, const char* name, bool fallback = false) {
    const auto a = attribute(node, name);
    if (!a) return fallback;
    const QString v = text(a);
    return v == u"1" || v.compare(u"true", Qt::CaseInsensitive) == 0;
}

// "_x000D_" and the like: characters the file escapes.
QString unescape(QString s) {
    static const QRegularExpression re(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    if (!s.contains(QStringLiteral("_x"))) return s;
    QString out;
    int last = 0;
    for (auto it = re.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        out += s.mid(last, m.capturedStart() - last);
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    return out + s.mid(last);
}

// The text of a string item: its t elements and those of its runs, phonetic runs left out.
// Runs inside runs are no valid file; they are walked without recursion as far as
// files::kMaxXmlDepth, and deeper nesting makes the file damaged.
QString richText(const pugi::xml_node& node) {
    QString out;
    int depth = 0;
    pugi::xml_node c = node.first_child();
    while (c) {
        if (is(c, "t")) {
            out += QString::fromUtf8(c.text().get());
        } else if (is(c, "r") && c.first_child()) {
            if (++depth > files::kMaxXmlDepth) damaged();
            c = c.first_child();
            continue;
        }
        while (!c.next_sibling() && depth > 0) {
            c = c.parent();
            --depth;
        }
        c = c.next_sibling();
    }
    return unescape(out);
}

int colorIndexOf(const pugi::xml_node& color) {
    if (!color) return xlAutomatic;
    if (const auto rgb = attribute(color, "rgb")) return paletteIndex(text(rgb).right(6).toUInt(nullptr, 16));
    if (const auto indexed = attribute(color, "indexed")) {
        const int n = indexed.as_int();
        if (n >= 8 && n < 64) return n - 7;
        if (n >= 0 && n < 8) return n + 1;
    }
    return xlAutomatic;
}

QString builtinFormat(int id) {
    static const QHash<int, QString> formats = {
        {0, QStringLiteral("General")},  {1, QStringLiteral("0")},          {2, QStringLiteral("0.00")},
        {3, QStringLiteral("#,##0")},    {4, QStringLiteral("#,##0.00")},   {9, QStringLiteral("0%")},
        {10, QStringLiteral("0.00%")},   {11, QStringLiteral("0.00E+00")},  {14, kDateFormat},
        {15, QStringLiteral("d-mmm-yy")}, {16, QStringLiteral("d-mmm")},    {17, QStringLiteral("mmm-yy")},
        {18, QStringLiteral("h:mm AM/PM")}, {19, QStringLiteral("h:mm:ss AM/PM")}, {20, QStringLiteral("h:mm")},
        {21, QStringLiteral("h:mm:ss")}, {22, kDateTimeFormat},            {45, QStringLiteral("mm:ss")},
        {46, QStringLiteral("[h]:mm:ss")}, {47, QStringLiteral("mm:ss.0")}, {49, QStringLiteral("@")},
    };
    return formats.value(id, QStringLiteral("General"));
}

int horizontalOf(const QString& s) {
    if (s == u"left") return xlLeft;
    if (s == u"center" || s == u"centerContinuous") return xlCenter;
    if (s == u"right") return xlRight;
    if (s == u"justify" || s == u"distributed") return xlJustify;
    return xlGeneral;
}

int verticalOf(const QString& s) {
    if (s == u"top") return xlTop;
    if (s == u"center") return xlCenter;
    if (s == u"justify" || s == u"distributed") return xlJustify;
    return xlBottom;
}

Border borderOf(const pugi::xml_node& side) {
    if (!side) return {};
    Border b = borderFromName(text(attribute(side, "style")));
    b.colorIndex = colorIndexOf(child(side, "color"));
    if (b.colorIndex == 1) b.colorIndex = xlAutomatic;  // black is what automatic shows
    return b;
}

std::vector<Style> readStyles(Package& package) {
    pugi::xml_document doc;
    if (!package.load(QStringLiteral("xl/styles.xml"), doc)) return {};
    const pugi::xml_node root = doc.document_element();
    QHash<int, QString> numberFormats;
    eachChild(child(root, "numFmts"), "numFmt", [&](const pugi::xml_node& n) {
        numberFormats.insert(attribute(n, "numFmtId").as_int(), text(attribute(n, "formatCode")));
    });
    std::vector<FontStyle> fonts;
    eachChild(child(root, "fonts"), "font", [&](const pugi::xml_node& n) {
        FontStyle f;
        if (const auto name = child(n, "name")) f.name = text(attribute(name, "val"));
        if (const auto sz = child(n, "sz")) f.size = attribute(sz, "val").as_double(11);
        f.bold = child(n, "b") && flag(child(n, "b"), "val", true);
        f.italic = child(n, "i") && flag(child(n, "i"), "val", true);
        if (const auto u = child(n, "u")) {
            const QString v = text(attribute(u, "val"));
            f.underline = v == u"double" ? xlUnderlineStyleDouble : v == u"none" ? xlUnderlineStyleNone : xlUnderlineStyleSingle;
        }
        f.colorIndex = colorIndexOf(child(n, "color"));
        if (f.colorIndex == 1) f.colorIndex = xlAutomatic;
        fonts.push_back(f);
    });
    std::vector<int> fills;
    eachChild(child(root, "fills"), "fill", [&](const pugi::xml_node& n) {
        const auto pattern = child(n, "patternFill");
        const bool solid = text(attribute(pattern, "patternType")) == u"solid";
        fills.push_back(solid ? colorIndexOf(child(pattern, "fgColor")) : xlNone);
    });
    std::vector<std::array<Border, SideCount>> borders;
    eachChild(child(root, "borders"), "border", [&](const pugi::xml_node& n) {
        std::array<Border, SideCount> b{};
        b[SideLeft] = borderOf(child(n, "left") ? child(n, "left") : child(n, "start"));
        b[SideRight] = borderOf(child(n, "right") ? child(n, "right") : child(n, "end"));
        b[SideTop] = borderOf(child(n, "top"));
        b[SideBottom] = borderOf(child(n, "bottom"));
        const Border diagonal = borderOf(child(n, "diagonal"));
        if (flag(n, "diagonalDown")) b[SideDiagonalDown] = diagonal;
        if (flag(n, "diagonalUp")) b[SideDiagonalUp] = diagonal;
        borders.push_back(b);
    });
    std::vector<Style> styles;
    eachChild(child(root, "cellXfs"), "xf", [&](const pugi::xml_node& xf) {
        Style s;
        const int numFmt = attribute(xf, "numFmtId").as_int();
        s.numberFormat = numberFormats.contains(numFmt) ? numberFormats.value(numFmt) : builtinFormat(numFmt);
        if (const std::size_t i = attribute(xf, "fontId").as_uint(); i < fonts.size()) s.font = fonts[i];
        if (const std::size_t i = attribute(xf, "fillId").as_uint(); i < fills.size()) s.fillColorIndex = fills[i];
        if (const std::size_t i = attribute(xf, "borderId").as_uint(); i < borders.size()) s.borders = borders[i];
        if (const auto a = child(xf, "alignment")) {
            s.horizontalAlignment = horizontalOf(text(attribute(a, "horizontal")));
            s.verticalAlignment = verticalOf(text(attribute(a, "vertical")));
            s.wrapText = flag(a, "wrapText");
            const int rotation = attribute(a, "textRotation").as_int();
            s.orientation = rotation <= 90 ? rotation : rotation <= 180 ? 90 - rotation : 0;
        }
        styles.push_back(s);
    });
    return styles;
}

QStringList readSharedStrings(Package& package) {
    QStringList strings;
    pugi::xml_document doc;
    if (!package.load(QStringLiteral("xl/sharedStrings.xml"), doc)) return strings;
    eachChild(doc.document_element(), "si", [&](const pugi::xml_node& si) { strings << richText(si); });
    return strings;
}

// "A1" of a cell reference; a reference that is none or lies off the sheet makes the file damaged.
std::pair<int, int> cellPosition(const QString& ref) {
    const auto rect = parseAddress(ref);
    if (!rect || !rect->singleCell() || rect->right > kMaxColumns) damaged();
    return {rect->top, rect->left};
}

// A whole number of the file that must lie within first..last, or the file is damaged.
int checkedNumber(const QString& text, qint64 first, qint64 last) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok || n < first || n > last) damaged();
    return int(n);
}

// The row after `row` for a row or cell that does not say where it stands.
int following(int row, int last) {
    if (row >= last) damaged();
    return row + 1;
}

struct SheetContext {
    const QStringList& strings;
    const std::vector<SharedStyle>& styles;  // held once, so that a cell takes its format without a search
    bool date1904;
};

// A cell or row names its format by "s", a column by "style".
SharedStyle styleOf(const SheetContext& ctx, const pugi::xml_node& node, const char* name = "s") {
    const std::size_t i = attribute(node, name).as_uint();
    return i < ctx.styles.size() ? ctx.styles[i] : SharedStyle();
}

// A number of a cell; a date where the cell's format shows dates and the number is one (a
// number no date can be stays a number). Text that is no finite number makes the file damaged.
QVariant numberValue(const QString& v, const Style& style, bool date1904) {
    bool ok = false;
    const double d = v.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d)) damaged();
    if (isDateFormat(style.numberFormat)) {
        const QVariant date = fromSerial(date1904 ? d + 1462 : d);
        if (date.isValid()) return date;
    }
    return d;
}

QVariant cellValue(const SheetContext& ctx, const pugi::xml_node& c, const Style& style) {
    const QString type = text(attribute(c, "t"));
    const QString v = QString::fromUtf8(child(c, "v").text().get());
    if (type == u"inlineStr") return richText(child(c, "is"));
    if (type == u"s") return ctx.strings[checkedNumber(v, 0, ctx.strings.size() - 1)];
    if (type == u"str" || type == u"e") return unescape(v);
    if (type == u"b") return v == u"1";
    if (type == u"d") {
        const QDateTime dt = QDateTime::fromString(v, Qt::ISODate);
        if (!dt.isValid()) damaged();
        return dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
    }
    if (!child(c, "v") || v.trimmed().isEmpty()) return {};
    return numberValue(v, style, ctx.date1904);
}

// Shared formulas: the master cell holds the text, the others move its references.
struct SharedFormula {
    QString formula;
    int row, column;
};

QString formulaOf(const pugi::xml_node& f, int row, int column, QHash<int, SharedFormula>& shared) {
    QString formula = unescape(QString::fromUtf8(f.text().get())).trimmed();
    if (text(attribute(f, "t")) != u"shared") return formula;
    const int si = attribute(f, "si").as_int();
    if (!formula.isEmpty()) {
        shared.insert(si, {formula, row, column});
        return formula;
    }
    const auto it = shared.find(si);
    if (it == shared.end()) return {};
    // A reference moved off the sheet becomes #REF! (mapFormulaReferences sees to it).
    const int dr = row - it->row, dc = column - it->column;
    return mapFormulaReferences(it->formula, [&](const FormulaRef& ref) -> std::optional<Rect> {
        Rect r = ref.rect;
        if (!ref.absolute[0]) r.top += dr;
        if (!ref.absolute[1]) r.left += dc;
        if (!ref.absolute[2]) r.bottom += dr;
        if (!ref.absolute[3]) r.right += dc;
        return r;
    });
}

void readRows(Worksheet& sheet, const pugi::xml_node& data, const SheetContext& ctx) {
    QHash<int, SharedFormula> shared;
    int row = 0;
    eachChild(data, "row", [&](const pugi::xml_node& r) {
        row = attribute(r, "r") ? checkedNumber(text(attribute(r, "r")), 1, kMaxRows) : following(row, kMaxRows);
        if (flag(r, "customHeight") && attribute(r, "ht")) sheet.setRowHeight(row, attribute(r, "ht").as_double());
        if (flag(r, "customFormat") && attribute(r, "s")) sheet.setRowStyle(row, styleOf(ctx, r));
        int column = 0;
        eachChild(r, "c", [&](const pugi::xml_node& c) {
            const auto position = attribute(c, "r") ? cellPosition(text(attribute(c, "r")))
                                                    : std::make_pair(row, following(column, kMaxColumns));
            column = position.second;
            Cell cell;
            cell.style = styleOf(ctx, c);
            cell.value = cellValue(ctx, c, cell.style);
            if (cell.value.typeId() == QMetaType::QString && cell.value.toString().isEmpty()) cell.value = QVariant();
            if (const auto f = child(c, "f")) {
                const QString formula = formulaOf(f, position.first, column, shared);
                if (!formula.isEmpty()) cell.formula = u'=' + formula;
            }
            sheet.cellForWrite(position.first, column) = std::move(cell);
        });
    });
}

// A column's width in characters from the file's (its pixels in digits, kFileDigitPixels), read to
// a hundredth of a character.
double columnWidthOfFile(double width) {
    const double pixels = std::round(width * kFileDigitPixels);
    const double characters =
        pixels < kFileNarrowCharacterPixels ? pixels / kFileNarrowCharacterPixels : (pixels - kFileCellPadding) / kFileDigitPixels;
    return std::max(0.0, std::round(characters * 100) / 100);
}

void readColumns(Worksheet& sheet, const pugi::xml_node& cols, const SheetContext& ctx) {
    eachChild(cols, "col", [&](const pugi::xml_node& col) {
        const int first = attribute(col, "min").as_int(), last = attribute(col, "max").as_int();
        if (first < 1 || last < first || last - first > 1024) return;  // a default for the whole sheet
        for (int c = first; c <= std::min(last, kMaxColumns); ++c) {
            if (flag(col, "customWidth") && attribute(col, "width")) {
                sheet.setColumnWidth(c, columnWidthOfFile(attribute(col, "width").as_double()));
            }
            if (attribute(col, "style") && attribute(col, "style").as_int() != 0) sheet.setColumnStyle(c, styleOf(ctx, col, "style"));
        }
    });
}

void readPageSetup(Worksheet& sheet, const pugi::xml_node& root) {
    PageSetup& p = sheet.pageSetup();
    if (const auto m = child(root, "pageMargins")) {
        p.leftMargin = attribute(m, "left").as_double(p.leftMargin);
        p.rightMargin = attribute(m, "right").as_double(p.rightMargin);
        p.topMargin = attribute(m, "top").as_double(p.topMargin);
        p.bottomMargin = attribute(m, "bottom").as_double(p.bottomMargin);
    }
    p.fitToPage = flag(child(child(root, "sheetPr"), "pageSetUpPr"), "fitToPage");
    if (const auto s = child(root, "pageSetup")) {
        p.orientation = text(attribute(s, "orientation")) == u"landscape" ? xlLandscape : xlPortrait;
        p.paperSize = attribute(s, "paperSize").as_int(9);
        p.zoom = attribute(s, "scale").as_int(100);
        p.fitToPagesWide = attribute(s, "fitToWidth").as_int(1);
        p.fitToPagesTall = attribute(s, "fitToHeight").as_int(1);
    }
    // A break's id is the row above it (the column left of it), 0-based as 1-based rows are
    // counted from the top.
    eachChild(child(root, "rowBreaks"), "brk", [&](const pugi::xml_node& b) {
        const int row = attribute(b, "id").as_int(0) + 1;
        if (row > 1 && row <= kMaxRows) p.addRowBreak(row);
    });
    eachChild(child(root, "colBreaks"), "brk", [&](const pugi::xml_node& b) {
        const int column = attribute(b, "id").as_int(0) + 1;
        if (column > 1 && column <= kMaxColumns) p.addColumnBreak(column);
    });
    p.footer = QString::fromUtf8(child(child(root, "headerFooter"), "oddFooter").text().get());
}

void readSelection(Worksheet& sheet, const pugi::xml_node& root) {
    const auto selection = child(child(child(root, "sheetViews"), "sheetView"), "selection");
    QString ref = text(attribute(selection, "sqref")).section(u' ', 0, 0);
    if (ref.isEmpty()) ref = text(attribute(selection, "activeCell"));
    if (const auto rect = parseAddress(ref)) sheet.setSelection(*rect);
}

void readSheet(Worksheet& sheet, const pugi::xml_node& root, const SheetContext& ctx) {
    readColumns(sheet, child(root, "cols"), ctx);
    readRows(sheet, child(root, "sheetData"), ctx);
    eachChild(child(root, "mergeCells"), "mergeCell", [&](const pugi::xml_node& m) {
        if (const auto rect = parseAddress(text(attribute(m, "ref")))) sheet.merge(*rect);
    });
    readPageSetup(sheet, root);
    readSelection(sheet, root);
}

// The references a defined name lists ("'Лист, 1'!$A:$B,'Лист, 1'!$1:$1"), each without its
// sheet: split at the commas and cut after the "!" that stand outside a quoted sheet name.
QStringList definedNameReferences(const QString& value) {
    QStringList refs;
    QString ref;
    bool quoted = false;
    for (const QChar ch : value) {
        if (ch == u'\'') quoted = !quoted;  // a doubled apostrophe closes and opens again
        if (!quoted && ch == u',') refs << std::exchange(ref, QString());
        else if (!quoted && ch == u'!') ref.clear();
        else ref += ch;
    }
    refs << ref;
    return refs;
}

// Print area and repeated rows, kept by the workbook as defined names of each sheet.
void readDefinedNames(Workbook& book, const pugi::xml_node& root) {
    static const QRegularExpression rows(QStringLiteral("\\$?(\\d+):\\$?(\\d+)"));
    static const QRegularExpression columns(QStringLiteral("\\$?([A-Za-z]{1,3}):\\$?([A-Za-z]{1,3})"));
    eachChild(child(root, "definedNames"), "definedName", [&](const pugi::xml_node& n) {
        Worksheet* sheet = book.sheet(attribute(n, "localSheetId").as_int(-1));
        if (!sheet) return;
        const QString name = text(attribute(n, "name"));
        const QString value = QString::fromUtf8(n.text().get());
        for (const QString& ref : definedNameReferences(value)) {
            if (name == u"_xlnm.Print_Area") {
                if (const auto rect = parseAddress(ref)) sheet->pageSetup().printArea = *rect;
            } else if (name == u"_xlnm.Print_Titles") {
                const auto whole = [&](const QRegularExpression& rx) {
                    const auto m = rx.match(ref);
                    return m.hasMatch() && m.capturedLength() == ref.size() ? m : QRegularExpressionMatch();
                };
                if (const auto m = whole(rows); m.hasMatch())
                    sheet->pageSetup().printTitleRows = std::make_pair(m.captured(1).toInt(), m.captured(2).toInt());
                else if (const auto c = whole(columns); c.hasMatch()) {
                    const auto first = parseAddress(c.captured(1) + QStringLiteral("1")), last = parseAddress(c.captured(2) + QStringLiteral("1"));
                    if (first && last) sheet->pageSetup().printTitleColumns = std::make_pair(first->left, last->left);
                }
            }
        }
    });
}

QHash<QString, QString> readRelationships(Package& package) {
    QHash<QString, QString> targets;
    pugi::xml_document doc;
    if (!package.load(QStringLiteral("xl/_rels/workbook.xml.rels"), doc)) return targets;
    eachChild(doc.document_element(), "Relationship", [&](const pugi::xml_node& r) {
        QString target = text(attribute(r, "Target"));
        target = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
        targets.insert(text(attribute(r, "Id")), target);
    });
    return targets;
}

std::unique_ptr<Workbook> readPackage(Package& package) {
    pugi::xml_document doc;
    if (!package.isOpen() || !package.load(QStringLiteral("xl/workbook.xml"), doc)) return nullptr;
    const pugi::xml_node root = doc.document_element();
    const QHash<QString, QString> targets = readRelationships(package);
    const QStringList strings = readSharedStrings(package);
    const std::vector<Style> read = readStyles(package);
    const std::vector<SharedStyle> styles(read.begin(), read.end());
    const SheetContext ctx{strings, styles, flag(child(root, "workbookPr"), "date1904")};

    auto book = Workbook::withoutSheets();
    eachChild(child(root, "sheets"), "sheet", [&](const pugi::xml_node& s) {
        // Two sheets of one name (or more sheets than any workbook has) are no workbook.
        const QString name = text(attribute(s, "name"));
        if (name.isEmpty() || book->nameTaken(name, nullptr) || book->sheetCount() >= files::kMaxSheets) damaged();
        Worksheet& sheet = book->appendSheet(name);
        pugi::xml_document sheetDoc;
        if (package.load(targets.value(text(attribute(s, "id"))), sheetDoc)) readSheet(sheet, sheetDoc.document_element(), ctx);
    });
    if (book->sheetCount() == 0) return nullptr;
    readDefinedNames(*book, root);
    const int active = attribute(child(child(root, "bookViews"), "workbookView"), "activeTab").as_int(0);
    book->activate(book->sheet(active) ? book->sheet(active) : book->sheet(0));
    return book;
}

}  // namespace

QString damagedFileMessage(const QString& path) {
    return QStringLiteral("Файл %1 повреждён или имеет неверный формат.").arg(QDir::toNativeSeparators(path));
}

std::unique_ptr<Workbook> readXlsx(const QString& path, QString* error) {
    std::unique_ptr<Workbook> book;
    try {
        Package package(path);
        book = readPackage(package);
    } catch (const ReadFailure&) {
        book.reset();
    } catch (const std::bad_alloc&) {
        book.reset();
    }
    if (!book && error) *error = damagedFileMessage(path);
    return book;
}

std::unique_ptr<Workbook> readWorkbook(const QString& path, QString* error) {
    return path.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive) ? readXls(path, error) : readXlsx(path, error);
}

}  // namespace excel
