#pragma once

// A sheet's cells by row and column, kept as rows in order, each row's cells in order of their
// columns. A printout walks its sheet a few dozen times and makes thousands of cells on the way:
// stepping through two arrays reads memory in order, where a tree of the same cells is a chase of
// pointers over the whole sheet's memory at every step. Each cell stays where it was made (drawn
// from a pool) for as long as it is in the table: a reference to it outlives the cells made or
// taken out around it. An iterator is a place (row, cell of the row): it stays valid until a
// cell is made or taken out.

#include "platform/excel/blockpool.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace excel {

template <typename V>
class CellTable {
public:
    using key_type = std::pair<int, int>;  // row, column
    // A cell and its place, as a map's element: first the place, then the cell.
    struct value_type {
        key_type first;
        V second;
    };

private:
    using Entry = value_type;
    // A cell of a row: its column kept beside it, for a search along the row to read one array.
    struct Slot {
        int column;
        Entry* entry;
    };
    struct Row {
        int row;
        std::vector<Slot> cells;  // by column
    };

public:
    template <bool Const>
    class Iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = CellTable::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Const, const value_type*, value_type*>;
        using reference = std::conditional_t<Const, const value_type&, value_type&>;
        using Table = std::conditional_t<Const, const CellTable, CellTable>;

        Iterator() = default;
        Iterator(Table* table, std::size_t row, std::size_t at) : table_(table), row_(row), at_(at) {}
        template <bool C = Const, typename = std::enable_if_t<C>>
        Iterator(const Iterator<false>& other) : table_(other.table_), row_(other.row_), at_(other.at_) {}  // NOLINT

        reference operator*() const { return *table_->rows_[row_].cells[at_].entry; }
        pointer operator->() const { return table_->rows_[row_].cells[at_].entry; }
        Iterator& operator++() {
            if (++at_ == table_->rows_[row_].cells.size()) {
                ++row_;
                at_ = 0;
            }
            return *this;
        }
        Iterator operator++(int) {
            Iterator was = *this;
            ++*this;
            return was;
        }
        Iterator& operator--() {
            if (at_ == 0) at_ = table_->rows_[--row_].cells.size();
            --at_;
            return *this;
        }
        Iterator operator--(int) {
            Iterator was = *this;
            --*this;
            return was;
        }
        template <bool C>
        bool operator==(const Iterator<C>& other) const {
            return row_ == other.row_ && at_ == other.at_;
        }

    private:
        friend class CellTable;
        template <bool>
        friend class Iterator;
        Table* table_ = nullptr;
        std::size_t row_ = 0, at_ = 0;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    explicit CellTable(std::shared_ptr<BlockPool> pool) : pool_(std::move(pool)) {}
    // A copy draws on a pool of its own, so that it may outlive its source.
    CellTable(const CellTable& other) : pool_(std::make_shared<BlockPool>()) {
        rows_.reserve(other.rows_.size());
        for (const Row& source : other.rows_) {
            Row& row = rows_.emplace_back(Row{source.row, {}});
            row.cells.reserve(source.cells.size());
            for (const Slot& c : source.cells) row.cells.push_back({c.column, make(c.entry->first, V(c.entry->second))});
        }
    }
    CellTable& operator=(const CellTable&) = delete;
    ~CellTable() { clear(); }

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    iterator begin() { return {this, 0, 0}; }
    iterator end() { return {this, rows_.size(), 0}; }
    const_iterator begin() const { return {this, 0, 0}; }
    const_iterator end() const { return {this, rows_.size(), 0}; }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }

    // The first cell at or after the place, in the order of rows, then columns.
    iterator lower_bound(const key_type& key) { return unconst(std::as_const(*this).lower_bound(key)); }
    const_iterator lower_bound(const key_type& key) const {
        const std::size_t r = rowAtOrAfter(key.first);
        if (r == rows_.size() || rows_[r].row != key.first) return {this, r, 0};
        const std::size_t at = columnAtOrAfter(rows_[r], key.second);
        return at == rows_[r].cells.size() ? const_iterator{this, r + 1, 0} : const_iterator{this, r, at};
    }
    iterator find(const key_type& key) { return unconst(std::as_const(*this).find(key)); }
    const_iterator find(const key_type& key) const {
        const const_iterator it = lower_bound(key);
        return it != end() && it->first == key ? it : end();
    }
    std::size_t count(const key_type& key) const { return find(key) == end() ? 0 : 1; }

    // The cell at the place, made from `cell` when there is none; the hint, the first cell after
    // the place, spares the searches when it is right.
    iterator emplace_hint(const_iterator hint, const key_type& key, V&& cell) { return place(hint, key, std::move(cell), false); }
    // The cell at the place given `cell`, made when there is none.
    iterator insert_or_assign(const_iterator hint, const key_type& key, V&& cell) { return place(hint, key, std::move(cell), true); }

    // Calls f(column, cell) for every column first..last of the row, in order, a missing cell made
    // first as fresh(column) gives it: the row's cells are laid out anew once, not moved along for
    // each cell made among them.
    template <typename Fresh, typename F>
    void forEachMade(int row, int first, int last, Fresh fresh, F f) {
        const std::size_t r = rowMade(row);
        std::vector<Slot>& cells = rows_[r].cells;
        const std::size_t begin = columnAtOrAfter(rows_[r], first), end = columnAtOrAfter(rows_[r], last + 1);
        if (end - begin != std::size_t(last - first + 1)) {
            std::vector<Slot> span;
            span.reserve(std::size_t(last - first + 1));
            std::size_t at = begin;
            for (int column = first; column <= last; ++column) {
                if (at < end && cells[at].column == column) span.push_back(cells[at++]);
                else span.push_back({column, make(std::pair{row, column}, fresh(column))});
            }
            cells.erase(cells.begin() + std::ptrdiff_t(begin), cells.begin() + std::ptrdiff_t(end));
            cells.insert(cells.begin() + std::ptrdiff_t(begin), span.begin(), span.end());
        }
        for (std::size_t at = begin; at < begin + std::size_t(last - first + 1); ++at) f(cells[at].column, cells[at].entry->second);
    }

    // Takes out the cell; the place of the one after it.
    iterator erase(const_iterator at) {
        Row& row = rows_[at.row_];
        drop(row.cells[at.at_].entry);
        row.cells.erase(row.cells.begin() + std::ptrdiff_t(at.at_));
        if (row.cells.empty()) {
            rows_.erase(rows_.begin() + std::ptrdiff_t(at.row_));
            return {this, at.row_, 0};
        }
        return at.at_ == row.cells.size() ? iterator{this, at.row_ + 1, 0} : iterator{this, at.row_, at.at_};
    }

    void clear() {
        for (Row& row : rows_)
            for (const Slot& c : row.cells) drop(c.entry);
        rows_.clear();
        size_ = 0;
    }

    // Moves the cells of rows first..last to the places move(place) gives them, taking out those
    // it gives none. The new places lie within those rows or, when the rows reach the last one,
    // below them, and no two cells are given one place (a later one would go).
    template <typename Move>
    void moveRows(int first, int last, Move move) {
        const std::size_t from = rowAtOrAfter(first);
        const std::size_t to = last == std::numeric_limits<int>::max() ? rows_.size() : rowAtOrAfter(last + 1);
        if (from >= to || moveInPlace(from, to, move)) return;
        std::vector<Entry*> moved;
        for (std::size_t r = from; r < to; ++r)
            for (const Slot& c : rows_[r].cells) {
                Entry* e = c.entry;
                if (const std::optional<key_type> place = move(e->first)) {
                    e->first = *place;
                    moved.push_back(e);
                } else {
                    drop(e);
                }
            }
        rows_.erase(rows_.begin() + std::ptrdiff_t(from), rows_.begin() + std::ptrdiff_t(to));
        // A shift of columns keeps each row's order: the cells are sorted only when rows moved.
        const auto before = [](const Entry* a, const Entry* b) { return a->first < b->first; };
        if (!std::is_sorted(moved.begin(), moved.end(), before)) std::stable_sort(moved.begin(), moved.end(), before);
        std::vector<Row> made;
        for (Entry* e : moved) {
            if (made.empty() || made.back().row != e->first.first) made.push_back(Row{e->first.first, {}});
            std::vector<Slot>& cells = made.back().cells;
            if (!cells.empty() && cells.back().column == e->first.second) drop(e);  // the place is taken
            else cells.push_back({e->first.second, e});
        }
        rows_.insert(rows_.begin() + std::ptrdiff_t(from), std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
    }

private:
    // The same place, to change the cell there.
    iterator unconst(const_iterator at) { return {this, at.row_, at.at_}; }

    // moveRows where each row's cells stay together, the rows in their order (a shift of columns
    // or of whole rows): the cells are given their places where they stand. False, with nothing
    // changed, where the move parts a row or turns the order of rows.
    template <typename Move>
    bool moveInPlace(std::size_t from, std::size_t to, Move& move) {
        std::vector<int> target(to - from, 0);  // each row's new row, 0 when all its cells go
        int previous = from > 0 ? rows_[from - 1].row : std::numeric_limits<int>::min();
        for (std::size_t r = from; r < to; ++r) {
            int& row = target[r - from];
            for (const Slot& c : rows_[r].cells)
                if (const std::optional<key_type> place = move(c.entry->first)) {
                    if (row != 0 && row != place->first) return false;
                    row = place->first;
                }
            if (row == 0) continue;
            if (row <= previous) return false;
            previous = row;
        }
        if (to < rows_.size() && rows_[to].row <= previous) return false;
        for (std::size_t r = from; r < to; ++r) {
            Row& row = rows_[r];
            std::size_t kept = 0;
            for (const Slot& c : row.cells) {
                if (const std::optional<key_type> place = move(c.entry->first)) {
                    c.entry->first = *place;
                    row.cells[kept++] = {place->second, c.entry};
                } else {
                    drop(c.entry);
                }
            }
            row.cells.resize(kept);
            row.row = target[r - from];
            const auto byColumn = [](const Slot& a, const Slot& b) { return a.column < b.column; };
            if (!std::is_sorted(row.cells.begin(), row.cells.end(), byColumn)) std::stable_sort(row.cells.begin(), row.cells.end(), byColumn);
            // Two cells given one place: the later one goes.
            for (std::size_t at = 1; at < row.cells.size();)
                if (row.cells[at].column == row.cells[at - 1].column) {
                    drop(row.cells[at].entry);
                    row.cells.erase(row.cells.begin() + std::ptrdiff_t(at));
                } else {
                    ++at;
                }
        }
        rows_.erase(std::remove_if(rows_.begin() + std::ptrdiff_t(from), rows_.begin() + std::ptrdiff_t(to),
                                   [](const Row& row) { return row.cells.empty(); }),
                    rows_.begin() + std::ptrdiff_t(to));
        return true;
    }

    std::size_t rowAtOrAfter(int row) const {
        // A printout asks for the cells of one row after another: the row last found comes first.
        if (lastRow_ < rows_.size() && rows_[lastRow_].row == row) return lastRow_;
        const auto it = std::lower_bound(rows_.begin(), rows_.end(), row, [](const Row& r, int n) { return r.row < n; });
        lastRow_ = std::size_t(it - rows_.begin());
        return lastRow_;
    }
    // The row's place, the row made (empty) where there is none.
    std::size_t rowMade(int row) {
        const std::size_t r = rowAtOrAfter(row);
        if (r == rows_.size() || rows_[r].row != row) {
            rows_.insert(rows_.begin() + std::ptrdiff_t(r), Row{row, {}});
            lastRow_ = r;
        }
        return r;
    }
    static std::size_t columnAtOrAfter(const Row& row, int column) {
        const auto& cells = row.cells;
        // Cells are mostly added at a row's end.
        if (cells.empty() || cells.back().column < column) return cells.size();
        const auto it = std::lower_bound(cells.begin(), cells.end(), column, [](const Slot& s, int c) { return s.column < c; });
        return std::size_t(it - cells.begin());
    }
    // Where the hint says the place is: its row and the cell before which it goes, or none.
    std::optional<std::pair<std::size_t, std::size_t>> hinted(const_iterator hint, const key_type& key) const {
        std::size_t r = hint.row_, at = hint.at_;
        if (at == 0 && r > 0 && rows_[r - 1].row == key.first) at = rows_[--r].cells.size();  // after a row's last cell
        if (r >= rows_.size() || rows_[r].row != key.first) return std::nullopt;
        const std::vector<Slot>& cells = rows_[r].cells;
        if (at > cells.size() || (at > 0 && cells[at - 1].column >= key.second) || (at < cells.size() && cells[at].column < key.second)) return std::nullopt;
        return std::pair{r, at};
    }
    iterator place(const_iterator hint, const key_type& key, V&& cell, bool assign) {
        const auto known = hint.table_ == this && hint.row_ <= rows_.size() ? hinted(hint, key) : std::nullopt;
        const std::size_t r = known ? known->first : rowMade(key.first);
        Row& row = rows_[r];
        const std::size_t at = known ? known->second : columnAtOrAfter(row, key.second);
        if (at < row.cells.size() && row.cells[at].column == key.second) {
            if (assign) row.cells[at].entry->second = std::move(cell);
            return {this, r, at};
        }
        row.cells.insert(row.cells.begin() + std::ptrdiff_t(at), Slot{key.second, make(key, std::move(cell))});
        return {this, r, at};
    }
    Entry* make(const key_type& key, V&& cell) {
        PoolAllocator<Entry> alloc(*pool_);
        Entry* e = alloc.allocate(1);
        ::new (static_cast<void*>(e)) Entry{key, std::move(cell)};
        ++size_;
        return e;
    }
    void drop(Entry* e) noexcept {
        e->~Entry();
        PoolAllocator<Entry>(*pool_).deallocate(e, 1);
        --size_;
    }

    std::shared_ptr<BlockPool> pool_;
    std::vector<Row> rows_;
    std::size_t size_ = 0;
    mutable std::size_t lastRow_ = 0;
};

}  // namespace excel
