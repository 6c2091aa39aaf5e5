// The .xlsx reader: the parts of the package that the model holds, read with libzip and
// pugixml. It reads files of our writer and of other programs alike: shared and inline
// strings, numbers, dates, formulas (shared ones included), styles, merges, widths, heights,
// page set-up and the active sheet.

#include "platform/excel/formula.h"
#include "platform/excel/numberformat.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbookfile.h"

#include <pugixml.hpp>
#include <zip.h>

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <cstring>

namespace excel {
namespace {

class Package {
public:
    explicit Package(const QString& path) {
        int error = 0;
        zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    }
    ~Package() {
        if (zip_) zip_close(zip_);
    }
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    bool isOpen() const { return zip_ != nullptr; }

    // Parses one part; false when it is missing or no XML.
    bool load(const QString& name, pugi::xml_document& doc) const {
        const QByteArray data = read(name);
        return !data.isEmpty() && doc.load_buffer(data.constData(), std::size_t(data.size()));
    }

private:
    QByteArray read(const QString& name) const {
        if (!zip_) return {};
        const QByteArray entry = name.toUtf8();
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(zip_, entry.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return {};
        zip_file_t* f = zip_fopen(zip_, entry.constData(), 0);
        if (!f) return {};
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        const zip_int64_t got = zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        return got == zip_int64_t(st.size) ? data : QByteArray();
    }

    zip_t* zip_ = nullptr;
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

// The text of a string item: its t elements, phonetic runs left out.
QString richText(const pugi::xml_node& node) {
    QString out;
    for (pugi::xml_node c : node.children()) {
        if (is(c, "t")) out += QString::fromUtf8(c.text().get());
        else if (is(c, "r")) out += richText(c);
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

std::vector<Style> readStyles(const Package& package) {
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

QStringList readSharedStrings(const Package& package) {
    QStringList strings;
    pugi::xml_document doc;
    if (!package.load(QStringLiteral("xl/sharedStrings.xml"), doc)) return strings;
    eachChild(doc.document_element(), "si", [&](const pugi::xml_node& si) { strings << richText(si); });
    return strings;
}

// "A1" of a cell reference; 0, 0 when it is none.
std::pair<int, int> cellPosition(const QString& ref) {
    const auto rect = parseAddress(ref);
    return rect ? std::make_pair(rect->top, rect->left) : std::make_pair(0, 0);
}

struct SheetContext {
    const QStringList& strings;
    const std::vector<Style>& styles;
    bool date1904;
};

Style styleOf(const SheetContext& ctx, const pugi::xml_node& node) {
    const std::size_t i = attribute(node, "s").as_uint();
    return i < ctx.styles.size() ? ctx.styles[i] : Style{};
}

QVariant numberValue(const QString& v, const Style& style, bool date1904) {
    const double d = v.toDouble();
    if (isDateFormat(style.numberFormat)) return fromSerial(date1904 ? d + 1462 : d);
    return d;
}

QVariant cellValue(const SheetContext& ctx, const pugi::xml_node& c, const Style& style) {
    const QString type = text(attribute(c, "t"));
    const QString v = QString::fromUtf8(child(c, "v").text().get());
    if (type == u"inlineStr") return richText(child(c, "is"));
    if (type == u"s") {
        const int i = v.toInt();
        return i >= 0 && i < ctx.strings.size() ? QVariant(ctx.strings[i]) : QVariant();
    }
    if (type == u"str" || type == u"e") return unescape(v);
    if (type == u"b") return v == u"1";
    if (type == u"d") {
        const QDateTime dt = QDateTime::fromString(v, Qt::ISODate);
        return dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
    }
    if (!child(c, "v")) return {};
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
        row = attribute(r, "r") ? attribute(r, "r").as_int() : row + 1;
        if (flag(r, "customHeight") && attribute(r, "ht")) sheet.setRowHeight(row, attribute(r, "ht").as_double());
        if (flag(r, "customFormat") && attribute(r, "s")) sheet.setRowStyle(row, styleOf(ctx, r));
        int column = 0;
        eachChild(r, "c", [&](const pugi::xml_node& c) {
            const auto position = attribute(c, "r") ? cellPosition(text(attribute(c, "r"))) : std::make_pair(row, column + 1);
            column = position.second;
            if (position.first < 1 || column < 1) return;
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

void readColumns(Worksheet& sheet, const pugi::xml_node& cols, const SheetContext& ctx) {
    eachChild(cols, "col", [&](const pugi::xml_node& col) {
        const int first = attribute(col, "min").as_int(), last = attribute(col, "max").as_int();
        if (first < 1 || last < first || last - first > 1024) return;  // a default for the whole sheet
        for (int c = first; c <= last; ++c) {
            if (flag(col, "customWidth") && attribute(col, "width")) {
                // The file keeps the width with the cell padding of 5 pixels of a 7-pixel digit.
                const double pixels = std::round(attribute(col, "width").as_double() * 7) - 5;
                sheet.setColumnWidth(c, std::max(0.0, std::round(pixels / 7 * 100) / 100));
            }
            if (attribute(col, "style") && attribute(col, "style").as_int() != 0) sheet.setColumnStyle(c, styleOf(ctx, col));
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

// Print area and repeated rows, kept by the workbook as defined names of each sheet.
void readDefinedNames(Workbook& book, const pugi::xml_node& root) {
    static const QRegularExpression rows(QStringLiteral("\\$?(\\d+):\\$?(\\d+)"));
    eachChild(child(root, "definedNames"), "definedName", [&](const pugi::xml_node& n) {
        Worksheet* sheet = book.sheet(attribute(n, "localSheetId").as_int(-1));
        if (!sheet) return;
        const QString name = text(attribute(n, "name"));
        const QString value = QString::fromUtf8(n.text().get());
        for (const QString& part : value.split(u',')) {
            const QString ref = part.section(u'!', -1);
            if (name == u"_xlnm.Print_Area") {
                if (const auto rect = parseAddress(ref)) sheet->pageSetup().printArea = *rect;
            } else if (name == u"_xlnm.Print_Titles") {
                const auto m = rows.match(ref);
                if (m.hasMatch() && m.capturedLength() == ref.size())
                    sheet->pageSetup().printTitleRows = std::make_pair(m.captured(1).toInt(), m.captured(2).toInt());
            }
        }
    });
}

QHash<QString, QString> readRelationships(const Package& package) {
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

}  // namespace

std::unique_ptr<Workbook> readXlsx(const QString& path) {
    const Package package(path);
    pugi::xml_document doc;
    if (!package.isOpen() || !package.load(QStringLiteral("xl/workbook.xml"), doc)) return nullptr;
    const pugi::xml_node root = doc.document_element();
    const QHash<QString, QString> targets = readRelationships(package);
    const QStringList strings = readSharedStrings(package);
    const std::vector<Style> styles = readStyles(package);
    const SheetContext ctx{strings, styles, flag(child(root, "workbookPr"), "date1904")};

    auto book = Workbook::withoutSheets();
    eachChild(child(root, "sheets"), "sheet", [&](const pugi::xml_node& s) {
        Worksheet& sheet = book->appendSheet(text(attribute(s, "name")));
        pugi::xml_document sheetDoc;
        if (package.load(targets.value(text(attribute(s, "id"))), sheetDoc)) readSheet(sheet, sheetDoc.document_element(), ctx);
    });
    if (book->sheetCount() == 0) return nullptr;
    readDefinedNames(*book, root);
    const int active = attribute(child(child(root, "bookViews"), "workbookView"), "activeTab").as_int(0);
    book->activate(book->sheet(active) ? book->sheet(active) : book->sheet(0));
    return book;
}

std::unique_ptr<Workbook> readWorkbook(const QString& path) {
    return path.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive) ? readXls(path) : readXlsx(path);
}

}  // namespace excel
