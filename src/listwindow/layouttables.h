#pragma once
// The table of list layouts: for each kind its master and detail columns and its sort columns.

#include "listwindow/layout.h"

#include <span>

namespace listwindow {

struct KindLayout {
    int kind;
    std::span<const ColumnSpec> master;
    std::span<const ColumnSpec> detail;  // empty: the kind has no detail list
    int masterColumnNo;
    int detailColumnNo;
    bool singleSelection = false;
};

std::span<const KindLayout> KindLayouts();
const KindLayout* FindKindLayout(int kind);

}  // namespace listwindow
