#pragma once
// The vitamin columns of lists and fields of editors: one "/"-separated entry per vitamin in
// each of the shared strings VitaminCol… (state.h), which callers join to their own layouts.

#include <QStringList>

namespace shell {

// forEditor: the eight strings of an editor's field layout, else the six of a list's column
// layout; wide: list columns at least 500 twips wide instead of 200; allVitamins: every
// vitamin, else only those that take part in the calculations. Each call rebuilds only the
// strings of its mode. The vitamins come in id order, the same in every string.
void AddVitaminColumns(bool forEditor, bool wide, bool allVitamins);

// The short names of the vitamins, in id order: every vitamin, or only those that take part in
// the calculations. Layouts that build their columns one element at a time take them from here.
QStringList VitaminShortNames(bool allVitamins);

}  // namespace shell
