#include "shell/supportletter_send.h"

#include "platform/crypto/secretbox.h"
#include "platform/mail/smtp.h"
#include "platform/settings/settings.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace shell {

namespace {

const QString kMail = QStringLiteral("mail");

// The password of the account is kept sealed like the program's other secrets. One written into
// the file by hand is sealed on its first use, and not used when it cannot be sealed.
QString sendPassword() {
    const QString key = QStringLiteral("sendpassword");
    const QString stored = settings::GetSetting(kMail, key);
    if (stored.isEmpty()) return {};
    if (const QString opened = crypto::DecryptPassword(stored); !opened.isEmpty()) return opened;
    const std::optional<QString> sealed = crypto::EncryptPassword(stored);
    if (!sealed || !settings::SaveSetting(kMail, key, *sealed)) return {};
    return stored;
}

// The account of section "mail". There is no built-in password: without one nothing is sent.
std::optional<mail::Server> configuredServer() {
    mail::Server server;
    server.host = settings::GetSetting(kMail, QStringLiteral("smtpserver"), QStringLiteral("smtp.trapevik.ru")).trimmed();
    server.user = settings::GetSetting(kMail, QStringLiteral("sendusername"), SupportSenderMailbox());
    server.password = sendPassword();
    bool ok = false;
    const int port = settings::GetSetting(kMail, QStringLiteral("smtpport"), QStringLiteral("25")).toInt(&ok);
    server.port = ok && port > 0 && port < 65536 ? port : 25;
    if (server.host.isEmpty() || server.user.isEmpty() || server.password.isEmpty()) return std::nullopt;
    return server;
}

// Reads every attachment; false when one cannot be read.
bool readAttachments(const QStringList& paths, QList<mail::Attachment>& out) {
    for (const QString& path : paths) {
        if (path.isEmpty()) continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return false;
        out.append({QFileInfo(path).fileName(), file.readAll()});
        if (file.error() != QFileDevice::NoError) return false;
    }
    return true;
}

long long resultOf(mail::Outcome outcome) {
    switch (outcome) {
    case mail::Outcome::Sent: return MailSent;
    case mail::Outcome::ConnectFailed: return MailConnectFailed;
    case mail::Outcome::LoginRefused: return MailLoginRefused;
    case mail::Outcome::HandoverFailed: return MailHandoverFailed;
    }
    return MailConnectFailed;
}

}  // namespace

QString SupportMailbox() { return QStringLiteral("support@trapevik.ru"); }
QString SupportSenderMailbox() { return QStringLiteral("letters@trapevik.ru"); }
QString SupportWebSite() { return QStringLiteral("https://trapevik.ru"); }

bool IsReadableFile(const QString& path) {
    QFile file(path);
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly);
}

long long Send_Mail(const QString& recipient, const QString& subject, const QString& body,
                    const QStringList& attachments) {
    const std::optional<mail::Server> server = configuredServer();
    if (!server) return MailNotConfigured;
    mail::Letter letter{SupportSenderMailbox(), recipient, subject, body, {}};
    if (!readAttachments(attachments, letter.attachments)) return MailAttachmentUnreadable;
    return resultOf(mail::send(*server, letter).outcome);
}

}  // namespace shell
