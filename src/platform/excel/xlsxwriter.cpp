// The .xlsx writer: the workbook model handed to libxlsxwriter.

#include "platform/excel/evaluation.h"
#include "platform/excel/numberformat.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbookfile.h"
#include "platform/files/untrusted.h"
#include "platform/files/wholefile.h"

#include <xlsxwriter.h>
#include <zip.h>
#include <zlib.h>

#include <malloc.h>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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

// What keeps a sheet's name from standing whole in the file: a character XML cannot hold (a
// control character, half of a surrogate pair, U+FFFE or U+FFFF), or what libxlsxwriter refuses
// (an apostrophe at either end, no name, a name over 31 characters or with one of : \ / ? * [ ],
// as a workbook of another program may hold). Empty when the name is fine.
QString unfitSheetName(const QString& name) {
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar ch = name[i];
        const bool pairStart = ch.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate();
        if (ch.unicode() < 0x20 || ch.unicode() >= 0xFFFE || (ch.isSurrogate() && !pairStart))
            return QStringLiteral("содержит знаки, которые книга не может хранить");
        if (pairStart) ++i;
    }
    if (name.startsWith(u'\'') || name.endsWith(u'\''))
        return QStringLiteral("начинается или кончается апострофом");
    // As the writer counts: by characters, a pair of surrogates one.
    if (name.isEmpty()) return QStringLiteral("пустое");
    if (name.toUcs4().size() > Worksheet::kMaxNameLength)
        return QStringLiteral("длиннее %1 знака").arg(Worksheet::kMaxNameLength);
    if (const QChar ch = Worksheet::forbiddenNameCharacter(name); !ch.isNull())
        return QStringLiteral("содержит знак «%1», недопустимый в имени листа").arg(ch);
    return {};
}

// The first sheet whose name the file cannot keep whole, as a message naming it.
QString unfitSheet(const Workbook& book) {
    for (int i = 0; i < book.sheetCount(); ++i) {
        const QString wrong = unfitSheetName(book.sheet(i)->Name());
        if (!wrong.isEmpty())
            return QStringLiteral("Книгу нельзя сохранить: имя листа \"%1\" %2.").arg(book.sheet(i)->Name(), wrong);
    }
    return {};
}

// The result a formula shows when its figure is NaN or infinite.
constexpr const char* kNotANumberResult = "#NUM!";

void appendInt(std::string& out, int n) {
    char text[16];
    out.append(text, std::to_chars(text, text + sizeof text, n).ptr);
}

// The shortest text that reads back as the same double.
void appendNumber(std::string& out, double v) {
    char text[32];
    out.append(text, std::to_chars(text, text + sizeof text, v).ptr);
}

// "B5": the column's letters and the row.
void appendAddress(std::string& out, int row, int column) {
    char letters[kMaxColumnLetters];
    out.append(letters, std::size_t(columnLettersTo(column, letters)));
    appendInt(out, row);
}

// UTF-8 text as element content: the markup characters as entities, and the control characters
// XML cannot hold as the format's "_x000D_" escapes.
void appendEscaped(std::string& out, const QByteArray& utf8) {
    for (const char ch : utf8) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default:
            if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\n') {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "_x%04X_", unsigned(static_cast<unsigned char>(ch)));
                out += escaped;
            } else {
                out += ch;
            }
        }
    }
}

// The file's index of each cell format a sheet uses (0 the default), taken while the book is open:
// libxlsxwriter numbers a format when it is first asked and frees it when the book is closed,
// and the cells are written after that.
class StyleIndexes {
public:
    void note(Formats& formats, const SharedStyle& s) {
        if (auto [it, added] = byStyle_.try_emplace(&*s, 0); added) it->second = xfIndex(formats.get(*s));
    }
    void noteRow(Formats& formats, int row, const Style& s) { byRow_[row] = xfIndex(formats.get(s)); }
    int of(const SharedStyle& s) const { return byStyle_.at(&*s); }
    int ofRow(int row) const {
        const auto it = byRow_.find(row);
        return it == byRow_.end() ? 0 : it->second;
    }

private:
    static int xfIndex(lxw_format* f) { return f ? int(lxw_format_get_xf_index(f)) : 0; }
    std::unordered_map<const Style*, int> byStyle_;
    std::unordered_map<int, int> byRow_;
};

// The cells of one sheet in the file's XML, made a piece at a time while the archive is written,
// so that a sheet of any size takes no more memory than a piece. Numbers are written with as many
// digits as read back the same double (libxlsxwriter's own cell writing stops at 16), texts
// inline.
class SheetCells {
public:
    SheetCells(const Worksheet& sheet, const StyleIndexes& styles, FormulaValues& values)
        : sheet_(sheet), styles_(styles), values_(values), next_(sheet.cells().begin()) {
        for (const auto& [row, h] : sheet.rowHeights()) rowsOfTheirOwn_.push_back(row);
        for (const auto& [row, s] : sheet.rowStyles()) rowsOfTheirOwn_.push_back(row);
        std::sort(rowsOfTheirOwn_.begin(), rowsOfTheirOwn_.end());
        rowsOfTheirOwn_.erase(std::unique(rowsOfTheirOwn_.begin(), rowsOfTheirOwn_.end()), rowsOfTheirOwn_.end());
        nextOwn_ = rowsOfTheirOwn_.begin();
    }

    bool done() const { return next_ == sheet_.cells().end() && nextOwn_ == rowsOfTheirOwn_.end() && openRow_ == 0; }

    // Appends rows to out until it holds at least `enough` bytes or the sheet is done.
    void writeSome(std::string& out, std::size_t enough) {
        while (out.size() < enough && !done()) {
            const int cellRow = next_ == sheet_.cells().end() ? INT_MAX : next_->first.first;
            if (openRow_ != 0 && cellRow != openRow_) {
                out += "</row>";
                openRow_ = 0;
            } else if (nextOwn_ != rowsOfTheirOwn_.end() && *nextOwn_ < cellRow && openRow_ == 0) {
                rowStart(out, *nextOwn_++, true);
            } else if (openRow_ == 0) {
                if (nextOwn_ != rowsOfTheirOwn_.end() && *nextOwn_ == cellRow) ++nextOwn_;
                rowStart(out, cellRow, false);
                openRow_ = cellRow;
            } else {
                cell(out, next_->first.first, next_->first.second, next_->second);
                ++next_;
            }
        }
    }

private:
    void rowStart(std::string& out, int row, bool empty) {
        out += "<row r=\"";
        appendInt(out, row);
        out += '"';
        if (const auto h = sheet_.rowHeight(row)) {
            out += " ht=\"";
            appendNumber(out, *h);
            out += "\" customHeight=\"1\"";
        }
        if (const int xf = styles_.ofRow(row)) {
            out += " s=\"";
            appendInt(out, xf);
            out += "\" customFormat=\"1\"";
        }
        out += empty ? "/>" : ">";
    }

    void cell(std::string& out, int row, int column, const Cell& c) {
        out += "<c r=\"";
        appendAddress(out, row, column);
        out += '"';
        if (const int xf = styles_.of(c.style)) {
            out += " s=\"";
            appendInt(out, xf);
            out += '"';
        }
        if (!c.formula.isEmpty()) return formula(out, row, column, c.formula);
        const QVariant& v = c.value;
        if (v.isNull() || !v.isValid()) {
            out += "/>";
        } else if (v.typeId() == QMetaType::QString) {
            inlineText(out, v.toString());
        } else if (v.typeId() == QMetaType::Bool) {
            out += v.toBool() ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>";
        } else if (isErrorValue(v)) {
            inlineText(out, errorCode(v));
        } else if (const double number = toSerial(v); !std::isfinite(number)) {
            out += "/>";  // no workbook holds NaN or infinity: the cell stays empty, and the file reads back
        } else {
            out += "><v>";
            appendNumber(out, number);
            out += "</v></c>";
        }
    }

    // The formula without its "=", with the result it shows stored beside it.
    void formula(std::string& out, int row, int column, const QString& text) {
        const QVariant result = values_.value(sheet_, row, column);
        const bool number = !(result.typeId() == QMetaType::QString || isErrorValue(result)) &&
                            (result.isNull() || std::isfinite(toSerial(result)));
        out += number ? "><f>" : " t=\"str\"><f>";
        appendEscaped(out, QStringView(text).mid(1).toUtf8());
        out += "</f><v>";
        if (number) appendNumber(out, result.isNull() ? 0.0 : toSerial(result));
        else if (result.typeId() == QMetaType::QString || isErrorValue(result))
            appendEscaped(out, displayText(result, QStringLiteral("General")).toUtf8());
        else out += kNotANumberResult;
        out += "</v></c>";
    }

    static void inlineText(std::string& out, const QString& text) {
        const bool edgeSpace = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
        out += edgeSpace ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">" : " t=\"inlineStr\"><is><t>";
        appendEscaped(out, text.toUtf8());
        out += "</t></is></c>";
    }

    const Worksheet& sheet_;
    const StyleIndexes& styles_;
    FormulaValues& values_;
    CellMap::const_iterator next_;
    std::vector<int> rowsOfTheirOwn_;  // rows with a height or format of their own
    std::vector<int>::const_iterator nextOwn_;
    int openRow_ = 0;
};

// A sheet libxlsxwriter wrote without cells, given out with the cells put in: what it wrote before
// its (empty) sheet data, the cells made a piece at a time, and what it wrote after. The text is
// packed here, as it is made, and handed to the archive packed: libzip readies its packer for the
// largest window and table for every member, which costs a book of thousands of small sheets
// more than packing them; a packer sized to its sheet packs the same text alike.
class SheetSource {
public:
    SheetSource(QByteArray head, QByteArray tail, std::unique_ptr<SheetCells> cells)
        : head_(std::move(head)), tail_(std::move(tail)), cells_(std::move(cells)) {}
    ~SheetSource() { endPacking(); }
    SheetSource(const SheetSource&) = delete;
    SheetSource& operator=(const SheetSource&) = delete;

    // Up to len packed bytes, packed straight into the archive's buffer; 0 at the end, -1 when
    // the packer fails.
    zip_int64_t read(char* data, zip_uint64_t len) {
        if (finished_) return 0;
        if (!packing_ && !startPacking()) return -1;
        stream_.next_out = reinterpret_cast<Bytef*>(data);
        stream_.avail_out = uInt(std::min<zip_uint64_t>(len, UINT_MAX));
        const uInt room = stream_.avail_out;
        while (stream_.avail_out > 0) {
            if (stream_.avail_in == 0 && stage_ != Stage::End) nextPiece();
            const int result = deflate(&stream_, stage_ == Stage::End ? Z_FINISH : Z_NO_FLUSH);
            if (result == Z_STREAM_END) {
                finished_ = true;
                packedSize_ = stream_.total_out;
                const uInt left = stream_.avail_out;
                endPacking();
                return zip_int64_t(room - left);
            }
            if (result != Z_OK && result != Z_BUF_ERROR) return -1;
        }
        return zip_int64_t(room);
    }

    // What the archive needs of packed data: the method always, the sizes and the check sum once
    // all is packed (libzip asks again after reading).
    void stat(zip_stat_t& st) const {
        zip_stat_init(&st);
        st.valid |= ZIP_STAT_COMP_METHOD;
        st.comp_method = ZIP_CM_DEFLATE;
        if (!finished_) return;
        st.valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC;
        st.size = textSize_;
        st.comp_size = packedSize_;
        st.crc = zip_uint32_t(crc_);
    }

    // libzip opens each source only when it writes that entry: the piece's memory goes with it.
    void close() {
        endPacking();
        std::string().swap(out_);
    }

private:
    // Small enough that a book of thousands of small sheets does not take a fresh megabyte for
    // each, large enough that a sheet of millions of cells is written in few pieces.
    static constexpr std::size_t kPiece = 1 << 16;
    // The fastest level: a year's statement (40-70 MB of sheet text) packs a quarter larger than
    // at the middle level, still a few megabytes, in half the time.
    static constexpr int kLevel = 1;
    // The window and table of the largest sheets, as libzip takes them; a sheet that fits in one
    // piece gets the smallest window that holds it and a table as much smaller.
    static constexpr int kLargestWindowBits = 15, kLargestTableLevel = 9, kSmallestWindowBits = 9;

    // The next piece of the text, handed to the packer and counted.
    void nextPiece() {
        out_.clear();
        if (stage_ == Stage::Head) {
            out_.append(head_.constData(), std::size_t(head_.size()));
            stage_ = Stage::Cells;
        }
        if (stage_ == Stage::Cells) {
            cells_->writeSome(out_, kPiece);
            if (cells_->done()) stage_ = Stage::Tail;
        }
        if (stage_ == Stage::Tail && out_.size() < kPiece) {
            out_.append(tail_.constData(), std::size_t(tail_.size()));
            stage_ = Stage::End;
        }
        crc_ = crc32_z(crc_, reinterpret_cast<const Bytef*>(out_.data()), out_.size());
        textSize_ += out_.size();
        stream_.next_in = reinterpret_cast<Bytef*>(out_.data());
        stream_.avail_in = uInt(out_.size());
    }

    static int windowBitsFor(std::size_t size) {
        int bits = kSmallestWindowBits;
        while (bits < kLargestWindowBits && (std::size_t(1) << bits) < size) ++bits;
        return bits;
    }

    // The packer, sized by the first piece: when that is the whole sheet, to the sheet.
    bool startPacking() {
        nextPiece();
        const bool whole = stage_ == Stage::End;
        const int bits = whole ? windowBitsFor(out_.size()) : kLargestWindowBits;
        const int table = std::max(1, kLargestTableLevel - (kLargestWindowBits - bits));
        // Negative window bits: the bare packed data, as an archive member holds it.
        packing_ = deflateInit2(&stream_, kLevel, Z_DEFLATED, -bits, table, Z_DEFAULT_STRATEGY) == Z_OK;
        return packing_;
    }

    void endPacking() {
        if (packing_) deflateEnd(&stream_);
        packing_ = false;
    }

    enum class Stage { Head, Cells, Tail, End };
    QByteArray head_, tail_;
    std::unique_ptr<SheetCells> cells_;
    Stage stage_ = Stage::Head;
    std::string out_;  // the piece of text being packed
    z_stream stream_{};
    bool packing_ = false, finished_ = false;
    uLong crc_ = crc32_z(0L, Z_NULL, 0);
    zip_uint64_t textSize_ = 0, packedSize_ = 0;
};

zip_int64_t sheetSourceCallback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t command) {
    auto* source = static_cast<SheetSource*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN: return 0;
    case ZIP_SOURCE_CLOSE: source->close(); return 0;
    case ZIP_SOURCE_READ: return source->read(static_cast<char*>(data), len);
    case ZIP_SOURCE_STAT: {
        source->stat(*static_cast<zip_stat_t*>(data));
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

// Splits a sheet as libxlsxwriter wrote it around its sheet data, the used area named in the
// head; false when the text is not the sheet expected.
bool splitAtSheetData(const QByteArray& xml, const QByteArray& used, QByteArray& head, QByteArray& tail) {
    const qsizetype empty = xml.indexOf("<sheetData/>");
    const qsizetype open = empty >= 0 ? empty : xml.indexOf("<sheetData>");
    const qsizetype close = empty >= 0 ? empty + qsizetype(std::strlen("<sheetData/>")) : xml.indexOf("</sheetData>");
    if (open < 0 || close < open) return false;
    head = xml.left(open) + "<sheetData>";
    tail = "</sheetData>" + xml.mid(empty >= 0 ? close : close + qsizetype(std::strlen("</sheetData>")));
    const QByteArray ref = "<dimension ref=\"";
    if (const qsizetype at = head.indexOf(ref); at >= 0) {
        const qsizetype end = head.indexOf('"', at + ref.size());
        if (end < 0) return false;
        head.replace(at + ref.size(), end - at - ref.size(), used);
    }
    return true;
}

// An entry of the archive as libxlsxwriter wrote it, and its index; nullopt when it cannot be read.
std::optional<QByteArray> readEntry(zip_t* z, const QByteArray& name, zip_int64_t& index) {
    zip_stat_t st;
    zip_stat_init(&st);
    index = zip_name_locate(z, name.constData(), 0);
    zip_file_t* in = index >= 0 && zip_stat_index(z, zip_uint64_t(index), 0, &st) == 0 ? zip_fopen_index(z, zip_uint64_t(index), 0) : nullptr;
    if (!in) return std::nullopt;
    QByteArray written(qsizetype(st.size), Qt::Uninitialized);
    const bool ok = zip_fread(in, written.data(), st.size) == zip_int64_t(st.size);
    zip_fclose(in);
    return ok ? std::optional(std::move(written)) : std::nullopt;
}

// A sheet's name as a formula names it: in apostrophes, an apostrophe within doubled.
QString quotedSheetName(const QString& name) {
    return u'\'' + QString(name).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// "$A:$B": whole columns; "$3:$4": whole rows.
QString wholeColumns(const std::pair<int, int>& c) {
    return u'$' + columnLetters(c.first) + QStringLiteral(":$") + columnLetters(c.second);
}
QString wholeRows(const std::pair<int, int>& r) { return QStringLiteral("$%1:$%2").arg(r.first).arg(r.second); }
// "$A$1:$D$20".
QString absoluteArea(const Rect& r) {
    return QStringLiteral("$%1$%2:$%3$%4").arg(columnLetters(r.left)).arg(r.top).arg(columnLetters(r.right)).arg(r.bottom);
}

// The names by which the readers print a sheet: its print area and the rows and columns repeated
// on each page, written here whole rather than by libxlsxwriter, whose names hold 127 bytes (two
// references to a sheet of a long Cyrillic name do not fit, and were cut inside a letter).
QByteArray definedNamesXml(const Workbook& book) {
    struct Named {
        const char* name;
        QStringList (*references)(const PageSetup&);
    };
    // In the order of their names, as the file keeps them.
    static const Named kNames[] = {
        {"_xlnm.Print_Area", [](const PageSetup& p) { return p.printArea ? QStringList{absoluteArea(*p.printArea)} : QStringList(); }},
        {"_xlnm.Print_Titles", [](const PageSetup& p) {
             QStringList refs;
             if (p.printTitleColumns) refs << wholeColumns(*p.printTitleColumns);
             if (p.printTitleRows) refs << wholeRows(*p.printTitleRows);
             return refs;
         }},
    };
    std::string out;
    for (const Named& n : kNames)
        for (int i = 0; i < book.sheetCount(); ++i) {
            const QStringList refs = n.references(book.sheet(i)->pageSetup());
            if (refs.isEmpty()) continue;
            const QString sheet = quotedSheetName(book.sheet(i)->Name()) + u'!';
            out += "<definedName name=\"";
            out += n.name;
            out += "\" localSheetId=\"";
            appendInt(out, i);
            out += "\">";
            appendEscaped(out, (sheet + refs.join(u',' + sheet)).toUtf8());
            out += "</definedName>";
        }
    return out.empty() ? QByteArray() : "<definedNames>" + QByteArray::fromStdString(out) + "</definedNames>";
}

// The workbook part with the defined names put in after its list of sheets, where the format
// places them; nullopt when the part is not the one expected.
std::optional<QByteArray> withDefinedNames(QByteArray workbookXml, const QByteArray& names) {
    const QByteArray sheetsEnd = "</sheets>";
    const qsizetype at = workbookXml.indexOf(sheetsEnd);
    if (at < 0 || workbookXml.contains("<definedNames")) return std::nullopt;
    return workbookXml.insert(at + sheetsEnd.size(), names);
}

// Puts the book's defined names into the workbook part libxlsxwriter wrote, replaced in place (a
// small part: its packing matters little). names is the new part, kept alive until the archive
// is closed.
bool writeDefinedNames(zip_t* z, const Workbook& book, QByteArray& part) {
    const QByteArray names = definedNamesXml(book);
    if (names.isEmpty()) return true;
    zip_int64_t index = -1;
    const std::optional<QByteArray> written = readEntry(z, "xl/workbook.xml", index);
    const std::optional<QByteArray> with = written ? withDefinedNames(*written, names) : std::nullopt;
    if (!with) return false;
    part = *with;
    zip_source_t* src = zip_source_buffer(z, part.constData(), zip_uint64_t(part.size()), 0);
    if (!src) return false;
    if (zip_file_replace(z, zip_uint64_t(index), src, 0) != 0) {
        zip_source_free(src);
        return false;
    }
    return true;
}

// Puts every sheet's cells into the sheet libxlsxwriter wrote (xl/worksheets/sheetN.xml, N counted
// from 1 in the order the sheets were added), and the defined names into the workbook part: the
// archive is written again with the sheets made afresh as new entries, packed as they are made
// (SheetSource), the others copied as they are.
bool writeCells(const QString& path, const Workbook& book, const StyleIndexes& styles, FormulaValues& values,
                files::WriteFailure& failure) {
    const QByteArray file = QFile::encodeName(path);
    int error = 0;
    zip_t* z = zip_open(file.constData(), 0, &error);
    if (!z) return false;  // the system's error number tells why
    QByteArray workbookPart;
    bool ok = writeDefinedNames(z, book, workbookPart);
    for (int i = 0; i < book.sheetCount() && ok; ++i) {
        const QByteArray name = QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1).toUtf8();
        zip_int64_t old = -1;
        const std::optional<QByteArray> written = readEntry(z, name, old);
        QByteArray head, tail;
        ok = written && splitAtSheetData(*written, rectAddress(book.sheet(i)->usedArea()).toLatin1(), head, tail);
        if (!ok) break;
        auto* state = new SheetSource(std::move(head), std::move(tail), std::make_unique<SheetCells>(*book.sheet(i), styles, values));
        zip_source_t* src = zip_source_function(z, sheetSourceCallback, state);
        if (!src) delete state;
        const zip_int64_t index = src && zip_delete(z, zip_uint64_t(old)) == 0 ? zip_file_add(z, name.constData(), src, 0) : -1;
        ok = index >= 0;
        if (!ok && src) zip_source_free(src);
    }
    return files::CloseZip(z, ok, failure);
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
    // The print area and the repeated rows and columns are the workbook's defined names, which
    // writeCells puts in (definedNamesXml).
    // The file names the row (column) before each break, 0-based; the list ends with a 0.
    if (auto rows = pageBreaks<lxw_row_t>(p.rowBreaks); !rows.empty()) worksheet_set_h_pagebreaks(ws, rows.data());
    if (auto columns = pageBreaks<lxw_col_t>(p.columnBreaks); !columns.empty()) worksheet_set_v_pagebreaks(ws, columns.data());
    if (!p.footer.isEmpty()) {
        // The file holds so many bytes of it; whole characters are dropped from its end.
        QString footer = p.footer;
        while (footer.toUtf8().size() > LXW_HEADER_FOOTER_MAX) footer.chop(1);
        worksheet_set_footer(ws, footer.toUtf8().constData());
    }
}

// What libxlsxwriter writes of a sheet: its columns, merged areas, page set-up and selection; the
// cells are put in afterwards (writeCells), their formats noted here while the book is open.
void writeSheetFrame(lxw_worksheet* ws, const Worksheet& sheet, Formats& formats, StyleIndexes& styles) {
    std::set<int> columns;
    for (const auto& [column, w] : sheet.columnWidths()) columns.insert(column);
    for (const auto& [column, s] : sheet.columnStyles()) columns.insert(column);
    // Neighbouring columns of one width and format are written as one range: a book of thousands
    // of sheets of the same columns spends less on each.
    struct ColumnRun {
        int first = 0, last = 0;
        double width = 0;
        lxw_format* format = nullptr;
    };
    std::vector<ColumnRun> runs;
    for (int column : columns) {
        const auto style = sheet.columnStyles().find(column);
        const ColumnRun one{column, column, sheet.columnWidth(column).value_or(LXW_DEF_COL_WIDTH),
                            style == sheet.columnStyles().end() ? nullptr : formats.get(style->second)};
        if (!runs.empty() && runs.back().last + 1 == column && runs.back().width == one.width && runs.back().format == one.format)
            runs.back().last = column;
        else
            runs.push_back(one);
    }
    for (const ColumnRun& run : runs) {
        // A column of no width is written hidden too, as a spreadsheet writes it: a reader that
        // finds a zero width alone lays the column out at the standard width.
        lxw_row_col_options options{};
        options.hidden = run.width <= 0;
        worksheet_set_column_opt(ws, lxw_col_t(run.first - 1), lxw_col_t(run.last - 1), run.width, run.format, &options);
    }
    for (const Rect& m : sheet.merges())
        worksheet_merge_range(ws, lxw_row_t(m.top - 1), lxw_col_t(m.left - 1), lxw_row_t(m.bottom - 1), lxw_col_t(m.right - 1), "", nullptr);
    for (const auto& [row, s] : sheet.rowStyles()) styles.noteRow(formats, row, s);
    const SharedStyle* last = nullptr;
    for (const auto& [key, cell] : sheet.cells())
        if (!last || !(cell.style == *last)) {
            styles.note(formats, cell.style);
            last = &cell.style;
        }
    writePageSetup(ws, sheet.pageSetup());
    const Rect& sel = sheet.selection();
    if (!(sel == Rect{}))
        worksheet_set_selection(ws, lxw_row_t(sel.top - 1), lxw_col_t(sel.left - 1), lxw_row_t(sel.bottom - 1),
                                lxw_col_t(sel.right - 1));
}

// zlib takes and frees about a quarter of a megabyte for every member of the archive. At glibc's
// default threshold each free handed the top of the heap back to the system and the next member
// took it again, and a shrink of the heap stops every processor the program runs on to flush its
// page tables: most of a one-page printout's save, and several times that on a busy machine. The
// heap now keeps up to a few megabytes at its top; a large book's memory still goes back when the
// book is let go (its pool's chunks, and Workbook's trim). Set once, for the whole process.
// Setting it stops malloc raising its threshold for mapping a block of its own as the program's
// blocks grow, so that threshold is set too, to the highest malloc would have raised it to:
// otherwise every list of a few hundred kilobytes (a copied block of a sheet, a packed sheet) is
// mapped, faulted in page by page and unmapped again, each time.
void keepHeapTopBetweenArchiveMembers() {
    static const bool kept = [] {
        constexpr int kHeapTopKept = 8 << 20;
        constexpr int kOwnMappingFrom = 32 << 20;
        return mallopt(M_TRIM_THRESHOLD, kHeapTopKept) == 1 && mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom) == 1;
    }();
    Q_UNUSED(kept);
}

// The book written at path, the frame of each sheet by libxlsxwriter, then its cells.
bool writeBook(const Workbook& book, const QString& path, files::WriteFailure& failure) {
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb) return false;  // the system's error number tells why
    Formats formats(wb);
    StyleIndexes styles;
    for (int i = 0; i < book.sheetCount(); ++i) {
        const Worksheet& sheet = *book.sheet(i);
        lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.Name().toUtf8().constData());
        if (!ws) {
            failure.reason = QStringLiteral("имя листа \"%1\" не подходит для книги").arg(sheet.Name());
            workbook_close(wb);
            return false;
        }
        writeSheetFrame(ws, sheet, formats, styles);
        if (&sheet == book.ActiveSheet()) worksheet_activate(ws);
    }
    if (workbook_close(wb) != LXW_NO_ERROR) {
        failure.code = errno;
        return false;
    }
    return writeCells(path, book, styles, book.formulaValues(), failure);
}

std::function<void(const Workbook&, const QString&)>& writtenCheck() {
    static std::function<void(const Workbook&, const QString&)> check;
    return check;
}

}  // namespace

void setWrittenCheck(std::function<void(const Workbook& book, const QString& path)> check) { writtenCheck() = std::move(check); }

bool writeXlsx(const Workbook& book, const QString& path, QString* error) {
    keepHeapTopBetweenArchiveMembers();
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    for (const QString& unfit : {unfitSheet(book), unfitCell(book)})
        if (!unfit.isEmpty()) return fail(unfit);
    const QString failed = files::SaveWhole(path, [&](const QString& temporary, files::WriteFailure& failure) {
        return writeBook(book, temporary, failure);
    });
    if (!failed.isEmpty()) return fail(failed);
    if (writtenCheck()) writtenCheck()(book, QFileInfo(path).absoluteFilePath());
    return true;
}

}  // namespace excel
