#include "platform/excel/worksheet.h"

#include "platform/excel/evaluation.h"
#include "platform/excel/formula.h"
#include "platform/excel/numberformat.h"
#include "platform/excel/textwidth.h"
#include "platform/excel/workbook.h"


#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <array>
#include <bit>
#include <tuple>
#include <unordered_map>

namespace excel {

// One move of cells along an axis: within the band of the other axis, indexes from `pos` on
// move by `count`; a negative count first removes the indexes pos .. pos - count - 1.
struct Worksheet::Shift {
    bool rows;      // true: rows move (down or up); false: columns move
    int pos;
    int count;
    int bandFirst;  // the other axis: which columns move with the rows (or rows with the columns)
    int bandLast;
    bool whole() const { return bandFirst == 1 && bandLast == (rows ? kMaxColumns : kMaxRows); }
};

namespace {

// The new first and last index of a span along the moving axis, nullopt when all of it goes.
std::optional<std::pair<int, int>> moveSpan(int first, int last, int pos, int count) {
    if (count >= 0) return std::make_pair(first >= pos ? first + count : first, last >= pos ? last + count : last);
    const int n = -count;
    const int gone = pos + n - 1;
    if (first >= pos && last <= gone) return std::nullopt;
    const int newFirst = first < pos ? first : (first > gone ? first - n : pos);
    const int newLast = last < pos ? last : (last > gone ? last - n : pos - 1);
    return std::make_pair(newFirst, newLast);
}

template <typename Map>
void moveKeys(Map& map, int pos, int count) {
    Map moved;
    for (auto& [key, value] : map)
        if (const auto span = moveSpan(key, key, pos, count)) moved.emplace(span->first, std::move(value));
    map = std::move(moved);
}

}  // namespace

namespace {
void addBreak(std::vector<int>& breaks, int at) {
    const auto place = std::lower_bound(breaks.begin(), breaks.end(), at);
    if (at > 1 && (place == breaks.end() || *place != at)) breaks.insert(place, at);
}

// What the page set-up says of columns, moved with a shift of whole columns; a span whose
// columns all go is dropped.
void moveColumnPageSetup(PageSetup& p, int pos, int count) {
    if (p.printTitleColumns) p.printTitleColumns = moveSpan(p.printTitleColumns->first, p.printTitleColumns->second, pos, count);
    std::vector<int> breaks;
    for (const int column : p.columnBreaks)
        if (const auto span = moveSpan(column, column, pos, count); span && span->first > 1) breaks.push_back(span->first);
    p.columnBreaks = std::move(breaks);
    std::vector<std::pair<int, int>> blocks;
    for (const auto& [first, last] : p.columnBlocks)
        if (const auto span = moveSpan(first, last, pos, count)) blocks.push_back(*span);
    p.columnBlocks = std::move(blocks);
}
// The widths of values as their cells show them, in characters: a figure is measured once for
// each look it is shown in, as a day's table repeats its quantities; a text each time.
// Whether cells met row by row, each row's left to right, lie under an area of merged cells: each
// row's areas are read once and passed as the columns grow, not searched for cell after cell.
class MergedAlongRows {
public:
    explicit MergedAlongRows(const Worksheet& sheet) : sheet_(sheet) {}
    bool covers(int row, int column) {
        if (row != row_) {
            row_ = row;
            spans_ = sheet_.mergedSpans(row);
            at_ = 0;
        }
        while (at_ < spans_.size() && spans_[at_].second < column) ++at_;
        return at_ < spans_.size() && spans_[at_].first <= column;
    }

private:
    const Worksheet& sheet_;
    int row_ = 0;
    std::vector<std::pair<int, int>> spans_;
    std::size_t at_ = 0;
};

// What a thread keeps of its formatting work between calls, forgotten at kMaxKept entries by a
// program that runs long.
constexpr std::size_t kMaxKept = 100000;
template <typename Kept>
Kept& keptForThisThread() {
    thread_local Kept kept;
    return kept;
}

class ShownWidths {
public:
    double width(const QVariant& shown, const Style& style) {
        const int type = shown.typeId();
        const bool real = type == QMetaType::Double || type == QMetaType::Float;
        if (!real && type != QMetaType::Int && type != QMetaType::LongLong) return measure(shown, style);
        if (figures_.size() >= kMaxKept) figures_.clear();
        const Figure figure{type, real ? std::bit_cast<quint64>(shown.toDouble()) : quint64(shown.toLongLong()), &style};
        const auto [known, added] = figures_.try_emplace(figure, 0.0);
        if (added) known->second = measure(shown, style);
        return known->second;
    }

private:
    static double measure(const QVariant& shown, const Style& style) {
        return textWidthInCharacters(displayText(shown, style.numberFormat), style.font);
    }
    struct Figure {
        int type;
        quint64 bits;  // the double's own bits, or the integer
        const Style* style;
        bool operator==(const Figure&) const = default;
    };
    struct FigureHash {
        std::size_t operator()(const Figure& f) const noexcept {
            return std::hash<quint64>()(f.bits) ^ (std::hash<const void*>()(f.style) << 1) ^ std::size_t(f.type);
        }
    };
    std::unordered_map<Figure, double, FigureHash> figures_;
};

// A value a reader never lets run over its neighbours: a number or a date, shown as "###" in a
// column too narrow for it.
bool isFigure(const QVariant& v) {
    // The type asked once: a sheet's walk asks it of every cell.
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::QDate:
    case QMetaType::QDateTime: return true;
    default: return false;
    }
}

// What a merged area shows, as wide as it needs.
struct MergedWidth {
    Rect area;
    double width;
};

// The merged areas whose top-left cell lies in the block, each with the width of what it shows:
// a figure always, which prints as "###" in columns too narrow; a text (unless numbersOnly) only
// where it stands on one line in one column, for a caption merged across columns, wrapped or
// turned up is meant to run over, wrap or stand in its height, as the spreadsheet's own fit
// leaves it.
std::vector<MergedWidth> mergedWidths(const Worksheet& sheet, const Rect& block, FormulaValues& values, ShownWidths& measured,
                                      bool numbersOnly) {
    std::vector<MergedWidth> found;
    for (const Rect& m : sheet.merges()) {
        if (!block.contains(m.top, m.left)) continue;
        const Cell* cell = sheet.cell(m.top, m.left);
        if (!cell || !cell->hasContent()) continue;
        if (numbersOnly && cell->formula.isEmpty() && !isFigure(cell->value)) continue;  // a text: not read
        const QVariant shown = cell->formula.isEmpty() ? cell->value : values.value(sheet, m.top, m.left, *cell);
        const bool figure = isFigure(shown);
        const bool lineInColumn = m.columns() == 1 && !cell->style->wrapText && cell->style->orientation == 0;
        if (figure || (!numbersOnly && lineInColumn)) found.push_back({m, measured.width(shown, *cell->style)});
    }
    return found;
}

// Columns first..last together made at least `width` wide: the last of them shown (a column of
// no width stays hidden) takes what they lack, as a figure merged across stands at its right.
void widenSpan(Worksheet& sheet, int first, int last, double width) {
    double have = 0;
    int widened = 0;
    for (int column = first; column <= last; ++column) {
        const double w = sheet.columnWidth(column).value_or(Worksheet::kDefaultColumnWidth);
        have += w;
        if (w > 0) widened = column;
    }
    if (widened == 0 || have >= width) return;
    sheet.setColumnWidth(widened, std::min(Worksheet::kMaxColumnWidth, sheet.columnWidth(widened).value_or(Worksheet::kDefaultColumnWidth) + width - have));
}

}  // namespace

void PageSetup::addRowBreak(int row) { addBreak(rowBreaks, row); }
void PageSetup::addColumnBreak(int column) { addBreak(columnBreaks, column); }

Worksheet::Worksheet(Workbook* book, QString name)
    : book_(book), name_(std::move(name)), cells_(book && book->cellPool_ ? book->cellPool_ : std::make_shared<BlockPool>()) {}

QChar Worksheet::forbiddenNameCharacter(const QString& name) {
    static const QString forbidden = QStringLiteral(":\\/?*[]");
    const auto at = std::find_if(name.begin(), name.end(), [](QChar ch) { return forbidden.contains(ch); });
    return at == name.end() ? QChar() : *at;
}

bool Worksheet::setName(const QString& name) {
    if (name.isEmpty() || name.size() > kMaxNameLength || !forbiddenNameCharacter(name).isNull()) return false;
    if (book_ && book_->nameTaken(name, this)) return false;
    if (book_) book_->renameInIndex(this, name);
    name_ = name;
    if (book_) book_->values_.sheetChanged(*this);  // references by either name now read otherwise
    return true;
}

excel::Range Worksheet::Cells(int row, int column) {
    if (row < 1 || column < 1 || row > kMaxRows || column > kMaxColumns) return {};
    return excel::Range(this, {row, column, row, column});
}

excel::Range Worksheet::Range(const excel::Range& first, const excel::Range& last) {
    if (!first.isValid() || !last.isValid()) return {};
    const Rect a = first.rect(), b = last.rect();
    return excel::Range(this, {std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
                               std::max(a.right, b.right)});
}

excel::Range Worksheet::Range(const QString& address) {
    const auto rect = parseAddress(address);
    return rect ? excel::Range(this, *rect) : excel::Range();
}

excel::Range Worksheet::Rows(int row) { return Rows(row, row); }
excel::Range Worksheet::Rows(int first, int last) {
    if (first < 1 || last < first || last > kMaxRows) return {};
    return excel::Range(this, {first, 1, last, kMaxColumns});
}
excel::Range Worksheet::Columns(int column) { return Columns(column, column); }
excel::Range Worksheet::Columns(int first, int last) {
    if (first < 1 || last < first || last > kMaxColumns) return {};
    return excel::Range(this, {1, first, kMaxRows, last});
}

excel::Range Worksheet::UsedRange() { return excel::Range(this, usedArea()); }

Rect Worksheet::usedArea() const {
    if (cells_.empty()) return {1, 1, 1, 1};
    // The cells lie by row: the first and last rows are the ends of the map.
    Rect r{cells_.begin()->first.first, kMaxColumns, cells_.rbegin()->first.first, 1};
    for (const auto& [key, cell] : cells_) {
        r.left = std::min(r.left, key.second);
        r.right = std::max(r.right, key.second);
    }
    return r;
}

void Worksheet::Select() {
    if (book_) book_->activate(this);
}

bool Worksheet::Delete() { return book_ && book_->deleteSheet(this); }

const Cell* Worksheet::cell(int row, int column) const {
    const auto it = cells_.find({row, column});
    return it == cells_.end() ? nullptr : &it->second;
}

Style Worksheet::inheritedStyle(int row, int column) const {
    if (const auto it = rowStyles_.find(row); it != rowStyles_.end()) return it->second;
    if (const auto it = columnStyles_.find(column); it != columnStyles_.end()) return it->second;
    return Style{};
}

void Worksheet::cellsChanged(const Rect& area) {
    if (book_) book_->values_.cellsChanged(*this, area);
}

Cell& Worksheet::cellForWrite(int row, int column) {
    cellsChanged({row, column, row, column});  // the caller writes what it asked for
    const auto it = cells_.lower_bound({row, column});
    if (it != cells_.end() && it->first == std::make_pair(row, column)) return it->second;
    Cell fresh;
    fresh.style = inheritedStyle(row, column);
    return cells_.emplace_hint(it, std::make_pair(row, column), std::move(fresh))->second;
}

Style Worksheet::styleAt(int row, int column) const {
    const Cell* c = cell(row, column);
    return c ? *c->style : inheritedStyle(row, column);
}

template <typename F>
auto Worksheet::withFormulaValues(F f) const {
    if (book_) return f(book_->formulaValues());
    FormulaValues own;  // a sheet of no workbook: computed for the one look
    return f(own);
}

QVariant Worksheet::value(int row, int column) const {
    return withFormulaValues([&](FormulaValues& values) { return values.value(*this, row, column); });
}

QString Worksheet::text(int row, int column) const { return displayText(value(row, column), styleAt(row, column).numberFormat); }

bool Worksheet::hiddenByMerge(int row, int column) const {
    const auto m = mergeAt(row, column);
    return m && (m->top != row || m->left != column);
}

void Worksheet::setValue(int row, int column, const QVariant& value) {
    if (hiddenByMerge(row, column)) return;  // a merged area holds its value in its top-left cell
    Cell& c = cellForWrite(row, column);
    c.formula.clear();
    QVariant v = value;
    // The type asked again only where the value changed: a printout writes thousands of cells.
    int type = v.typeId();
    if (type == QMetaType::QString && c.style->numberFormat != u"@") {
        v = typedValue(v.toString());
        type = v.typeId();
    }
    if (type == QMetaType::QString && v.toString().isEmpty()) {
        v = QVariant();
        type = QMetaType::UnknownType;
    }
    if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt || type == QMetaType::Float) v = v.toDouble();
    const auto general = [&c] { return c.style->numberFormat.compare(u"General", Qt::CaseInsensitive) == 0; };
    if (type == QMetaType::QDate && general()) c.style.modify([](Style& s) { s.numberFormat = kDateFormat; });
    if (type == QMetaType::QDateTime && general()) c.style.modify([](Style& s) { s.numberFormat = kDateTimeFormat; });
    c.value = std::move(v);
}

void Worksheet::setFormula(int row, int column, const QString& a1) {
    const QString text = a1.trimmed();
    if (text.isEmpty() || text == u"=") {
        clearContents({row, column, row, column});
        return;
    }
    if (!text.startsWith(u'=')) {
        setValue(row, column, text);
        return;
    }
    if (hiddenByMerge(row, column)) return;
    Cell& c = cellForWrite(row, column);
    c.value = QVariant();  // also the stored result of a formula read from a file
    c.formula = text;
}

void Worksheet::clearContents(const Rect& area) {
    cellsChanged(area);
    forEachIn(cells_, area, [](int, int, Cell& cell) {
        cell.value = QVariant();
        cell.formula.clear();
    });
}

template <typename F>
void Worksheet::forEachCellMade(const Rect& area, F f) {
    // Each row's cells are laid out once, a missing one made in its place with
    // the format of its row or column, each column's worked out once for the block.
    std::vector<std::optional<SharedStyle>> columnShared;  // by the column's place in the block
    const auto columnStyleOf = [&](int c) -> const SharedStyle& {
        const std::size_t at = std::size_t(c - area.left);
        if (at >= columnShared.size()) columnShared.resize(at + 1);
        std::optional<SharedStyle>& shared = columnShared[at];
        if (!shared) {
            shared.emplace();
            if (const auto own = columnStyles_.find(c); own != columnStyles_.end()) *shared = own->second;
        }
        return *shared;
    };
    for (int r = area.top; r <= area.bottom; ++r) {
        const auto rowStyle = rowStyles_.find(r);
        const std::optional<SharedStyle> rowShared =
            rowStyle == rowStyles_.end() ? std::nullopt : std::optional<SharedStyle>(rowStyle->second);
        const auto fresh = [&](int c) {
            Cell made;
            if (rowShared) made.style = *rowShared;
            else if (!columnStyles_.empty()) made.style = columnStyleOf(c);
            // Empty, it reads as the missing cell did (a block's empty cells count in no
            // formula): what was computed stays right.
            return made;
        };
        cells_.forEachMade(r, area.left, area.right, fresh, [&](int c, Cell& cell) { f(r, c, cell); });
    }
}

namespace {

// The formats a change of format gave, by the format it started from and a key of what else it
// depended on: cells of one format get one new format, worked out once. A block has few formats,
// so the first ones met are kept without taking memory; the rest are worked out cell by cell.
template <std::size_t N>
class ChangedStyles {
public:
    template <typename Change>
    void restyle(SharedStyle& style, unsigned key, Change&& change) {
        const Style* old = &*style;
        // Cells side by side mostly share their format and place: the one met last first.
        if (last_ < known_ && changed_[last_].old == old && changed_[last_].key == key) {
            style = *changed_[last_].result;
            return;
        }
        for (std::size_t i = 0; i < known_; ++i)
            if (changed_[i].old == old && changed_[i].key == key) {
                style = *changed_[i].result;
                last_ = i;
                return;
            }
        style.modify(change);
        if (known_ < N) {
            last_ = known_;
            changed_[known_++] = {old, key, style};
        }
    }

private:
    // The result is made when first kept: a change of a single cell, the most made, keeps one.
    struct Entry {
        const Style* old = nullptr;
        unsigned key = 0;
        std::optional<SharedStyle> result;
    };
    std::array<Entry, N> changed_;
    std::size_t known_ = 0, last_ = 0;
};

}  // namespace

void Worksheet::applyStyle(const Rect& area, const std::function<void(Style&)>& change) {
    ChangedStyles<8> changed;
    const auto restyle = [&](int, int, Cell& cell) { changed.restyle(cell.style, 0, change); };
    const bool wholeRows = area.left == 1 && area.right == kMaxColumns;
    const bool wholeColumns = area.top == 1 && area.bottom == kMaxRows;
    if (!wholeRows && !wholeColumns) {
        forEachCellMade(area, restyle);
        return;
    }
    if (wholeRows)
        for (int r = area.top; r <= area.bottom; ++r) {
            auto [it, added] = rowStyles_.try_emplace(r, Style{});
            change(it->second);
        }
    else
        for (int c = area.left; c <= area.right; ++c) {
            auto [it, added] = columnStyles_.try_emplace(c, Style{});
            change(it->second);
        }
    for (auto& [key, cell] : cells_)
        if (area.contains(key.first, key.second)) restyle(key.first, key.second, cell);
}

namespace {

// What each named setting made of each format, for the thread that formats (a printout's).
class SettingsMade {
public:
    SharedStyle result(const SharedStyle& old, const StyleSetting& setting, const std::function<void(Style&)>& change) {
        // A form's cells take a few settings over a few formats in turn: the ones met lately are
        // found without hashing the setting's text.
        for (const Entry* e : recent_)
            if (e && e->first.old == &*old && sameSetting(e->first.setting, setting)) return e->second;
        if (made_.size() >= kMaxKept) {
            made_.clear();
            recent_.fill(nullptr);
        }
        auto [it, added] = made_.try_emplace(Key{&*old, setting}, old);
        if (added) it->second.modify(change);
        // The newest first; the map's entries stay where they are while it grows.
        std::copy_backward(recent_.begin(), recent_.end() - 1, recent_.end());
        recent_.front() = &*it;
        return it->second;
    }

private:
    // Equality of settings, their numbers first: most settings carry no text.
    static bool sameSetting(const StyleSetting& a, const StyleSetting& b) {
        return a.field == b.field && a.number == b.number && a.text.size() == b.text.size() && (a.text.isEmpty() || a.text == b.text);
    }
    struct Key {
        const Style* old;
        StyleSetting setting;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return qHashMulti(0, k.old, int(k.setting.field), k.setting.number, k.setting.text);
        }
    };
    std::unordered_map<Key, SharedStyle, KeyHash> made_;
    using Entry = std::pair<const Key, SharedStyle>;
    static constexpr std::size_t kRecent = 8;
    std::array<const Entry*, kRecent> recent_{};
};

}  // namespace

void Worksheet::applySetting(const Rect& area, const StyleSetting& setting, const std::function<void(Style&)>& change) {
    if ((area.left == 1 && area.right == kMaxColumns) || (area.top == 1 && area.bottom == kMaxRows)) {
        applyStyle(area, change);  // the rows' or columns' own format changes too
        return;
    }
    SettingsMade& made = keptForThisThread<SettingsMade>();
    forEachCellMade(area, [&](int, int, Cell& cell) { cell.style = made.result(cell.style, setting, change); });
}

void Worksheet::applyStyleByEdges(const Rect& area, const std::function<void(unsigned, Style&)>& change) {
    // A row of a table holds a few formats, each at up to three places (its left end, inside, its
    // right end).
    ChangedStyles<32> changed;
    forEachCellMade(area, [&](int r, int c, Cell& cell) {
        const unsigned edges = (c == area.left ? EdgeLeft : 0u) | (c == area.right ? EdgeRight : 0u) |
                               (r == area.top ? EdgeTop : 0u) | (r == area.bottom ? EdgeBottom : 0u);
        changed.restyle(cell.style, edges, [&](Style& style) { change(edges, style); });
    });
}

void Worksheet::restyle(const Rect& area, const std::function<SharedStyle(const SharedStyle&)>& to) {
    forEachCellMade(area, [&](int, int, Cell& cell) { cell.style = to(cell.style); });
}

std::optional<double> Worksheet::rowHeight(int row) const {
    const auto it = rowHeights_.find(row);
    return it == rowHeights_.end() ? std::nullopt : std::optional<double>(it->second);
}

std::optional<double> Worksheet::columnWidth(int column) const {
    const auto it = columnWidths_.find(column);
    return it == columnWidths_.end() ? std::nullopt : std::optional<double>(it->second);
}

void Worksheet::setRowHeight(int row, double points) {
    if (points >= 0 && points <= kMaxRowHeight) rowHeights_[row] = points;
}

void Worksheet::setColumnWidth(int column, double width) {
    if (width >= 0 && width <= kMaxColumnWidth) columnWidths_[column] = width;
}

void Worksheet::autoFitColumn(int column, int first, int last) { autoFitColumns({first, column, last, column}); }

void Worksheet::autoFitColumns(const Rect& area) {
    withFormulaValues([&](FormulaValues& values) { autoFitColumns(area, values); });
}

void Worksheet::autoFitColumns(const Rect& area, FormulaValues& values) {
    std::map<int, double> widest;
    ShownWidths& measured = keptForThisThread<ShownWidths>();  // see widenColumnsForNumbers
    MergedAlongRows merged(*this);
    forEachCell(area, [&](int row, int column, const Cell& cell) {
        if (!cell.hasContent() || merged.covers(row, column)) return;
        double& w = widest[column];
        w = std::max(w, measured.width(values.value(*this, row, column, cell), *cell.style));
    });
    // A merged area counts where its columns are all fitted here: one column as a cell of it, a
    // figure across several by their sum.
    std::vector<MergedWidth> across;
    for (const MergedWidth& m : mergedWidths(*this, area, values, measured, false)) {
        if (m.area.right > area.right) continue;
        if (m.area.columns() == 1) widest[m.area.left] = std::max(widest[m.area.left], m.width);
        else across.push_back(m);
    }
    const bool wholeColumns = area.top == 1 && area.bottom == kMaxRows;
    for (int column = area.left; column <= area.right; ++column) {
        if (const auto it = widest.find(column); it != widest.end()) columnWidths_[column] = std::min(kMaxColumnWidth, it->second);
        else if (wholeColumns) columnWidths_.erase(column);
    }
    for (const MergedWidth& m : across) widenSpan(*this, m.area.left, m.area.right, m.width);
}

void Worksheet::widenColumnsForNumbers() {
    withFormulaValues([&](FormulaValues& values) { widenColumnsForNumbers(values); });
}

void Worksheet::widenColumnsForNumbers(FormulaValues& values) {
    std::vector<double> widest;  // by column - 1
    // A figure's width in a format stays what it is (formats live as long as the program, texts
    // are measured alike each time): a printout settles its columns more than once, and the
    // figures measured the first time are known the next.
    ShownWidths& measured = keptForThisThread<ShownWidths>();
    const auto widen = [&](int column, double width) {
        if (widest.size() < std::size_t(column)) widest.resize(std::size_t(column), 0.0);
        double& w = widest[std::size_t(column - 1)];
        w = std::max(w, width);
    };
    MergedAlongRows merged(*this);
    for (const auto& [key, cell] : cells_) {
        const bool computed = !cell.formula.isEmpty();
        if (!computed && !isFigure(cell.value)) continue;  // a format alone, a text, nothing
        if (merged.covers(key.first, key.second)) continue;
        if (!computed) {
            widen(key.second, measured.width(cell.value, *cell.style));
            continue;
        }
        const QVariant shown = values.value(*this, key.first, key.second, cell);
        if (isFigure(shown)) widen(key.second, measured.width(shown, *cell.style));
    }
    // A figure merged down one column needs that column as wide; one merged across, the columns
    // together.
    std::vector<MergedWidth> across;
    for (const MergedWidth& m : mergedWidths(*this, {1, 1, kMaxRows, kMaxColumns}, values, measured, true))
        if (m.area.columns() == 1) widen(m.area.left, m.width);
        else across.push_back(m);
    for (std::size_t at = 0; at < widest.size(); ++at) {
        const int column = int(at) + 1;
        // A column of no width is hidden on purpose: a figure there does not show it.
        const double now = columnWidth(column).value_or(kDefaultColumnWidth);
        if (widest[at] > 0 && now > 0 && widest[at] > now) columnWidths_[column] = std::min(kMaxColumnWidth, widest[at]);
    }
    for (const MergedWidth& m : across) widenSpan(*this, m.area.left, m.area.right, m.width);
}

void Worksheet::merge(const Rect& area) {
    unmerge(area);
    if (area.singleCell()) return;
    cellsChanged(area);  // the covered cells lose what they held
    for (int row = area.top; row <= area.bottom; ++row)
        for (auto it = cells_.lower_bound({row, area.left}); it != cells_.end() && it->first.first == row &&
                                                              it->first.second <= area.right;
             ++it)
            if (it->first != std::make_pair(area.top, area.left)) {
                it->second.value = QVariant();
                it->second.formula.clear();
            }
    addMerge(area);
}

void Worksheet::addMerge(const Rect& area) {
    merges_.push_back(area);
    if (mergeIndex_.emplace(std::make_pair(area.top, area.left), area).second && mergeRowsKnown_) indexMergeRows(area);
    tallestMerge_ = std::max(tallestMerge_, area.rows());
}

void Worksheet::indexMergeRows(const Rect& area) const {
    if (area.rows() > kRowIndexedRows) {
        tallMerges_.push_back(area);
        return;
    }
    for (int r = area.top; r <= area.bottom; ++r) mergesByRow_[r].push_back(area);
}

void Worksheet::unmerge(const Rect& area) {
    if (!firstMergeMeeting(area)) return;
    std::vector<Rect> gone;
    std::erase_if(merges_, [&](const Rect& m) {
        if (!m.intersects(area)) return false;
        gone.push_back(m);
        return true;
    });
    // A form parts or remerges its areas one at a time: each leaves the index alone, not by a
    // rebuild of every area of the sheet. A block unmerged whole rebuilds it.
    constexpr std::size_t kDroppedOneByOne = 8;
    if (gone.size() > kDroppedOneByOne) {
        indexMerges();
        return;
    }
    for (const Rect& m : gone) dropFromIndex(m);
}

void Worksheet::dropFromIndex(const Rect& gone) {
    const std::pair<int, int> corner{gone.top, gone.left};
    const auto at = mergeIndex_.find(corner);
    if (at == mergeIndex_.end() || !(at->second == gone)) return;  // a second area at a corner is not indexed
    mergeIndex_.erase(at);
    if (mergeRowsKnown_) {
        if (gone.rows() > kRowIndexedRows) std::erase(tallMerges_, gone);
        else
            for (int r = gone.top; r <= gone.bottom; ++r)
                if (const auto row = mergesByRow_.find(r); row != mergesByRow_.end()) std::erase(row->second, gone);
    }
    // The next area listed at that corner takes its place; the tallest height stays a bound.
    const auto next = std::find_if(merges_.begin(), merges_.end(), [&](const Rect& m) { return m.top == gone.top && m.left == gone.left; });
    if (next == merges_.end()) return;
    mergeIndex_.emplace(corner, *next);
    if (mergeRowsKnown_) indexMergeRows(*next);
}

void Worksheet::knowMergeRows() const {
    if (mergeRowsKnown_) return;
    for (const auto& [corner, m] : mergeIndex_) indexMergeRows(m);
    mergeRowsKnown_ = true;
}

std::vector<std::pair<int, int>> Worksheet::mergedSpans(int row) const {
    std::vector<std::pair<int, int>> spans;
    if (mergeIndex_.empty()) return spans;
    knowMergeRows();
    const auto add = [&](const Rect& m) {
        if (!m.singleCell() && m.top <= row && row <= m.bottom) spans.emplace_back(m.left, m.right);
    };
    if (const auto at = mergesByRow_.find(row); at != mergesByRow_.end())
        for (const Rect& m : at->second) add(m);
    for (const Rect& m : tallMerges_) add(m);
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<int, int>> joined;
    for (const auto& span : spans)
        if (!joined.empty() && span.first <= joined.back().second + 1) joined.back().second = std::max(joined.back().second, span.second);
        else joined.push_back(span);
    return joined;
}

std::optional<Rect> Worksheet::mergeAt(int row, int column) const {
    const Rect* found = firstMergeMeeting({row, column, row, column});
    return found ? std::optional<Rect>(*found) : std::nullopt;
}

void Worksheet::indexMerges() {
    // The index's nodes are taken again for the areas as they now stand: a shift of a sheet of
    // many merged cells rebuilds it without a free and an allocation for each.
    auto spare = std::move(mergeIndex_);
    mergeIndex_.clear();
    mergesByRow_.clear();
    tallMerges_.clear();
    tallestMerge_ = 0;
    // Taken in the order of their top-left cells, each goes in at the end without a search; of two
    // areas at one cell the first listed stays, as one by one.
    std::vector<const Rect*> ordered;
    ordered.reserve(merges_.size());
    for (const Rect& m : merges_) {
        ordered.push_back(&m);
        tallestMerge_ = std::max(tallestMerge_, m.rows());
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Rect* a, const Rect* b) { return std::tie(a->top, a->left) < std::tie(b->top, b->left); });
    for (const Rect* m : ordered) {
        const std::pair<int, int> corner{m->top, m->left};
        if (!mergeIndex_.empty() && !(std::prev(mergeIndex_.end())->first < corner)) continue;
        if (spare.empty()) {
            mergeIndex_.emplace_hint(mergeIndex_.end(), corner, *m);
            continue;
        }
        auto node = spare.extract(spare.begin());
        node.key() = corner;
        node.mapped() = *m;
        mergeIndex_.insert(mergeIndex_.end(), std::move(node));
    }
    mergeRowsKnown_ = false;
}

const Rect* Worksheet::firstMergeMeeting(const Rect& area) const {
    if (mergeIndex_.empty()) return nullptr;
    if (area.rows() <= kRowLookedAreaRows) {
        // Of the areas over the block's few rows, the first by its top-left cell, as the walk
        // below: a pair of rows merged beside dozens of others is not checked against every area
        // starting as far above as the tallest one reaches.
        const Rect* first = nullptr;
        knowMergeRows();
        const auto consider = [&](const Rect& m) {
            if (m.intersects(area) && (!first || std::tie(m.top, m.left) < std::tie(first->top, first->left))) first = &m;
        };
        for (int r = area.top; r <= area.bottom; ++r)
            if (const auto row = mergesByRow_.find(r); row != mergesByRow_.end())
                for (const Rect& m : row->second) consider(m);
        for (const Rect& m : tallMerges_) consider(m);
        return first;
    }
    // An area that meets this one starts at most tallestMerge_ - 1 rows above it.
    const int firstTop = std::max(1, area.top - tallestMerge_ + 1);
    const auto end = mergeIndex_.upper_bound({area.bottom, std::numeric_limits<int>::max()});
    for (auto it = mergeIndex_.lower_bound({firstTop, std::numeric_limits<int>::min()}); it != end; ++it)
        if (it->second.intersects(area)) return &it->second;
    return nullptr;
}

void Worksheet::remapFormulas(const Worksheet& sheet, const std::function<std::optional<Rect>(const Rect&)>& move,
                              std::pair<int, int> rows) {
    const bool elsewhere = this != &sheet;
    for (auto& [key, cell] : cells_) {
        if (cell.formula.isEmpty()) continue;
        // On another sheet a formula that names no sheet cannot point at the moved cells.
        const auto [first, last] = elsewhere && !cell.formula.text().contains(u'!') ? std::pair{kMaxRows + 1, kMaxRows + 1} : rows;
        if (shiftKeepsText(cell.formula, first, last)) continue;
        cell.formula = mapFormulaReferences(cell.formula, [&](const FormulaRef& ref) -> std::optional<Rect> {
            const bool here = ref.sheet.isEmpty() ? this == &sheet : ref.sheet.compare(sheet.Name(), Qt::CaseInsensitive) == 0;
            return here ? move(ref.rect) : std::optional<Rect>(ref.rect);
        });
    }
}

void Worksheet::shift(const Shift& s) {
    // What moves or goes: the cells from the shift's first place on, within its band. A value
    // computed from none of them stays right where it is, its formula's references moved along;
    // a reference that goes, or a block that grows over new cells, reads a cell of them.
    cellsChanged(s.rows ? Rect{s.pos, s.bandFirst, kMaxRows, s.bandLast} : Rect{s.bandFirst, s.pos, s.bandLast, kMaxColumns});
    // The block moves when it lies within the band; one that sticks out stays where it is.
    auto moveRect = [&s](const Rect& r) -> std::optional<Rect> {
        const int across0 = s.rows ? r.left : r.top, across1 = s.rows ? r.right : r.bottom;
        if (across0 < s.bandFirst || across1 > s.bandLast) return r;
        const auto span = s.rows ? moveSpan(r.top, r.bottom, s.pos, s.count) : moveSpan(r.left, r.right, s.pos, s.count);
        if (!span) return std::nullopt;
        Rect moved = r;
        (s.rows ? moved.top : moved.left) = span->first;
        (s.rows ? moved.bottom : moved.right) = span->second;
        return moved;
    };

    // In a shift of rows the rows above it keep their places, in a shift of columns the rows
    // outside its band: only the cells that may move are walked, and they keep their memory.
    cells_.moveRows(s.rows ? s.pos : s.bandFirst, s.rows || s.bandLast >= kMaxRows ? std::numeric_limits<int>::max() : s.bandLast,
                    [&](const std::pair<int, int>& at) -> std::optional<std::pair<int, int>> {
                        const auto r = moveRect({at.first, at.second, at.first, at.second});
                        if (!r) return std::nullopt;
                        return std::pair{r->top, r->left};
                    });

    std::vector<Rect> merges;
    for (const Rect& m : merges_)
        if (const auto r = moveRect(m); r && !r->singleCell()) merges.push_back(*r);
    merges_ = std::move(merges);
    indexMerges();

    if (s.whole()) {
        if (s.rows) {
            moveKeys(rowHeights_, s.pos, s.count);
            moveKeys(rowStyles_, s.pos, s.count);
            if (pageSetup_.printTitleRows) {
                const auto span = moveSpan(pageSetup_.printTitleRows->first, pageSetup_.printTitleRows->second, s.pos, s.count);
                pageSetup_.printTitleRows = span;
            }
            if (pageSetup_.closingRows)
                pageSetup_.closingRows = moveSpan(pageSetup_.closingRows->first, pageSetup_.closingRows->second, s.pos, s.count);
            if (pageSetup_.headingRows)
                pageSetup_.headingRows = moveSpan(pageSetup_.headingRows->first, pageSetup_.headingRows->second, s.pos, s.count);
            if (pageSetup_.tableFirst) {
                const auto span = moveSpan(*pageSetup_.tableFirst, *pageSetup_.tableFirst, s.pos, s.count);
                pageSetup_.tableFirst = span ? std::optional<int>(span->first) : std::nullopt;
            }
            std::vector<int> breaks;
            for (const int row : pageSetup_.rowBreaks)
                if (const auto span = moveSpan(row, row, s.pos, s.count); span && span->first > 1) breaks.push_back(span->first);
            pageSetup_.rowBreaks = std::move(breaks);
            std::vector<std::pair<int, int>> blocks;
            for (const auto& [first, last] : pageSetup_.rowBlocks)
                if (const auto span = moveSpan(first, last, s.pos, s.count)) blocks.push_back(*span);
            pageSetup_.rowBlocks = std::move(blocks);
        } else {
            moveKeys(columnWidths_, s.pos, s.count);
            moveKeys(columnStyles_, s.pos, s.count);
            moveColumnPageSetup(pageSetup_, s.pos, s.count);
        }
    }
    if (pageSetup_.printArea) pageSetup_.printArea = moveRect(*pageSetup_.printArea);
    if (const auto sel = moveRect(selection_)) selection_ = *sel;

    // The rows a reference must name to move: from the shift's first row on, or those whose
    // columns move.
    const std::pair<int, int> rows = s.rows ? std::pair{s.pos, std::numeric_limits<int>::max() - 1} : std::pair{s.bandFirst, s.bandLast};
    if (book_) {
        for (int i = 0; i < book_->sheetCount(); ++i) book_->sheet(i)->remapFormulas(*this, moveRect, rows);
    } else {
        remapFormulas(*this, moveRect, rows);
    }
}

void Worksheet::copyFormatIntoInserted(const Shift& s) {
    // New cells take the format of the row above (or the column to the left), as inserted
    // rows do in the spreadsheet; merges and values are not copied.
    if (s.pos <= 1) return;
    const int from = s.pos - 1;
    if (s.whole()) {
        auto& heights = s.rows ? rowHeights_ : columnWidths_;
        auto& styles = s.rows ? rowStyles_ : columnStyles_;
        for (int i = s.pos; i < s.pos + s.count; ++i) {
            if (const auto h = heights.find(from); h != heights.end()) heights[i] = h->second;
            if (const auto st = styles.find(from); st != styles.end()) styles[i] = st->second;
        }
    }
    std::vector<std::pair<int, SharedStyle>> source;
    for (const auto& [key, cell] : cells_) {
        const int along = s.rows ? key.first : key.second, across = s.rows ? key.second : key.first;
        if (along == from && across >= s.bandFirst && across <= s.bandLast && !(cell.style == Style{}))
            source.emplace_back(across, cell.style);
    }
    for (int i = s.pos; i < s.pos + s.count; ++i)
        for (const auto& [across, style] : source) (s.rows ? cellForWrite(i, across) : cellForWrite(across, i)).style = style;
}

void Worksheet::insertRows(int row, int count) { insertCells({row, 1, row + count - 1, kMaxColumns}, true); }
void Worksheet::insertColumns(int column, int count) { insertCells({1, column, kMaxRows, column + count - 1}, false); }
void Worksheet::deleteRows(int row, int count) { deleteCells({row, 1, row + count - 1, kMaxColumns}, true); }
void Worksheet::deleteColumns(int column, int count) { deleteCells({1, column, kMaxRows, column + count - 1}, false); }

void Worksheet::insertCells(const Rect& area, bool shiftDown) {
    const Shift s = shiftDown ? Shift{true, area.top, area.rows(), area.left, area.right}
                              : Shift{false, area.left, area.columns(), area.top, area.bottom};
    shift(s);
    copyFormatIntoInserted(s);
}

void Worksheet::deleteCells(const Rect& area, bool shiftUp) {
    shift(shiftUp ? Shift{true, area.top, -area.rows(), area.left, area.right}
                  : Shift{false, area.left, -area.columns(), area.top, area.bottom});
}

void Worksheet::eraseCells(const Rect& area) {
    cellsChanged(area);
    for (auto it = cells_.lower_bound({area.top, area.left}); it != cells_.end() && it->first.first <= area.bottom;) {
        const auto [row, column] = it->first;
        if (column < area.left) it = cells_.lower_bound({row, area.left});
        else if (column > area.right) it = cells_.lower_bound({row + 1, area.left});
        else it = cells_.erase(it);
    }
}

CopiedBlock Worksheet::copy(const Rect& area) const {
    CopiedBlock block;
    block.source = area;
    block.wholeRows = area.left == 1 && area.right == kMaxColumns;
    block.wholeColumns = area.top == 1 && area.bottom == kMaxRows;
    std::size_t count = 0;  // counted first: the list is made once, not grown copy by copy
    forEachCell(area, [&](int, int, const Cell&) { ++count; });
    block.cells.reserve(count);
    forEachCell(area, [&](int row, int column, const Cell& cell) {
        block.cells.emplace_back(std::make_pair(row - area.top, column - area.left), cell);
    });
    for (const Rect& m : merges_)
        if (area.containsRect(m))
            block.merges.push_back({m.top - area.top, m.left - area.left, m.bottom - area.top, m.right - area.left});
    if (block.wholeRows)
        for (const auto& [row, h] : rowHeights_)
            if (row >= area.top && row <= area.bottom) block.rowHeights[row - area.top] = h;
    if (block.wholeColumns)
        for (const auto& [column, w] : columnWidths_)
            if (column >= area.left && column <= area.right) block.columnWidths[column - area.left] = w;
    return block;
}

void Worksheet::paste(const CopiedBlock& block, int row, int column) {
    if (block.wholeRows) column = 1;
    if (block.wholeColumns) row = 1;
    const int dr = row - block.source.top, dc = column - block.source.left;
    const Rect target{row, column, std::min(kMaxRows, row + block.source.rows() - 1),
                      std::min(kMaxColumns, column + block.source.columns() - 1)};
    eraseCells(target);  // tells the book's formula values of the whole target
    unmerge(target);
    auto hint = cells_.lower_bound({row, column});
    for (const auto& [offset, source] : block.cells) {
        Cell c = source;
        if (!c.formula.isEmpty())  // relative references move with the paste, as the spreadsheet does
            c.formula = mapFormulaReferences(c.formula, [&](const FormulaRef& ref) -> std::optional<Rect> {
                Rect r = ref.rect;
                if (!ref.absolute[0]) r.top += dr;
                if (!ref.absolute[1]) r.left += dc;
                if (!ref.absolute[2]) r.bottom += dr;
                if (!ref.absolute[3]) r.right += dc;
                if (r.top < 1 || r.left < 1 || r.bottom > kMaxRows || r.right > kMaxColumns) return std::nullopt;
                return r;
            });
        // The block's cells come in order: each lands just after the one before, found without a search.
        hint = cells_.insert_or_assign(hint, std::make_pair(row + offset.first, column + offset.second), std::move(c));
        ++hint;
    }
    for (const Rect& m : block.merges) addMerge({m.top + row, m.left + column, m.bottom + row, m.right + column});
    for (const auto& [offset, h] : block.rowHeights) rowHeights_[row + offset] = h;
    for (const auto& [offset, w] : block.columnWidths) columnWidths_[column + offset] = w;
}

}  // namespace excel
