#pragma once
// Sending the letter to technical support with the account of the settings' section "mail".

#include <QString>
#include <QStringList>

namespace shell {

// The results of Send_Mail keep the numbers of the mail objects the program was first written
// for, so that the letter window's table of messages reads the same.
inline constexpr long long MailSent = 0;
inline constexpr long long MailConnectFailed = 0x80040213;       // no (secure) connection, or a time-out
inline constexpr long long MailHandoverFailed = 0x80040211;      // the server did not take the letter
inline constexpr long long MailLoginRefused = 0x80040217;        // the server refused the account
inline constexpr long long MailAttachmentUnreadable = 0x80070020;  // a file could not be read; nothing sent
inline constexpr long long MailNotConfigured = -1;               // server, user or password missing; nothing sent

// The fixed addresses of the program's maker.
QString SupportMailbox();        // the recipient of every letter
QString SupportSenderMailbox();  // the sender (From) of every letter, and the default account
QString SupportWebSite();        // the site of the login field

// Whether the file exists and can be read now.
bool IsReadableFile(const QString& path);

// Sends one letter; empty entries of attachments are skipped. Every attachment is read before
// anything is sent, so that a letter either goes out whole or not at all.
long long Send_Mail(const QString& recipient, const QString& subject, const QString& body,
                    const QStringList& attachments);

}  // namespace shell
