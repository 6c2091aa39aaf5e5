/*
 * Turns stored values into field texts, and a typed password pair into a hash, through free
 * functions that keep no state between calls. Most work on their arguments alone; the sell-by date
 * and the meal share sum also go to the database. A failed share query yields the default text
 * instead of an error.
 */
#include "recordeditor/fieldvalues.h"

#include "calc/common.h"
#include "platform/crypto/password.h"
#include "stock/documents.h"

#include <QDateTime>

namespace recordeditor {

QString valueText(const QVariant& v) { return dao::valueText(v); }

QString amountText(const QVariant& quantity, const QVariant& price, int digits) {
    return calc::numberText(dao::roundHalfEven(calc::num(quantity) * calc::num(price), digits));
}

void numberEqualNames(QStringList& texts) {
    const auto bracketed = [](const QString& s) { return s.contains(QLatin1Char('[')) || s.contains(QLatin1Char(']')); };
    for (qsizetype k = 0; k < texts.size(); ++k) {
        const QString s = texts[k];
        if (bracketed(s)) continue;
        int n = 1;
        // With A, B, A the pass for k = 0 turns the later A into "A [2]" and then the first into
        // "A [1]". Comparing with the copy s keeps the search going after texts[k] has changed,
        // and the new brackets make later passes skip the renamed texts.
        for (qsizetype j = k + 1; j < texts.size(); ++j) {
            if (texts[j] != s) continue;
            ++n;
            texts[j] += QStringLiteral(" [%1]").arg(n);
            if (n == 2) texts[k] += QStringLiteral(" [1]");
        }
    }
}

QList<qint64> planDayMenuTypes(const QString& planDays) {
    QList<qint64> ids;
    for (const QString& item : planDays.split(QLatin1Char('/'))) {
        const qsizetype star = item.indexOf(QLatin1Char('*'));
        if (star < 0) continue;
        bool ok = false;
        const qint64 id = item.left(star).trimmed().toLongLong(&ok);
        if (ok) ids << id;
    }
    return ids;
}

QDate sellByDate(dao::Database& db, qint64 productId, const QDate& start) {
    // Starting at midnight leaves only the storage hours in the time of day: 36 hours from the 1st
    // end on the 2nd at 12:00, which gives the 3rd.
    const QDateTime until = stock::ExpiryDate(db, productId, QDateTime(start, QTime(0, 0)));
    // A storage time in hours lands within a day; past its middle it counts as the next day.
    return until.time() >= QTime(12, 0) ? until.date().addDays(1) : until.date();
}

QString mealShareSumText(dao::Database& db) {
    try {
        const double sum = calc::num(db.scalar(QStringLiteral("SELECT sum(iif(status = 0, proz1, proz2)) FROM rasps_call")));
        return sum > 0 ? calc::numberText(sum) : QStringLiteral("100");
    } catch (const dao::DaoError&) {
        return QStringLiteral("100");
    }
}

PasswordEntry passwordEntry(QString password, QString confirmation) {
    PasswordEntry entry;
    if (password.isEmpty() && confirmation.isEmpty()) return entry;
    if (password != confirmation) entry.mismatch = true;
    else entry.hash = crypto::hashPassword(password);
    crypto::wipe(password);
    crypto::wipe(confirmation);
    return entry;
}

}  // namespace recordeditor
