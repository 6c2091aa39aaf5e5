#pragma once
// The workbooks a printout saved in the program's "Документы" folder, and what their cells say.

#include <QString>
#include <QStringList>

namespace test {

// The full paths of the workbooks (.xlsx) in "Документы", by name.
QStringList savedWorkbooks();

// The texts of the cells of the workbook's first sheet (or of every sheet), joined by '|'; empty
// when the file cannot be read.
QString workbookText(const QString& path, bool everySheet = false);

// Removes the saved workbooks, so that a test's next printout is the only one.
void removeSavedWorkbooks();

}  // namespace test
