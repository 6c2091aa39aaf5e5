#pragma once
// The lines of an open document as a row model: one row per line with the texts of its columns,
// its amount as a number, and its key. The window draws the model; the totals add the amounts.

#include "documents/state.h"
#include "platform/dao/dao.h"

#include <optional>

namespace documents {

struct LineRow {
    QStringList cells;              // one text per column; column 0 is always empty
    std::optional<double> amount;   // the line's amount as shown (rounded), none when it is empty
    long long id = 0;               // the line's key, from the last column
};

struct LineModel {
    std::vector<LineRow> rows;
};

// Loads the lines of the document. A document never stored has no lines. A day menu reads its
// grouping anew (the state's DayMenuTypeStatus) and costs its dishes by the chosen price mode;
// a dish whose costing fails shows one message for the whole load and an empty cost.
LineModel LoadLines(dao::Database& db, DocumentState& state);

// The text of a day-menu dish's output: the three outputs joined by "/" when a third is set, the
// first two joined by " / " when only a second is, the first alone, or empty when it is 0.
QString outputText(const QVariant& output1, const QVariant& output2, const QVariant& output3);

}  // namespace documents
