#pragma once
// What the list printout knows of each kind of list: the printed title, the number of data
// columns, whether the first sheet column numbers the rows, and the kind word of reference books
// and document journals; with the rule that turns a list cell's text into a sheet cell and the
// rule that reads the stored column choice.

#include <QString>

#include <optional>
#include <vector>

namespace printouts {

struct ListPrintKind {
    int kind;
    const char* title;
    int columns;
    bool numbered;
};

// The row of a kind that prints to a workbook; none for the other kinds.
std::optional<ListPrintKind> listPrintKind(int kind);

// The document journals (day menus, expenses, receipts, write-offs, orders).
bool isDocumentJournal(int kind);

// The four forms of the kind word.
enum class KindWordUse { FileName, Question, Message, Progress };
QString kindWord(int kind, KindWordUse use);

// "<Kind word><title> (шаблон)".
QString templateName(int kind);

// A sheet cell made from a list cell's text: empty, a number, or a text kept as text (never a
// number or a date, whatever it looks like).
struct PrintCell {
    enum Kind { Empty, Number, Text } kind = Empty;
    double number = 0;
    QString text;
    bool operator==(const PrintCell&) const = default;
};

// A text that reads as a number in the Russian format is that number; any other text is kept as
// text, each line break a blank. With keepLeadingZero (the energy distribution, the fryer fat
// use) a number written with a leading "0" keeps its text form.
PrintCell printCell(const QString& s, bool keepLeadingZero = false);

// The stored column choice for a list whose captions' upper index is upper: trimmed, filled up
// with "1" and cut to upper - 1 characters; true for each data column printed.
std::vector<bool> printedColumns(const QString& stored, int upper);

}  // namespace printouts
