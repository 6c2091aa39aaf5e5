#pragma once
// Sending one letter over SMTP with libcurl: a plain-text body and file attachments as MIME
// parts. TLS (STARTTLS) is required and the server's certificate is verified against the
// system's trust store; there is no way to turn either off for a real server.

#include <QByteArray>
#include <QList>
#include <QString>

namespace mail {

struct Server {
    QString host;
    int port = 25;
    QString user;
    QString password;
};

// An attachment travels with its content, read by the caller before the send, so that a
// file that cannot be read stops the letter before anything goes out.
struct Attachment {
    QString fileName;  // the name the recipient sees, without folders
    QByteArray content;
};

struct Letter {
    QString from;  // envelope sender and From header
    QString to;    // envelope recipient and To header
    QString subject;
    QString body;  // sent as koi8-r when every character fits, else as UTF-8
    QList<Attachment> attachments;
};

// Limits that keep a dead or stalled server from holding the program forever.
struct Timeouts {
    int connectSeconds = 30;   // TCP and TLS set-up
    int responseSeconds = 60;  // each reply of the server
    int stallSeconds = 60;     // the transfer may not stand still longer than this
};

enum class Outcome {
    Sent,
    ConnectFailed,   // no connection, no secure connection, or a time-out
    LoginRefused,    // the server refused the user name or password
    HandoverFailed,  // the server took the connection but not the letter
};

struct Result {
    Outcome outcome = Outcome::Sent;
    QString detail;  // libcurl's own description, for the status of a failure
};

Result send(const Server& server, const Letter& letter, const Timeouts& timeouts = {});

// Tests only: allows plain SMTP when the host is exactly 127.0.0.1, so that a test can run
// its own small server on loopback. Every other host still requires TLS.
void setPlainLoopbackAllowed(bool allowed);

// The character set the body goes out in: "koi8-r" when the text fits it, else "utf-8".
QByteArray bodyCharset(const QString& body);
// A header text as RFC 2047 encoded words when it holds anything beyond printable ASCII.
QByteArray encodeHeaderText(const QString& text);

}  // namespace mail
