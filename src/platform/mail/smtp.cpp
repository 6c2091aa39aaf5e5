/*
 * Builds a MIME letter and hands it to an SMTP server in one blocking libcurl transfer. send()
 * checks the host, adds the body and the attachments, then makes the headers and the recipient
 * list, and connects last, so a part that cannot be added ends the call before anything goes out.
 * File names, addresses and the subject lose their line breaks on the way into a header. The
 * transfer's curl code is finally reduced to an Outcome with a text.
 */
#include "platform/mail/smtp.h"

#include <QDateTime>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QUrl>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace mail {
namespace {

bool& plainLoopback() {
    static bool allowed = false;
    return allowed;
}

// Must come before the first easy handle; a second thread that sends at the same time waits here
// until the set-up is done.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// RAII owners of libcurl's handles.
struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MimeDeleter {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using Mime = std::unique_ptr<curl_mime, MimeDeleter>;
using List = std::unique_ptr<curl_slist, ListDeleter>;

void append(List& list, const QByteArray& line) {
    curl_slist* grown = curl_slist_append(list.get(), line.constData());
    if (grown) {
        // Appending to a list that is not empty returns the same head, so the owner lets go first:
        // reset() alone would free the list it was just given.
        list.release();
        list.reset(grown);
    }
}

// A line break inside a header would start a header of its own.
QString oneLine(const QString& text) {
    QString s = text;
    s.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

bool isPrintableAscii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) return false;
    return true;
}

QByteArray quoted(const QString& asciiText) {
    QByteArray s = asciiText.toLatin1();
    // Backslashes go first, or those added before the quotes would be doubled in turn: a"b becomes
    // a\"b.
    s.replace("\\", "\\\\").replace("\"", "\\\"");
    return '"' + s + '"';
}

// A file name as a header parameter value: an encoded word inside quotes, which the clients
// that read name= and filename= understand.
QByteArray nameParameter(const QString& name) {
    return isPrintableAscii(name) ? quoted(name) : '"' + encodeHeaderText(name) + '"';
}

// Beside filename= goes the RFC 2231 form that current clients prefer.
QByteArray dispositionOf(const QString& fileName) {
    const QString name = oneLine(fileName);
    return "Content-Disposition: attachment; filename=" + nameParameter(name) + "; filename*=UTF-8''" +
           QUrl::toPercentEncoding(name);
}

QByteArray contentTypeOf(const QString& fileName) {
    return "application/octet-stream; name=" + nameParameter(oneLine(fileName));
}

QByteArray encodedBody(const QString& body, const QByteArray& charset) {
    if (charset == "utf-8") return body.toUtf8();
    QStringEncoder encoder(charset.constData());
    const QByteArray bytes = encoder.encode(body);
    return bytes;
}

bool addBodyPart(curl_mime* mime, const QString& body) {
    curl_mimepart* part = curl_mime_addpart(mime);
    if (!part) return false;
    const QByteArray charset = bodyCharset(body);
    const QByteArray data = encodedBody(body, charset);
    // curl copies the bytes, so the local data may go when this returns; the explicit size keeps
    // zero bytes inside the text.
    return curl_mime_data(part, data.constData(), size_t(data.size())) == CURLE_OK &&
           curl_mime_type(part, ("text/plain; charset=" + charset).constData()) == CURLE_OK &&
           curl_mime_encoder(part, "base64") == CURLE_OK;
}

bool addAttachmentPart(curl_mime* mime, const Attachment& a) {
    curl_mimepart* part = curl_mime_addpart(mime);
    if (!part) return false;
    List headers;
    append(headers, dispositionOf(a.fileName));
    // Until this succeeds the list is still freed here, on the early return as well.
    if (curl_mime_headers(part, headers.get(), 1) != CURLE_OK) return false;
    headers.release();  // the part owns them now
    return curl_mime_data(part, a.content.constData(), size_t(a.content.size())) == CURLE_OK &&
           curl_mime_type(part, contentTypeOf(a.fileName).constData()) == CURLE_OK &&
           curl_mime_encoder(part, "base64") == CURLE_OK;
}

QByteArray angleAddress(const QString& address) { return '<' + oneLine(address).trimmed().toUtf8() + '>'; }

List letterHeaders(const Letter& letter) {
    List headers;
    append(headers, "From: " + angleAddress(letter.from));
    append(headers, "To: " + angleAddress(letter.to));
    append(headers, "Subject: " + encodeHeaderText(oneLine(letter.subject)));
    append(headers, "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    return headers;
}

// Both conditions must hold: "localhost" needs TLS even with the flag set.
bool plainAllowedFor(const QString& host) { return plainLoopback() && host == QLatin1String("127.0.0.1"); }

// A time-out lands in the default branch, so it counts as ConnectFailed even when it strikes in
// the middle of the letter.
Outcome outcomeOf(CURLcode code) {
    switch (code) {
    case CURLE_OK: return Outcome::Sent;
    case CURLE_LOGIN_DENIED: return Outcome::LoginRefused;
    // curl reports a refused MAIL, RCPT or DATA as a send error, a refusal after the
    // letter's end as a receive error.
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR: return Outcome::HandoverFailed;
    default: return Outcome::ConnectFailed;
    }
}

Result failure(Outcome outcome, const QString& detail) { return Result{outcome, detail}; }

}  // namespace

void setPlainLoopbackAllowed(bool allowed) { plainLoopback() = allowed; }

QByteArray bodyCharset(const QString& body) {
    // A round trip, because a converter may put a substitute in place of a missing character.
    QStringEncoder encoder("koi8-r");
    QStringDecoder decoder("koi8-r");
    // Without a koi8-r converter every body goes out as UTF-8, so encodedBody never asks for one
    // that is absent.
    if (!encoder.isValid() || !decoder.isValid()) return "utf-8";
    const QByteArray bytes = encoder.encode(body);
    const QString back = decoder.decode(bytes);
    return encoder.hasError() || back != body ? QByteArray("utf-8") : QByteArray("koi8-r");
}

QByteArray encodeHeaderText(const QString& text) {
    if (isPrintableAscii(text)) return text.toLatin1();
    // Encoded words of at most 45 bytes of UTF-8 each keep every word within 75 characters;
    // a character is never split between two words.
    QByteArray result, chunk;
    auto flush = [&] {
        if (chunk.isEmpty()) return;
        // Readers drop the blank between neighbouring encoded words, so it does not show up in the
        // decoded text.
        if (!result.isEmpty()) result += ' ';
        result += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (const uint cp : text.toUcs4()) {
        const QByteArray bytes = QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1).toUtf8();
        // Thirty Cyrillic letters of two bytes make two words: the 23rd would bring the chunk to
        // 46 bytes, so the first word takes 22 letters and the second 8. A full chunk of 45 bytes
        // gives 60 characters of base64 and 12 of framing, 72 in all.
        if (chunk.size() + bytes.size() > 45) flush();
        chunk += bytes;
    }
    flush();
    return result;
}

Result send(const Server& server, const Letter& letter, const Timeouts& timeouts) {
    initCurlOnce();
    QUrl url;
    url.setScheme(QStringLiteral("smtp"));
    // The address is set part by part, not parsed from one text, so nothing typed as the host can
    // change the port or add a path. A host that strict mode rejects is caught by the check below.
    url.setHost(server.host.trimmed(), QUrl::StrictMode);
    url.setPort(server.port);
    if (!url.isValid() || url.host().isEmpty()) return failure(Outcome::ConnectFailed, QStringLiteral("bad host"));

    Easy curl(curl_easy_init());
    Mime mime(curl ? curl_mime_init(curl.get()) : nullptr);
    if (!curl || !mime) return failure(Outcome::ConnectFailed, QStringLiteral("libcurl"));
    if (!addBodyPart(mime.get(), letter.body)) return failure(Outcome::ConnectFailed, QStringLiteral("body"));
    for (const Attachment& a : letter.attachments)
        if (!addAttachmentPart(mime.get(), a)) return failure(Outcome::ConnectFailed, QStringLiteral("attachment"));

    List headers = letterHeaders(letter);
    List recipients;
    append(recipients, angleAddress(letter.to));
    const QByteArray urlText = url.toEncoded();
    const QByteArray sender = angleAddress(letter.from);
    const QByteArray user = server.user.toUtf8();
    const QByteArray password = server.password.toUtf8();
    char errorText[CURL_ERROR_SIZE] = {};

    // curl copies the text options but keeps plain pointers to the recipients, headers, MIME tree
    // and error buffer, so these must live until the transfer ends.
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, urlText.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp");
    // With CURLUSESSL_ALL a server that offers no STARTTLS fails the transfer before the login, so
    // the password is not sent in the clear.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(plainAllowedFor(server.host) ? CURLUSESSL_NONE : CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, sender.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    // These are the letter's own header lines; the server delivers by the envelope set in the two
    // options above.
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(timeouts.connectSeconds));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(timeouts.responseSeconds));
    // Less than one byte a second for stallSeconds ends the transfer as a time-out.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(timeouts.stallSeconds));
    // Keeps curl from using signals for its time-outs, which would disturb a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = curl_easy_perform(c);
    if (code == CURLE_OK) return {};
    // The buffer stays empty for some errors; the general text for the code then stands in.
    const QString detail = errorText[0] ? QString::fromUtf8(errorText) : QString::fromUtf8(curl_easy_strerror(code));
    return failure(outcomeOf(code), detail);
}

}  // namespace mail
