/*
 * Tests typed values against their layout entry and turns failures into messages, where an empty
 * optional means the value passed. The checks belong before numberValue, which turns unreadable
 * text into Null without reporting it. openRowForSave and vitaminIds serve the writing that
 * follows: one hands back a recordset ready for values, the other a lookup by short name.
 */
#include "cards/fieldchecks.h"

#include "recordeditor/numberentry.h"

#include <cmath>

namespace cards {

using namespace recordeditor;

namespace {

QString quoted(const QString& s) { return QStringLiteral("\"") + s + QStringLiteral("\""); }

// A whole number of at least 0: a shelf life is stored whole and dates the sell-by forward.
bool wholeNonNegative(const QString& t) {
    const std::optional<double> v = wholeTextNumber(t);
    return v && *v >= 0 && std::floor(*v) == *v;
}

bool decimalNonNegative(const QString& t) {
    // The zero leaves a plain number's value alone, "5" becoming "05", but turns "-5" into "0-5",
    // which does not read as a number.
    const std::optional<double> v = wholeTextNumber(QStringLiteral("0") + t);
    return v && *v >= 0;
}

}  // namespace

std::optional<QString> requiredFieldMessage(const FieldSpec& f, const QVariant& value) {
    // Optional fields leave here, so their number form is left to numberFormMessage.
    if (f.required <= 0) return std::nullopt;
    if (f.kind == KindCombo) {
        if (value.isNull())
            return QStringLiteral("Необходимо обязательно выбрать строку в списке ") + quoted(f.caption) + QStringLiteral(".");
        return std::nullopt;
    }
    if (f.kind != KindText && f.kind != KindMemo) return std::nullopt;
    const QString t = value.toString().trimmed();
    if (t.isEmpty()) return QStringLiteral("Необходимо обязательно заполнить поле ") + quoted(f.caption) + QStringLiteral(".");
    if (f.numType == WholeNumber && !wholeNonNegative(t)) return malformedValueMessage(t, f.caption);
    if (f.numType == DecimalNumber && !decimalNonNegative(t)) return malformedValueMessage(t, f.caption);
    return std::nullopt;
}

std::optional<QString> numberFormMessage(const FieldSpec& f, const QString& text) {
    if (f.kind != KindText || f.numType == PlainText) return std::nullopt;
    const QString t = text.trimmed();
    if (t.isEmpty() || wholeTextNumber(t)) return std::nullopt;
    return malformedValueMessage(t, f.caption);
}

QVariant numberValue(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return QVariant();
    const std::optional<double> v = wholeTextNumber(t);
    // Null stands for both blank and unreadable text, so run numberFormMessage first where the
    // difference matters.
    return v ? QVariant(*v) : QVariant();
}

// The adding flag alone picks the branch, so a caller with id 0 must set it. The condition 0 = 1
// selects no rows and just opens the table for addNew. The caller then sets the values and calls
// update.
dao::RecordsetPtr openRowForSave(dao::Database& db, const QString& table, qint64 id, bool adding) {
    // The table is one of the program's own names, never typed text.
    dao::RecordsetPtr rs = adding ? db.openRecordset(QStringLiteral("SELECT * FROM %1 WHERE 0 = 1").arg(table))
                                  : db.openRecordset(QStringLiteral("SELECT * FROM %1 WHERE id=?1").arg(table), {id});
    if (adding) rs->addNew();
    else if (rs->eof()) throw dao::DaoError(dao::errNoCurrentRecord, QStringLiteral("Сохраняемая строка не найдена."));
    else rs->edit();
    return rs;
}

std::map<QString, qint64> vitaminIds(dao::Database& db) {
    // emplace ignores a key already present and the rows come by id, so the lowest id wins: "C"
    // with id 3 and "c" with id 9 leave C as 3.
    std::map<QString, qint64> ids;
    for (dao::RecordsetPtr rs = db.openRecordset(QStringLiteral("SELECT id, shname FROM vitamin ORDER BY id")); !rs->eof();
         rs->moveNext())
        ids.emplace(rs->value(1).toString().toUpper(), rs->value(0).toLongLong());
    return ids;
}

QString malformedValueMessage(const QString& text, const QString& caption) {
    return QStringLiteral("Значение ") + quoted(text) + QStringLiteral(" поля ") + quoted(caption) +
           QStringLiteral(" не корректно. Измените введенное значение.");
}

QString repeatedValueText(const QString& value, const QString& caption) {
    return QStringLiteral("Значение ") + quoted(value) + QStringLiteral(" поля ") + quoted(caption) +
           QStringLiteral(" уже имеется в другой строке справочника.");
}

QString saveErrorMessage(int number, const QString& description) {
    return QStringLiteral("Возникла ошибка при сохранении данных. Проверьте, изменились ли данные в справочнике. Ошибка: ") +
           QString::number(number) + QLatin1Char(' ') + description;
}

}  // namespace cards
