/*
 * Checks the addresses and telephone number of a support letter and builds its body text.
 * IsValidEmailAddress splits its list and passes the entries one by one to addressFault, which
 * walks kAddressRules until a rule fails. The later rules rely on the earlier ones having passed,
 * so their order matters.
 */
#include "shell/supportletter_checks.h"

#include "platform/ui/messages.h"

#include <QRegularExpression>
#include <QStringList>

namespace shell {

namespace {

// Must stay first: hasBadForm calls front() and back(), which need a non-empty string.
bool tooShort(const QString& a) { return a.size() < 7; }

// Expects text already lowered by addressFault; a capital letter counts as invalid here.
bool hasInvalidCharacters(const QString& a) {
    for (QChar c : a) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || QStringView(u"@._+-").contains(c);
        if (!ok) return true;
    }
    return false;
}

// The dot must follow the first @, so first.last@host fails.
bool lacksAtThenDot(const QString& a) {
    const qsizetype at = a.indexOf(QLatin1Char('@'));
    return at < 0 || a.indexOf(QLatin1Char('.'), at + 1) < 0;
}

bool hasManyAts(const QString& a) { return a.count(QLatin1Char('@')) >= 2; }

bool hasBadForm(const QString& a) {
    // The pattern also wants a character between @ and the dot: user@.ru passes the edge tests but
    // fails here.
    static const QRegularExpression form(QStringLiteral("^.+@.+\\..+$"));
    const auto edge = [](QChar c) { return c == QLatin1Char('@') || c == QLatin1Char('.'); };
    return edge(a.front()) || edge(a.back()) || a.contains(QLatin1String("..")) || !form.match(a).hasMatch();
}

qsizetype suffixLength(const QString& a) { return a.size() - 1 - a.lastIndexOf(QLatin1Char('.')); }
bool suffixTooLong(const QString& a) { return suffixLength(a) > 3; }
bool suffixTooShort(const QString& a) { return suffixLength(a) < 2; }

struct AddressRule {
    bool (*fails)(const QString&);
    const char16_t* fault;
};

// Tested in this order; the first that fails names the fault.
const AddressRule kAddressRules[] = {
    {tooShort, u"Слишком короткая!"},
    {hasInvalidCharacters, u"Встречаются невалидные символы!"},
    {lacksAtThenDot, u"Отсутствуют @ или .!"},
    {hasManyAts, u"Очень много @!"},
    {hasBadForm, u"Невалидная электронная почта!"},
    {suffixTooLong, u"Суффикс слишком длинный!"},
    {suffixTooShort, u"Суффикс слишком короткий!"},
};

// The fault of one address, empty when it passes.
QString addressFault(const QString& address) {
    const QString a = address.trimmed().toLower();
    for (const AddressRule& rule : kAddressRules)
        if (rule.fails(a)) return a + QStringLiteral(": ") + QString::fromUtf16(rule.fault);
    return {};
}

}  // namespace

bool IsValidEmailAddress(const QString& email, QString& reason) {
    QString list = email;
    // Drops one separator only: a second one leaves an empty entry, which fails as too short.
    if (list.endsWith(QLatin1Char(';'))) list.chop(1);
    if (list.isEmpty()) {
        reason = QStringLiteral("Не указан адрес!");
        return false;
    }
    reason.clear();
    for (const QString& address : list.split(QLatin1Char(';'))) {
        reason = addressFault(address);
        if (!reason.isEmpty()) return false;
    }
    return true;
}

// Both forms want at least one digit before the final seven: 8(495)123-45-67 passes, 123-45-67
// does not.
bool IsValidPhone(const QString& phone) {
    // [0-9] rather than \d, which would also take the digits of other scripts.
    static const QRegularExpression forms[] = {
        QRegularExpression(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+(\\([0-9]+\\))?[0-9]{3}-[0-9]{2}-[0-9]{2}"))),
        QRegularExpression(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+(\\([0-9]+\\))?[0-9]{7}"))),
    };
    for (const QRegularExpression& form : forms)
        if (form.match(phone).hasMatch()) return true;
    return false;
}

// FrmObnova looks for this exact text in the news to cut off old entries, so the format matters
// there too.
QString ProgramVersion() {
    return QStringLiteral("%1.%2.%3").arg(TRAPEVIK_VERSION_MAJOR).arg(TRAPEVIK_VERSION_MINOR).arg(TRAPEVIK_VERSION_PATCH);
}

QString ComposeLetterBody(const LetterFields& f) {
    const QString contactLine = f.byEmail ? QStringLiteral("Эл. почта для обратной связи: ") : QStringLiteral("Телефон для обратной связи: ");
    const QStringList lines = {
        QStringLiteral("Программа: ") + ui::appTitle() + QStringLiteral(" Версии:") + ProgramVersion(),
        QStringLiteral("ФИО пользователя: ") + f.name,
        QStringLiteral("Логин пользователя: ") + f.login,
        contactLine + f.contact,
        QStringLiteral("Текст сообщения: "),
        f.message,
    };
    return lines.join(QStringLiteral("\r\n"));
}

}  // namespace shell
