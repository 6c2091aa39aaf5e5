#include "shell/numbering.h"

#include "database/access.h"
#include "shell/listcodes.h"

#include <QSet>

#include <optional>

namespace shell {

namespace {

// A numbered kind of document: its table, the date that places it in a year, its number.
struct NumberedKind {
    const char* table;
    const char* dateField;
    const char* numberField;
};

constexpr NumberedKind kExpenseDocument = {"expence_docum", "ddate", "\"№docum\""};
constexpr NumberedKind kDayMenu = {"day_menu", "ddate", "nom"};

std::optional<NumberedKind> kindOf(int listCode) {
    switch (listCode) {
    case ListCodeExpense:  // the expense lines are numbered by their document
    case ListCodeExpenceDocum: return kExpenseDocument;
    case ListCodeReceipt: return NumberedKind{"receipt", "rdate", "\"№docum\""};
    case ListCodeSpisanie: return NumberedKind{"spisanie", "wdate", "\"№docum\""};
    case ListCodeOrders: return NumberedKind{"orders", "odate", "\"№docum\""};
    default: return std::nullopt;
    }
}

constexpr int kMaxChecks = 1000;

// Numbers compare as the number columns do: as texts, without regard to case.
QString numberKey(const QString& number) { return number.toLower(); }

QString nextNumber(const NumberedKind& kind, QDate today) {
    if (!today.isValid()) today = QDate::currentDate();
    const QVariantList year = {QDate(today.year(), 1, 1), QDate(today.year() + 1, 1, 1)};
    const QString inYear = QStringLiteral(" FROM %1 WHERE %2 >= ?1 AND %2 < ?2")
                               .arg(QLatin1String(kind.table), QLatin1String(kind.dateField));
    const QString number = QString::fromUtf8(kind.numberField);

    // One read of the year's numbers, the document created last first.
    QString last;
    QSet<QString> used;
    if (database::Db) {
        for (dao::RecordsetPtr rs = database::Db->openRecordset(
                 QStringLiteral("SELECT %1 AS num").arg(number) + inYear + QStringLiteral(" ORDER BY id DESC"), year);
             !rs->eof(); rs->moveNext()) {
            const QString n = rs->value(0).toString();
            if (used.isEmpty()) last = n.trimmed();
            used.insert(numberKey(n));
        }
    }
    QString candidate = IncrementNumberText(last.isEmpty() ? QStringLiteral("0") : last);
    for (int check = 0; check < kMaxChecks && used.contains(numberKey(candidate)); ++check)
        candidate = IncrementNumberText(candidate);
    return candidate;
}

}  // namespace

QString IncrementNumberText(const QString& number) {
    qsizetype digits = 0;
    while (digits < number.size() && number[digits] >= QLatin1Char('0') && number[digits] <= QLatin1Char('9')) ++digits;
    QString numeric = digits > 0 ? number.left(digits) : QStringLiteral("0");
    qsizetype i = numeric.size() - 1;
    for (; i >= 0 && numeric[i] == QLatin1Char('9'); --i) numeric[i] = QLatin1Char('0');
    if (i < 0) numeric.prepend(QLatin1Char('1'));
    else numeric[i] = QChar(numeric[i].unicode() + 1);
    return numeric + number.mid(digits);
}

QString NextDocumentNumber(int listCode, const QDate& today) {
    const std::optional<NumberedKind> kind = kindOf(listCode);
    // A list code without numbered documents starts at 1, as an empty year does.
    return kind ? nextNumber(*kind, today) : IncrementNumberText(QString());
}

QString NextDayMenuNumber(const QDate& today) { return nextNumber(kDayMenu, today); }

}  // namespace shell
