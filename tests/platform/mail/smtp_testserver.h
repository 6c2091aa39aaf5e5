/*
 * Plays the server's side of an SMTP conversation and takes the received letter apart. The
 * constructor opens the port and starts a thread, which accepts one client, answers it by the
 * script and fills in the record. received() joins that thread before it hands the record out, and
 * this is what lets the record do without a lock. parseLetter then cuts the recorded letter at its
 * MIME boundaries and has parsePart read each piece.
 */
#pragma once
// A small SMTP server for tests: listens on 127.0.0.1 only, on a port the system picks, takes
// one conversation on its own thread and records what the client sent. Every wait is bounded,
// so a test never hangs on it.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace test {

// How the server answers.
struct SmtpScript {
    // Replies are given without a line end, which reply() adds.
    QByteArray authReply = "235 2.7.0 Accepted";
    QByteArray mailReply = "250 2.1.0 Ok";
    // Adds only the line in the answer to EHLO; a client that then sends STARTTLS gets the 502 for
    // unknown commands.
    bool offerStartTls = false;
};

class SmtpTestServer {
public:
    using Script = SmtpScript;

    struct Received {
        bool connected = false;
        QByteArray authPlain;  // decoded: "\0user\0password"
        QByteArray mailFrom;
        QList<QByteArray> rcptTo;
        // Lines end in CRLF here, and the lone dot that closes the letter is left out.
        QByteArray data;       // the letter as sent, dot-stuffing undone
    };

    explicit SmtpTestServer(Script script = {}) : script_(script) {
        listener_ = boundLoopbackSocket(port_);
        ::listen(listener_, 1);
        // The socket already listens, so a client may connect as soon as the constructor returns;
        // it waits in the queue until the thread accepts it.
        thread_ = std::thread([this] { serve(); });
    }

    ~SmtpTestServer() {
        // The thread still uses the listener, so it has to end before the socket is closed.
        if (thread_.joinable()) thread_.join();
        ::close(listener_);
    }

    int port() const { return port_; }

    // Waits for the conversation to end, then gives what was received.
    const Received& received() {
        // The check lets a test ask again after the thread has been joined.
        if (thread_.joinable()) thread_.join();
        return received_;
    }

    // Stops waiting for a client that is not expected to come, then gives what was received.
    const Received& stop() {
        ::shutdown(listener_, SHUT_RDWR);
        // A conversation already accepted has a socket of its own and is still waited for to its
        // end.
        return received();
    }

    // A port on 127.0.0.1 with nobody listening: bound, then closed again.
    static int closedPort() {
        int port = 0;
        ::close(boundLoopbackSocket(port));
        return port;
    }

private:
    // Milliseconds for one wait, not for the whole conversation: each poll starts the count anew.
    static constexpr int kWaitMs = 5000;

    // A TCP socket bound to 127.0.0.1 on a port the system picks.
    static int boundLoopbackSocket(int& port) {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, which asks the system for a free one;
        // getsockname then tells which it gave.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        return s;
    }

    bool waitReadable(int fd) {
        pollfd p{fd, POLLIN, 0};
        // A hang-up or an error counts as readable too, since poll reports them unasked; recv then
        // tells them apart from data.
        return ::poll(&p, 1, kWaitMs) == 1;
    }

    // One recv may bring several lines or a piece of one, so the rest stays in buffer_ for the
    // next call: "DATA\r\nSub" gives "DATA" and keeps "Sub". False means a timeout, an error or a
    // client that hung up.
    bool readLine(int fd, QByteArray& line) {
        while (true) {
            const int at = buffer_.indexOf("\r\n");
            if (at >= 0) {
                line = buffer_.left(at);
                buffer_.remove(0, at + 2);
                return true;
            }
            if (!waitReadable(fd)) return false;
            char chunk[4096];
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) return false;
            buffer_.append(chunk, int(n));
        }
    }

    // MSG_NOSIGNAL keeps a client that has gone from ending the test process with SIGPIPE.
    static void reply(int fd, const QByteArray& text) {
        const QByteArray line = text + "\r\n";
        ::send(fd, line.constData(), size_t(line.size()), MSG_NOSIGNAL);
    }

    // Only the line is raised to upper case, so the verb must be passed in capitals.
    static bool starts(const QByteArray& line, const char* verb) { return line.toUpper().startsWith(verb); }

    void readData(int fd) {
        QByteArray line;
        // The closing dot is looked for before a doubled one is undone, so a sent ".." is stored
        // as "." and does not end the letter.
        while (readLine(fd, line) && line != ".") {
            if (line.startsWith("..")) line.remove(0, 1);
            received_.data += line + "\r\n";
        }
    }

    // Answers commands in whatever order they come and does not ask for a login first. It ends at
    // QUIT or when no further line arrives.
    void converse(int fd) {
        reply(fd, "220 test ESMTP");
        QByteArray line;
        while (readLine(fd, line)) {
            if (starts(line, "EHLO")) {
                if (script_.offerStartTls) reply(fd, "250-STARTTLS");
                // A hyphen after the code says that more lines follow; the space in the next reply
                // marks the last.
                reply(fd, "250-test");
                reply(fd, "250 AUTH PLAIN");
            } else if (starts(line, "AUTH PLAIN")) {
                // "AUTH PLAIN" and a space are 11 characters. With nothing after them the result
                // is empty, and the client is asked for the credentials on a line of their own.
                QByteArray initial = line.mid(11).trimmed();
                if (initial.isEmpty()) {
                    reply(fd, "334 ");
                    if (!readLine(fd, initial)) return;
                }
                // Recorded before the reply, so a login the script refuses is seen as well.
                received_.authPlain = QByteArray::fromBase64(initial);
                reply(fd, script_.authReply);
            } else if (starts(line, "MAIL FROM:")) {
                received_.mailFrom = line.mid(10).trimmed();
                reply(fd, script_.mailReply);
            } else if (starts(line, "RCPT TO:")) {
                received_.rcptTo << line.mid(8).trimmed();
                reply(fd, "250 2.1.5 Ok");
            } else if (starts(line, "DATA")) {
                reply(fd, "354 End data with <CR><LF>.<CR><LF>");
                readData(fd);
                reply(fd, "250 2.0.0 Ok: queued");
            } else if (starts(line, "QUIT")) {
                reply(fd, "221 2.0.0 Bye");
                return;
            } else {
                reply(fd, "502 5.5.2 Error: command not recognized");
            }
        }
    }

    void serve() {
        pollfd p{listener_, POLLIN, 0};
        // If nobody connects in time, the record stays empty and connected stays false.
        if (::poll(&p, 1, kWaitMs) != 1 || !(p.revents & POLLIN)) return;
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0) return;
        received_.connected = true;
        converse(fd);
        ::close(fd);
    }

    Script script_;
    int listener_ = -1;
    int port_ = 0;
    QByteArray buffer_;
    Received received_;
    std::thread thread_;
};

// One part of a received letter: its headers (names in lower case) and its decoded content.
struct MailPart {
    QMap<QByteArray, QByteArray> headers;
    QByteArray content;
};

// Reads a whole letter as well as one part of it. Without a blank line everything counts as
// headers and the content is empty; of a repeated header the last value stays.
inline MailPart parsePart(const QByteArray& raw) {
    MailPart part;
    const int split = raw.indexOf("\r\n\r\n");
    const QByteArray head = split < 0 ? raw : raw.left(split);
    QByteArray lastName;
    for (const QByteArray& line : head.split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        // A line that begins with a space or tab continues the header before it: "Subject: a" and
        // " b" become "a b".
        if ((l.startsWith(' ') || l.startsWith('\t')) && !lastName.isEmpty()) {
            part.headers[lastName] += ' ' + l.trimmed();
            continue;
        }
        const int colon = l.indexOf(':');
        if (colon <= 0) continue;
        lastName = l.left(colon).trimmed().toLower();
        part.headers[lastName] = l.mid(colon + 1).trimmed();
    }
    const QByteArray body = split < 0 ? QByteArray() : raw.mid(split + 4);
    const bool base64 = part.headers.value("content-transfer-encoding").toLower() == "base64";
    // Decoding skips the line breaks inside the base64 text; content in another encoding is left
    // as it came.
    part.content = base64 ? QByteArray::fromBase64(body) : body;
    return part;
}

// The letter's top headers and its MIME parts in order.
inline QList<MailPart> parseLetter(const QByteArray& data, MailPart* top = nullptr) {
    const MailPart head = parsePart(data);
    if (top) *top = head;
    const QByteArray type = head.headers.value("content-type");
    const int at = type.indexOf("boundary=");
    if (at < 0) return {};
    QByteArray boundary = type.mid(at + 9);
    // Cuts off further parameters and then the quotes: "b1"; x=y becomes b1.
    boundary = boundary.left(boundary.indexOf(';') < 0 ? boundary.size() : boundary.indexOf(';'));
    boundary.replace('"', "");
    QList<MailPart> parts;
    const QList<QByteArray> pieces = data.split('\n');
    QByteArray current;
    bool inside = false;
    for (const QByteArray& line : pieces) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        if (l.startsWith("--" + boundary)) {
            // The CRLF before a boundary belongs to the boundary, so two bytes come off the part;
            // qMin covers a part with no lines.
            if (inside) parts << parsePart(current.chopped(qMin<qsizetype>(2, current.size())));
            current.clear();
            // "--b1" opens the next part and "--b1--" closes the last, after which lines are
            // passed over, as they are before the first boundary.
            inside = !l.endsWith("--");
            continue;
        }
        if (inside) current += l + "\r\n";
    }
    // A part is added only when the boundary after it is met, so one that is cut off is not
    // returned.
    return parts;
}

}  // namespace test
