#pragma once
// What the upgrade steps and the field type conversions share: their
// messages, the failure that ends an open, and the copy of one column into another.

#include "platform/dao/dao.h"

#include <functional>

namespace database::upgrade {

// An open that must stop: its one message has been shown.
struct Failed {};

// While a copy chosen for a restore is checked, the open's messages speak of that copy: they name
// it and say that the database in use is unchanged. One at a time, for the length of the check.
class CheckingCopy {
public:
    explicit CheckingCopy(const QString& shown);
    ~CheckingCopy();
    CheckingCopy(const CheckingCopy&) = delete;
    CheckingCopy& operator=(const CheckingCopy&) = delete;
};
// The copy being checked as the user chose it; empty while the database itself is opened.
QString copyBeingChecked();

// The reason an open ends: for the database itself followed by the words that work with it
// cannot go on; for a copy being checked the reason alone, as the database in use stays.
QString endOfWorkText(const QString& reason);
// The message of a failed open: the text as it is, or for a copy being checked the text within
// the words that name the copy, advise another one and say that the database in use is unchanged.
QString openMessageText(const QString& text);
// Shows openMessageText(text) in a box of the given buttons and icon.
void showOpenMessage(const QString& text, int style);

// Shows the critical box and ends the open.
[[noreturn]] void failMissingTable(const QString& table);
// cause: the engine's error, when one made the update fail. A full disk, a file that may not
// be written or a damaged file is told as such, not as a fault of the table's structure.
[[noreturn]] void failStructureUpdate(const QString& table, const dao::DaoError* cause = nullptr);

// The table of the file whose name in capitals equals name (given in capitals); "" when none.
QString findTable(dao::Database& db, const QString& name);

// Writes into column `to` of every row of table the value of column `from`, changed by
// `transform` (identity when empty) and converted for the field `to` as on assignment. A value
// that cannot be converted is not written, as Jet's plain Execute leaves such a field Null. Rows
// are visited in the table's stored order. Errors of reading or writing a row pass to the caller.
void copyColumn(dao::Database& db, const QString& table, const QString& from, const dao::FieldDef& to,
                const std::function<QVariant(const QVariant&)>& transform = {});

}  // namespace database::upgrade
