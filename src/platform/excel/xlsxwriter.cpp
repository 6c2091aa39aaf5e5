// The .xlsx writer: the workbook model handed to libxlsxwriter.

#include "platform/excel/evaluation.h"
#include "platform/excel/numberformat.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbookfile.h"
#include "platform/files/untrusted.h"

#include <pugixml.hpp>
#include <xlsxwriter.h>
#include <zip.h>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <array>
#include <utility>

namespace excel {
namespace {

lxw_color_t lxwColor(int colorIndex) {
    const std::uint32_t rgb = paletteColor(colorIndex);
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : lxw_color_t(rgb);
}

uint8_t horizontal(int alignment) {
    switch (alignment) {
        case xlLeft: return LXW_ALIGN_LEFT;
        case xlCenter: return LXW_ALIGN_CENTER;
        case xlRight: return LXW_ALIGN_RIGHT;
        case xlJustify: return LXW_ALIGN_JUSTIFY;
        default: return LXW_ALIGN_NONE;
    }
}

uint8_t vertical(int alignment) {
    switch (alignment) {
        case xlTop: return LXW_ALIGN_VERTICAL_TOP;
        case xlCenter: return LXW_ALIGN_VERTICAL_CENTER;
        case xlJustify: return LXW_ALIGN_VERTICAL_JUSTIFY;
        default: return LXW_ALIGN_NONE;
    }
}

// What a format is made of, compared and hashed as it stands (a text of its numbers, made for
// every cell, took a large part of a save). Styles that differ only in a border's line and
// weight drawn the same way share a format.
struct FormatKey {
    explicit FormatKey(const Style& s)
        : numberFormat(s.numberFormat),
          fontName(s.font.name),
          values{s.font.size, double(s.font.bold), double(s.font.italic), double(s.font.underline),
                 double(s.font.colorIndex), double(s.horizontalAlignment), double(s.verticalAlignment),
                 double(s.orientation), double(s.wrapText), double(s.fillColorIndex)} {
        for (int side = 0; side < SideCount; ++side) borders[size_t(side)] = {borderCode(s.borders[size_t(side)]), s.borders[size_t(side)].colorIndex};
    }
    bool operator==(const FormatKey&) const = default;

    QString numberFormat;
    QString fontName;
    std::array<double, 10> values;
    std::array<std::pair<int, int>, SideCount> borders{};
};

size_t qHash(const FormatKey& k, size_t seed = 0) {
    seed = qHashMulti(seed, k.numberFormat, k.fontName);
    seed = qHashRange(k.values.begin(), k.values.end(), seed);
    for (const auto& [code, color] : k.borders) seed = qHashMulti(seed, code, color);
    return seed;
}

// One libxlsxwriter format per distinct style; the default style writes no format.
class Formats {
public:
    explicit Formats(lxw_workbook* book) : book_(book) {}

    lxw_format* get(const Style& s) {
        if (s == Style{}) return nullptr;
        FormatKey key(s);
        if (auto it = formats_.find(key); it != formats_.end()) return it.value();
        lxw_format* f = workbook_add_format(book_);
        fill(f, s);
        formats_.insert(std::move(key), f);
        return f;
    }

private:
    void fill(lxw_format* f, const Style& s) {
        if (s.numberFormat.compare(u"General", Qt::CaseInsensitive) != 0)
            format_set_num_format(f, keep(s.numberFormat));
        format_set_font_name(f, keep(s.font.name));
        format_set_font_size(f, s.font.size);
        if (s.font.bold) format_set_bold(f);
        if (s.font.italic) format_set_italic(f);
        if (s.font.underline == xlUnderlineStyleSingle) format_set_underline(f, LXW_UNDERLINE_SINGLE);
        if (s.font.underline == xlUnderlineStyleDouble) format_set_underline(f, LXW_UNDERLINE_DOUBLE);
        if (s.font.colorIndex != xlAutomatic) format_set_font_color(f, lxwColor(s.font.colorIndex));
        if (const uint8_t h = horizontal(s.horizontalAlignment)) format_set_align(f, h);
        if (const uint8_t v = vertical(s.verticalAlignment)) format_set_align(f, v);
        if (s.orientation != 0) format_set_rotation(f, int16_t(s.orientation));
        if (s.wrapText) format_set_text_wrap(f);
        if (s.fillColorIndex != xlNone && s.fillColorIndex != xlAutomatic) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, lxwColor(s.fillColorIndex));
        }
        using Setter = void (*)(lxw_format*, uint8_t);
        using ColorSetter = void (*)(lxw_format*, lxw_color_t);
        const std::array<std::pair<Setter, ColorSetter>, 4> sides = {{
            {format_set_left, format_set_left_color},
            {format_set_top, format_set_top_color},
            {format_set_bottom, format_set_bottom_color},
            {format_set_right, format_set_right_color},
        }};
        for (int side = SideLeft; side <= SideRight; ++side) {
            const Border& b = s.borders[std::size_t(side)];
            if (!b.drawn()) continue;
            sides[std::size_t(side)].first(f, uint8_t(borderCode(b)));
            if (b.colorIndex != xlAutomatic) sides[std::size_t(side)].second(f, lxwColor(b.colorIndex));
        }
        // The file keeps one line for both diagonals.
        const Border& down = s.borders[SideDiagonalDown];
        const Border& up = s.borders[SideDiagonalUp];
        if (down.drawn() || up.drawn()) {
            const Border& line = down.drawn() ? down : up;
            format_set_diag_type(f, down.drawn() && up.drawn() ? LXW_DIAGONAL_BORDER_UP_DOWN
                                    : down.drawn()             ? LXW_DIAGONAL_BORDER_DOWN
                                                               : LXW_DIAGONAL_BORDER_UP);
            format_set_diag_border(f, uint8_t(borderCode(line)));
            if (line.colorIndex != xlAutomatic) format_set_diag_color(f, lxwColor(line.colorIndex));
        }
    }

    // libxlsxwriter copies format strings, but keeping them alive costs nothing.
    const char* keep(const QString& text) {
        texts_.push_back(text.toUtf8());
        return texts_.back().constData();
    }

    lxw_workbook* book_;
    QHash<FormatKey, lxw_format*> formats_;
    std::vector<QByteArray> texts_;
};

// A text the format cannot keep: longer than a cell holds, or with a NUL or half of a
// surrogate pair. Empty when the text is fine, else what is wrong with it.
QString unfitText(const QString& text) {
    if (text.size() > files::kMaxCellText)
        return QStringLiteral("текст длиннее %1 знаков").arg(files::kMaxCellText);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        const bool pairStart = ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (ch.isNull() || (ch.isSurrogate() && !pairStart)) return QStringLiteral("текст содержит знаки, которые книга не может хранить");
        if (pairStart) ++i;
    }
    return {};
}

// The first cell whose text the format cannot keep, as a message naming its sheet and cell.
QString unfitCell(const Workbook& book) {
    for (int i = 0; i < book.sheetCount(); ++i)
        for (const auto& [key, cell] : book.sheet(i)->cells()) {
            if (cell.value.typeId() != QMetaType::QString) continue;
            const QString wrong = unfitText(cell.value.toString());
            if (!wrong.isEmpty())
                return QStringLiteral("Книгу нельзя сохранить: на листе \"%1\" в ячейке %2 %3.")
                    .arg(book.sheet(i)->Name(), cellAddress(key.first, key.second), wrong);
        }
    return {};
}

// libxlsxwriter writes numbers with 16 significant digits, and a double may need 17 to read
// back the same. Such cells get their exact text once the file is written.
struct ExactNumber {
    QString address;
    QByteArray text;
};
using ExactNumbers = std::vector<ExactNumber>;

double noted(double v, int row, int column, ExactNumbers& exact) {
    if (std::isfinite(v) && QByteArray::number(v, 'g', 16).toDouble() != v)
        exact.push_back({cellAddress(row, column), QString::number(v, 'g', QLocale::FloatingPointShortest).toLatin1()});
    return v;
}

// The result a formula shows when its figure is NaN or infinite.
constexpr const char* kNotANumberResult = "#NUM!";

void writeCell(lxw_worksheet* ws, const Worksheet& sheet, int row, int column, const Cell& cell, lxw_format* format,
               FormulaValues& values, ExactNumbers& exact) {
    const lxw_row_t r = lxw_row_t(row - 1);
    const lxw_col_t c = lxw_col_t(column - 1);
    if (!cell.formula.isEmpty()) {
        const QByteArray formula = cell.formula.toUtf8();
        const QVariant result = values.value(sheet, row, column);
        if (result.typeId() == QMetaType::QString || isErrorValue(result))
            worksheet_write_formula_str(ws, r, c, formula.constData(), format,
                                        displayText(result, QStringLiteral("General")).toUtf8().constData());
        else if (!result.isNull() && !std::isfinite(toSerial(result)))
            worksheet_write_formula_str(ws, r, c, formula.constData(), format, kNotANumberResult);
        else
            worksheet_write_formula_num(ws, r, c, formula.constData(), format,
                                        result.isNull() ? 0.0 : noted(toSerial(result), row, column, exact));
        return;
    }
    const QVariant& v = cell.value;
    if (v.isNull() || !v.isValid()) {
        worksheet_write_blank(ws, r, c, format);
    } else if (v.typeId() == QMetaType::QString) {
        worksheet_write_string(ws, r, c, v.toString().toUtf8().constData(), format);
    } else if (v.typeId() == QMetaType::Bool) {
        worksheet_write_boolean(ws, r, c, v.toBool() ? 1 : 0, format);
    } else if (isErrorValue(v)) {
        worksheet_write_string(ws, r, c, errorCode(v).toUtf8().constData(), format);
    } else if (const double number = toSerial(v); !std::isfinite(number)) {
        // No workbook holds NaN or infinity: the cell stays empty, and the file reads back.
        worksheet_write_blank(ws, r, c, format);
    } else {
        worksheet_write_number(ws, r, c, noted(number, row, column, exact), format);
    }
}

// Puts the exact text of the noted numbers into the written sheets (xl/worksheets/sheetN.xml,
// N counted from 1 in the order libxlsxwriter adds them).
bool writeExactNumbers(const QString& path, const std::vector<ExactNumbers>& sheets) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), 0, &error);
    if (!z) return false;
    std::vector<QByteArray> buffers;  // libzip reads them when the archive is closed
    buffers.reserve(sheets.size());
    bool ok = true;
    for (std::size_t i = 0; i < sheets.size() && ok; ++i) {
        if (sheets[i].empty()) continue;
        const QByteArray name = QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1).toUtf8();
        const zip_int64_t index = zip_name_locate(z, name.constData(), 0);
        QByteArray data;
        pugi::xml_document doc;
        ok = index >= 0 && files::readZipEntry(z, zip_uint64_t(index), files::kMaxZipEntrySize, data) == files::ZipRead::Ok &&
             doc.load_buffer(data.constData(), std::size_t(data.size()),
                             pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata);
        if (!ok) break;
        QHash<QString, QByteArray> texts;
        for (const ExactNumber& n : sheets[i]) texts.insert(n.address, n.text);
        for (pugi::xml_node row : doc.document_element().child("sheetData").children("row"))
            for (pugi::xml_node c : row.children("c"))
                if (const auto it = texts.constFind(QString::fromUtf8(c.attribute("r").value())); it != texts.cend())
                    c.child("v").text().set(it->constData());
        struct : pugi::xml_writer {
            QByteArray out;
            void write(const void* bytes, size_t size) override { out.append(static_cast<const char*>(bytes), qsizetype(size)); }
        } writer;
        doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration);
        buffers.push_back(std::move(writer.out));
        zip_source_t* src = zip_source_buffer(z, buffers.back().constData(), zip_uint64_t(buffers.back().size()), 0);
        ok = src && zip_file_add(z, name.constData(), src, ZIP_FL_OVERWRITE) >= 0;
        if (!ok && src) zip_source_free(src);
    }
    if (!ok) {
        zip_discard(z);
        return false;
    }
    return zip_close(z) == 0;
}

void writePageSetup(lxw_worksheet* ws, const PageSetup& p) {
    if (p.orientation == xlLandscape) worksheet_set_landscape(ws);
    else worksheet_set_portrait(ws);
    worksheet_set_paper(ws, uint8_t(p.paperSize));
    worksheet_set_margins(ws, p.leftMargin, p.rightMargin, p.topMargin, p.bottomMargin);
    if (p.fitToPage) worksheet_fit_to_pages(ws, uint16_t(p.fitToPagesWide), uint16_t(p.fitToPagesTall));
    else if (p.zoom != 100) worksheet_set_print_scale(ws, uint16_t(p.zoom));
    if (p.printArea)
        worksheet_print_area(ws, lxw_row_t(p.printArea->top - 1), lxw_col_t(p.printArea->left - 1),
                             lxw_row_t(p.printArea->bottom - 1), lxw_col_t(p.printArea->right - 1));
    if (p.printTitleRows)
        worksheet_repeat_rows(ws, lxw_row_t(p.printTitleRows->first - 1), lxw_row_t(p.printTitleRows->second - 1));
    if (!p.rowBreaks.empty()) {
        // The file names the row above each break, 0-based; the list ends with a 0.
        std::vector<lxw_row_t> breaks;
        for (const int row : p.rowBreaks)
            if (row > 1 && breaks.size() < LXW_BREAKS_MAX) breaks.push_back(lxw_row_t(row - 1));
        breaks.push_back(0);
        worksheet_set_h_pagebreaks(ws, breaks.data());
    }
}

void writeSheet(lxw_worksheet* ws, const Worksheet& sheet, Formats& formats, FormulaValues& values, ExactNumbers& exact) {
    // The merged cells themselves are written with the other cells, each with its own format.
    for (const Rect& m : sheet.merges())
        worksheet_merge_range(ws, lxw_row_t(m.top - 1), lxw_col_t(m.left - 1), lxw_row_t(m.bottom - 1),
                              lxw_col_t(m.right - 1), "", nullptr);
    QSet<int> rows, columns;
    for (const auto& [row, h] : sheet.rowHeights()) rows.insert(row);
    for (const auto& [row, s] : sheet.rowStyles()) rows.insert(row);
    for (const auto& [column, w] : sheet.columnWidths()) columns.insert(column);
    for (const auto& [column, s] : sheet.columnStyles()) columns.insert(column);
    for (int row : rows) {
        const auto style = sheet.rowStyles().find(row);
        worksheet_set_row(ws, lxw_row_t(row - 1), sheet.rowHeight(row).value_or(LXW_DEF_ROW_HEIGHT),
                          style == sheet.rowStyles().end() ? nullptr : formats.get(style->second));
    }
    for (int column : columns) {
        const auto style = sheet.columnStyles().find(column);
        worksheet_set_column(ws, lxw_col_t(column - 1), lxw_col_t(column - 1),
                             sheet.columnWidth(column).value_or(LXW_DEF_COL_WIDTH),
                             style == sheet.columnStyles().end() ? nullptr : formats.get(style->second));
    }
    for (const auto& [key, cell] : sheet.cells())
        writeCell(ws, sheet, key.first, key.second, cell, formats.get(cell.style), values, exact);
    writePageSetup(ws, sheet.pageSetup());
    const Rect& sel = sheet.selection();
    if (!(sel == Rect{}))
        worksheet_set_selection(ws, lxw_row_t(sel.top - 1), lxw_col_t(sel.left - 1), lxw_row_t(sel.bottom - 1),
                                lxw_col_t(sel.right - 1));
}

}  // namespace

bool writeXlsx(const Workbook& book, const QString& path, QString* error, FormulaValues* known) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const QString unfit = unfitCell(book);
    if (!unfit.isEmpty()) return fail(unfit);
    const QFileInfo info(path);
    const QString cannot = QStringLiteral("Не удалось записать файл %1.").arg(QDir::toNativeSeparators(info.absoluteFilePath()));
    if (!info.absoluteDir().exists()) return fail(cannot);
    const QByteArray file = QFile::encodeName(info.absoluteFilePath());
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb) return fail(cannot);
    Formats formats(wb);
    FormulaValues own;  // one pass over the book: each formula computed once
    FormulaValues& values = known ? *known : own;
    std::vector<ExactNumbers> exact(std::size_t(book.sheetCount()));
    for (int i = 0; i < book.sheetCount(); ++i) {
        const Worksheet& sheet = *book.sheet(i);
        lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.Name().toUtf8().constData());
        if (!ws) {
            workbook_close(wb);
            return fail(cannot);
        }
        writeSheet(ws, sheet, formats, values, exact[std::size_t(i)]);
        if (&sheet == book.ActiveSheet()) worksheet_activate(ws);
    }
    if (workbook_close(wb) != LXW_NO_ERROR) return fail(cannot);
    const bool anyExact = std::any_of(exact.begin(), exact.end(), [](const ExactNumbers& e) { return !e.empty(); });
    if (anyExact && !writeExactNumbers(info.absoluteFilePath(), exact)) {
        QFile::remove(info.absoluteFilePath());
        return fail(cannot);
    }
    return true;
}

}  // namespace excel
