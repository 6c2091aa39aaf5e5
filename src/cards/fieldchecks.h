#pragma once
// The checks of typed values that the card editor and the product editor share: a required list
// or text, the form of a number, and the messages that report them.

#include "cards/fieldtables.h"
#include "platform/dao/dao.h"

#include <QString>
#include <QVariant>

#include <map>
#include <optional>

namespace cards {

// The first field that refuses a save: its table (0 main, 1 composition, 2 losses, 3 the gram
// basis), its index and the message.
struct FieldFailure {
    int table = 0;
    int index = 0;
    QString message;
};

// A required field's check without the uniqueness test: a list needs a chosen entry (value
// null when none), a text must not be blank, a whole number must be whole and not negative, a
// decimal must read as a number not below 0 ("0" put in front refuses a leading sign).
std::optional<QString> requiredFieldMessage(const FieldSpec& f, const QVariant& value);
// Any number field, required or not, must hold a number or nothing.
std::optional<QString> numberFormMessage(const FieldSpec& f, const QString& text);

// A number box's value: its number, Null when it is blank.
QVariant numberValue(const QString& text);

// The row a save writes: a new row of table when id is 0 or adding is set, else the stored row
// of id opened for changing (a missing one fails the save).
dao::RecordsetPtr openRowForSave(dao::Database& db, const QString& table, qint64 id, bool adding);

// The id of the first vitamin of each short name, letter case aside.
std::map<QString, qint64> vitaminIds(dao::Database& db);

QString malformedValueMessage(const QString& text, const QString& caption);
QString repeatedValueText(const QString& value, const QString& caption);
QString saveErrorMessage(int number, const QString& description);

}  // namespace cards
