#pragma once
// The vitamin columns of lists and fields of editors: one "/"-separated entry per vitamin in
// each string of a VitaminColumns value, which callers join to their own layouts.

#include <QStringList>

namespace shell {

// The strings of one layout. A list's layout fills Captions, AttrA (width divisor), Widths,
// Kinds, Fields and AttrB (sorts as a number); an editor's fills Captions, AttrA (width factor),
// Kinds, Fields, Limits, Required, AttrC (locked) and NumTypes. The others stay empty.
struct VitaminColumns {
    QString Captions;
    QString AttrA;
    QString Widths;
    QString Kinds;
    QString Fields;
    QString AttrB;
    QString Limits;
    QString Required;
    QString AttrC;
    QString NumTypes;
};

// forEditor: the eight strings of an editor's field layout, else the six of a list's column
// layout; wide: list columns at least 500 twips wide instead of 200; allVitamins: every
// vitamin, else only those that take part in the calculations. The vitamins come in id order,
// the same in every string.
VitaminColumns AddVitaminColumns(bool forEditor, bool wide, bool allVitamins);

// The short names of the vitamins, in id order: every vitamin, or only those that take part in
// the calculations. Layouts that build their columns one element at a time take them from here.
QStringList VitaminShortNames(bool allVitamins);

}  // namespace shell
