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
    // The same place, to change the cell there.
    iterator unconst(const_iterator at) { return {this, at.row_, at.at_}; }

    // The cell at the place, made from `cell` when there is none (the hint is not needed).
    iterator emplace_hint(const_iterator, const key_type& key, V&& cell) { return place(key, std::move(cell), false); }
    // The cell at the place given `cell`, made when there is none.
    iterator insert_or_assign(const_iterator, const key_type& key, V&& cell) { return place(key, std::move(cell), true); }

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
        if (from >= to) return;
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
    std::size_t rowAtOrAfter(int row) const {
        // A printout asks for the cells of one row after another: the row last found comes first.
        if (lastRow_ < rows_.size() && rows_[lastRow_].row == row) return lastRow_;
        const auto it = std::lower_bound(rows_.begin(), rows_.end(), row, [](const Row& r, int n) { return r.row < n; });
        lastRow_ = std::size_t(it - rows_.begin());
        return lastRow_;
    }
    static std::size_t columnAtOrAfter(const Row& row, int column) {
        const auto& cells = row.cells;
        // Cells are mostly added at a row's end.
        if (cells.empty() || cells.back().column < column) return cells.size();
        const auto it = std::lower_bound(cells.begin(), cells.end(), column, [](const Slot& s, int c) { return s.column < c; });
        return std::size_t(it - cells.begin());
    }
    iterator place(const key_type& key, V&& cell, bool assign) {
        std::size_t r = rowAtOrAfter(key.first);
        if (r == rows_.size() || rows_[r].row != key.first) {
            rows_.insert(rows_.begin() + std::ptrdiff_t(r), Row{key.first, {}});
            lastRow_ = r;
        }
        Row& row = rows_[r];
        const std::size_t at = columnAtOrAfter(row, key.second);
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
