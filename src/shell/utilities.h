#pragma once
// Small helpers that many parts of the program share.

#include <QString>
#include <QVariant>

namespace shell {

// Puts a blank in place of each character that file and sheet names do not allow
// (* | \ : " < > ? /); the length stays. Changes text and returns it.
QString CleanText(QString& text);

// "Петров И.С.": the surname as stored, a blank, the initials each with a point. A Null surname
// gives an empty text, a Null given name the surname and a blank, a Null patronymic one initial.
QString NameWithInitials(const QVariant& surname, const QVariant& given, const QVariant& patronymic);

// The highest index of an array, -1 when it holds no elements.
template <typename Container>
long long ArrayUpper(const Container& array) {
    return static_cast<long long>(array.size()) - 1;
}
// The same for an array held in a variant; -1 when the variant holds no list.
long long ArrayUpper(const QVariant& array);

// Rounds a quantity to digits decimals (a number, or a text holding one; anything else is 0):
// with 0 up to the next whole number away from the cut fraction; otherwise to the nearest, halves
// to even, taking up to five further decimals while the result would be 0. Negative digits give 0.
double RoundUp(double value, const QVariant& digits);

// The height in points of a spreadsheet row whose cell wraps text, at least minimum.
double WrapRowHeight(const QString& text, double minimum);

// Brings forward the dishes list window, if open, and reloads it.
void ActivateDishesWindow();
// Brings forward the first list window opened, if any, and reloads it.
void ActivateListWindow();

// Does nothing.
void NoOperation();

}  // namespace shell
