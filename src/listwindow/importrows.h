#pragma once
// The check and the write of imported rows, over the database, without the dialog. A row is
// judged column by column: an empty required cell, a name not found in its reference book, a
// value its field cannot take, or a unique value already stored rejects it. Repeats are compared
// as the database compares text: trimmed, without regard to case.
//
// The norms list keeps a row whose names are not found, with 0 in their fields.

#include "listwindow/importlayout.h"

#include <QStringList>

#include <vector>

namespace dao {
class Database;
}

namespace listwindow {

// The check pass: for each row whether it stays, after the rows the rules reject and the later
// of repeated rows are taken out. Writes nothing.
std::vector<bool> CheckImportRows(dao::Database& db, const ImportLayout& layout, const std::vector<QStringList>& rows);

// The import pass: appends every accepted row to the list's table in one transaction (stock rows
// as opening batches of the store) and returns the number written. A row the database refuses
// throws dao::DaoError, and then nothing is written.
int WriteImportRows(dao::Database& db, const ImportLayout& layout, const std::vector<QStringList>& rows,
                    long long storageId);

// Whether a cell of a yes/no column says yes: "да", "true" in any case, or "1".
bool ImportYes(const QString& text);

// The texts of the passes.
inline constexpr const char* kImportingText = "Идет импорт данных.";
inline constexpr const char* kCheckingText = "Идет проверка данных.";
inline constexpr const char* kImportDoneText = "Импорт завершен.";
inline constexpr const char* kCheckDoneText = "Проверка завершена.";

}  // namespace listwindow
