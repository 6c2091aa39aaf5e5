// The .xlsx writer: the workbook model handed to libxlsxwriter.

#include "platform/excel/evaluation.h"
#include "platform/excel/numberformat.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbookfile.h"
#include "platform/files/untrusted.h"

#include <xlsxwriter.h>
#include <zip.h>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <array>
#include <charconv>
#include <cstring>
#include <climits>
#include <set>
#include <unordered_map>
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

    // A cell's shared format is looked up by its place: cells that share one ask for it again and
    // again.
    lxw_format* get(const SharedStyle& s) {
        const auto [it, added] = shared_.try_emplace(&*s, nullptr);
        if (added) it->second = get(*s);
        return it->second;
    }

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
    std::unordered_map<const Style*, lxw_format*> shared_;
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
// back the same. Such cells get their exact text once the file is written; they are noted in the
// order they are written, which is the order of the sheet's text.
struct ExactNumber {
    int row, column;
    double value;
};
using ExactNumbers = std::vector<ExactNumber>;

double noted(double v, int row, int column, ExactNumbers& exact) {
    if (!std::isfinite(v)) return v;
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 16).ptr;
    double back = 0;
    std::from_chars(text, end, back);
    if (back != v) exact.push_back({row, column, v});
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

// A written sheet's text passed on with the noted numbers' exact texts in their cells, read and
// given out a piece at a time, so that a sheet of any size takes no more memory than a piece.
class ExactNumbersSource {
public:
    ExactNumbersSource(zip_file_t* in, const ExactNumbers& numbers) : in_(in), numbers_(numbers) { seekNext(); }
    ~ExactNumbersSource() { zip_fclose(in_); }

    // Gives out up to len bytes; 0 at the end, -1 when the written sheet cannot be read.
    zip_int64_t read(char* data, zip_uint64_t len) {
        while (given_ == out_.size() && !(atEnd_ && scan_ == read_.size())) {
            out_.truncate(0);  // the piece's memory is kept for the next
            given_ = 0;
            if (!atEnd_ && !pull()) return -1;
            edit();
        }
        const qsizetype n = std::min<qsizetype>(qsizetype(len), out_.size() - given_);
        std::memcpy(data, out_.constData() + given_, size_t(n));
        given_ += n;
        return n;
    }

private:
    // Small enough that a book of thousands of small sheets does not take a fresh megabyte for
    // each, large enough that a sheet of millions of cells is read in few pieces.
    static constexpr qsizetype kPiece = 1 << 16;

    // Reads the next piece after what is left unread of the last.
    bool pull() {
        read_.remove(0, scan_);
        scan_ = 0;
        const qsizetype old = read_.size();
        read_.resize(old + kPiece);
        const zip_int64_t got = zip_fread(in_, read_.data() + old, zip_uint64_t(kPiece));
        read_.resize(old + std::max<qsizetype>(0, qsizetype(got)));
        if (got <= 0) atEnd_ = true;
        return got >= 0;
    }

    void seekNext() {
        cellStart_ = next_ < numbers_.size()
                         ? "<c r=\"" + cellAddress(numbers_[next_].row, numbers_[next_].column).toLatin1() + '"'
                         : QByteArray();
    }

    // Passes on what was read, with the exact texts in the cells read whole; a cell not yet read
    // whole waits for the next piece (all is passed on at the end).
    void edit() {
        while (!cellStart_.isEmpty()) {
            const qsizetype cell = read_.indexOf(cellStart_, scan_);
            const qsizetype end = cell < 0 ? -1 : read_.indexOf("</c>", cell);
            if (end < 0) {
                // The cell's start may be cut at the end of what was read.
                const qsizetype keep = atEnd_ ? read_.size() : cell >= 0 ? cell : read_.size() - cellStart_.size();
                passOn(std::max(keep, scan_));
                return;
            }
            const qsizetype open = read_.indexOf("<v>", cell);
            const qsizetype close = open < 0 ? -1 : read_.indexOf("</v>", open);
            if (close >= 0 && close < end) {  // a cell without its figure is left as written
                passOn(open + 3);
                char text[32];
                out_.append(text, std::to_chars(text, text + sizeof text, numbers_[next_].value).ptr - text);
                scan_ = close;
            }
            ++next_;
            seekNext();
        }
        passOn(read_.size());
    }

    void passOn(qsizetype upTo) {
        out_.append(read_.constData() + scan_, upTo - scan_);
        scan_ = upTo;
    }

    zip_file_t* in_;
    const ExactNumbers& numbers_;
    std::size_t next_ = 0;
    QByteArray cellStart_;  // `<c r="B5"` of the next noted cell, empty when none is left
    QByteArray read_;       // read from the written sheet; what lies before scan_ is passed on
    QByteArray out_;        // to give out; what lies before given_ is given
    qsizetype scan_ = 0, given_ = 0;
    bool atEnd_ = false;
};

zip_int64_t exactNumbersCallback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t command) {
    auto* source = static_cast<ExactNumbersSource*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_READ: return source->read(static_cast<char*>(data), len);
    case ZIP_SOURCE_STAT: {
        zip_stat_init(static_cast<zip_stat_t*>(data));
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: {
        int* codes = static_cast<int*>(data);
        codes[0] = ZIP_ER_READ;
        codes[1] = 0;
        return 2 * sizeof(int);
    }
    case ZIP_SOURCE_FREE: delete source; return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
    default: return -1;
    }
}

constexpr zip_uint32_t kExactSheetPacking = 5;

// Puts the exact text of the noted numbers into the written sheets (xl/worksheets/sheetN.xml,
// N counted from 1 in the order libxlsxwriter adds them), each read from the file as written while
// the archive is rewritten.
bool writeExactNumbers(const QString& path, const std::vector<ExactNumbers>& sheets) {
    const QByteArray file = QFile::encodeName(path);
    int error = 0;
    zip_t* written = zip_open(file.constData(), ZIP_RDONLY, &error);
    if (!written) return false;
    zip_t* z = zip_open(file.constData(), 0, &error);
    bool ok = z != nullptr;
    for (std::size_t i = 0; i < sheets.size() && ok; ++i) {
        if (sheets[i].empty()) continue;
        const QByteArray name = QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1).toUtf8();
        zip_file_t* in = zip_fopen(written, name.constData(), 0);
        if (!in) {
            ok = false;
            break;
        }
        auto* state = new ExactNumbersSource(in, sheets[i]);
        zip_source_t* src = zip_source_function(z, exactNumbersCallback, state);
        if (!src) delete state;
        // The sheet goes in as a new entry: an entry overwritten with the method it had keeps
        // libzip's own packing level (its slowest), whatever level is set, and a large sheet
        // then takes seconds.
        const zip_int64_t old = zip_name_locate(z, name.constData(), 0);
        const zip_int64_t index = src && old >= 0 && zip_delete(z, zip_uint64_t(old)) == 0 ? zip_file_add(z, name.constData(), src, 0) : -1;
        ok = index >= 0;
        if (!ok && src) zip_source_free(src);
        // A middle level packs a large sheet as small as the slowest does, in a fraction of its time.
        if (ok) ok = zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_DEFLATE, kExactSheetPacking) == 0;
    }
    if (z && ok) ok = zip_close(z) == 0;
    else if (z) zip_discard(z);
    zip_close(written);  // only after the rewritten archive is closed: its sources read from here
    return ok;
}

// Breaks as libxlsxwriter takes them: the place before each, ended by a 0; none, an empty list.
template <typename Index>
std::vector<Index> pageBreaks(const std::vector<int>& starts) {
    std::vector<Index> breaks;
    for (const int start : starts)
        if (start > 1 && breaks.size() < LXW_BREAKS_MAX) breaks.push_back(Index(start - 1));
    if (!breaks.empty()) breaks.push_back(0);
    return breaks;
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
    if (p.printTitleColumns)
        worksheet_repeat_columns(ws, lxw_col_t(p.printTitleColumns->first - 1), lxw_col_t(p.printTitleColumns->second - 1));
    // The file names the row (column) before each break, 0-based; the list ends with a 0.
    if (auto rows = pageBreaks<lxw_row_t>(p.rowBreaks); !rows.empty()) worksheet_set_h_pagebreaks(ws, rows.data());
    if (auto columns = pageBreaks<lxw_col_t>(p.columnBreaks); !columns.empty()) worksheet_set_v_pagebreaks(ws, columns.data());
}

// libxlsxwriter is given every row in order, the row's own height and format first, then the
// merged areas that start on it, then its cells: in its constant-memory mode a row once left is
// written out and cannot be written again. The merged cells themselves are written with the
// other cells, each with its own format.
void writeSheet(lxw_worksheet* ws, const Worksheet& sheet, Formats& formats, FormulaValues& values, ExactNumbers& exact) {
    std::set<int> rows;
    for (const auto& [row, h] : sheet.rowHeights()) rows.insert(row);
    for (const auto& [row, s] : sheet.rowStyles()) rows.insert(row);
    std::set<int> columns;
    for (const auto& [column, w] : sheet.columnWidths()) columns.insert(column);
    for (const auto& [column, s] : sheet.columnStyles()) columns.insert(column);
    for (int column : columns) {
        const auto style = sheet.columnStyles().find(column);
        worksheet_set_column(ws, lxw_col_t(column - 1), lxw_col_t(column - 1),
                             sheet.columnWidth(column).value_or(LXW_DEF_COL_WIDTH),
                             style == sheet.columnStyles().end() ? nullptr : formats.get(style->second));
    }
    std::vector<Rect> merges = sheet.merges();
    std::stable_sort(merges.begin(), merges.end(), [](const Rect& a, const Rect& b) { return a.top < b.top; });
    auto nextRow = rows.begin();
    auto nextMerge = merges.begin();
    // What comes before the cells of the rows up to `last`.
    const auto rowsUpTo = [&](int last) {
        while (nextRow != rows.end() || nextMerge != merges.end()) {
            const int row = std::min(nextRow == rows.end() ? INT_MAX : *nextRow, nextMerge == merges.end() ? INT_MAX : nextMerge->top);
            if (row > last) return;
            if (nextRow != rows.end() && *nextRow == row) {
                const auto style = sheet.rowStyles().find(row);
                worksheet_set_row(ws, lxw_row_t(row - 1), sheet.rowHeight(row).value_or(LXW_DEF_ROW_HEIGHT),
                                  style == sheet.rowStyles().end() ? nullptr : formats.get(style->second));
                ++nextRow;
            }
            for (; nextMerge != merges.end() && nextMerge->top == row; ++nextMerge)
                worksheet_merge_range(ws, lxw_row_t(row - 1), lxw_col_t(nextMerge->left - 1), lxw_row_t(nextMerge->bottom - 1),
                                      lxw_col_t(nextMerge->right - 1), "", nullptr);
        }
    };
    for (const auto& [key, cell] : sheet.cells()) {
        rowsUpTo(key.first);
        writeCell(ws, sheet, key.first, key.second, cell, formats.get(cell.style), values, exact);
    }
    rowsUpTo(INT_MAX);
    writePageSetup(ws, sheet.pageSetup());
    const Rect& sel = sheet.selection();
    if (!(sel == Rect{}))
        worksheet_set_selection(ws, lxw_row_t(sel.top - 1), lxw_col_t(sel.left - 1), lxw_row_t(sel.bottom - 1),
                                lxw_col_t(sel.right - 1));
}

// Whether libxlsxwriter should write each row out as it is given (its constant-memory mode), so
// that large sheets are not held a second time. The mode costs every sheet a row buffer the width
// of the format (128 KB) and an open temporary file until the book is closed: a book of thousands
// of small sheets (a page per product) took hundreds of megabytes that way and could run out of
// open files, where holding its few cells costs little.
bool constantMemoryPays(const Workbook& book) {
    constexpr std::size_t kCellsWorthARowBuffer = 2000;
    return book.cellCount() >= kCellsWorthARowBuffer * std::size_t(book.sheetCount());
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
    lxw_workbook_options options{};
    options.constant_memory = constantMemoryPays(book) ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(file.constData(), &options);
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
