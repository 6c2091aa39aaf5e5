/*
 * Sends letters through mail::send to a small server on this machine and compares what the server
 * recorded with the letter that went in. The server speaks without TLS, so the LoopbackSmtp tests
 * switch on an allowance that outlives a single call, and switch it off again after each test. The
 * server's record is read only after send has returned, because reading it waits for the
 * conversation to end. The last tests check header encoding and the choice of charset without a
 * connection.
 */
#include "platform/mail/smtp.h"
#include "platform/mail/smtp_testserver.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

const mail::Timeouts kShort{5, 5, 5};

// Undoes RFC 2047 encoded words of UTF-8 in base64, the only kind the sender writes.
QString decodeWords(const QByteArray& header) {
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([^?]*)\\?="));
    // The bytes of all the words are joined before they are read as UTF-8, so a letter whose bytes
    // fall into two words still comes out whole. What stands between the words, such as a folding
    // space, is dropped.
    QByteArray bytes;
    auto it = word.globalMatch(QString::fromLatin1(header));
    if (!it.hasNext()) return QString::fromUtf8(header);
    while (it.hasNext()) bytes += QByteArray::fromBase64(it.next().captured(1).toLatin1());
    return QString::fromUtf8(bytes);
}

mail::Letter sampleLetter() {
    mail::Letter letter;
    letter.from = QStringLiteral("robot@example.org");
    letter.to = QStringLiteral("help@example.org");
    letter.subject = QStringLiteral("Трапевик: вопрос о меню-требовании");
    // The last line begins with a dot, which SMTP makes a sender double when the line goes out as
    // it is; the text must come back with one.
    letter.body = QStringLiteral("Программа: Трапевик Версии:10.4.4\r\nТекст сообщения: \r\nСтрока\r\n.точка в начале");
    letter.attachments = {{QStringLiteral("Меню на день.xlsx"), QByteArray("PK\x03\x04 binary\0data", 19)},
                          {QStringLiteral("log.txt"), QByteArray("plain")}};
    return letter;
}

class LoopbackSmtp : public ::testing::Test {
protected:
    void SetUp() override { mail::setPlainLoopbackAllowed(true); }
    void TearDown() override { mail::setPlainLoopbackAllowed(false); }
    static mail::Server serverAt(int port) { return {QStringLiteral("127.0.0.1"), port, QStringLiteral("user1"), QStringLiteral("secret")}; }
};

TEST_F(LoopbackSmtp, TheServerReceivesEnvelopeHeadersBodyAndAttachmentsInOrder) {
    test::SmtpTestServer server;
    const mail::Letter letter = sampleLetter();
    const mail::Result result = mail::send(serverAt(server.port()), letter, kShort);
    ASSERT_EQ(result.outcome, mail::Outcome::Sent) << result.detail.toStdString();

    const auto& got = server.received();
    // The length is given because the text begins with a zero byte, where a plain literal would
    // end: 1 + 5 for user1 + 1 + 6 for secret = 13.
    EXPECT_EQ(got.authPlain, QByteArray("\0user1\0secret", 13));
    EXPECT_EQ(got.mailFrom, "<robot@example.org>");
    EXPECT_EQ(got.rcptTo, QList<QByteArray>{"<help@example.org>"});

    test::MailPart top;
    const QList<test::MailPart> parts = test::parseLetter(got.data, &top);
    EXPECT_EQ(top.headers.value("from"), "<robot@example.org>");
    EXPECT_EQ(top.headers.value("to"), "<help@example.org>");
    EXPECT_EQ(decodeWords(top.headers.value("subject")), letter.subject);
    // The body comes first and the two attachments follow, which is why attachment i is looked for
    // in part i + 1.
    ASSERT_EQ(parts.size(), 3);

    EXPECT_EQ(parts[0].headers.value("content-type"), "text/plain; charset=koi8-r");
    EXPECT_EQ(QStringDecoder("koi8-r").decode(parts[0].content), letter.body);

    for (int i = 0; i < 2; ++i) {
        const test::MailPart& p = parts[i + 1];
        const QByteArray disposition = p.headers.value("content-disposition");
        EXPECT_TRUE(disposition.contains("filename*=UTF-8''" + QUrl::toPercentEncoding(letter.attachments[i].fileName)))
            << disposition.constData();
        EXPECT_EQ(p.content, letter.attachments[i].content);
    }
    // The name also stands in quotes in the content type; splitting at the quotes puts the text
    // after the first one at index 1.
    EXPECT_EQ(decodeWords(parts[1].headers.value("content-type").split('"').value(1)), letter.attachments[0].fileName);
}

TEST_F(LoopbackSmtp, ALetterWithoutAttachmentsHasOnlyItsBody) {
    test::SmtpTestServer server;
    mail::Letter letter = sampleLetter();
    letter.attachments.clear();
    ASSERT_EQ(mail::send(serverAt(server.port()), letter, kShort).outcome, mail::Outcome::Sent);
    // parseLetter finds parts only between boundaries, so a count of 1 also says that the letter
    // is still multipart; a bare text letter would give 0.
    EXPECT_EQ(test::parseLetter(server.received().data).size(), 1);
}

TEST_F(LoopbackSmtp, RefusalsOfTheServerAreToldApart) {
    struct Case {
        const char* name;
        test::SmtpTestServer::Script script;
        mail::Outcome expected;
    };
    // Each script fills in the login reply, the reply to MAIL FROM and the STARTTLS offer, in that
    // order. The second case lets the login pass, so that the refusal comes one step later.
    const Case cases[] = {
        {"login refused", {"535 5.7.8 Authentication failed", "250 Ok", false}, mail::Outcome::LoginRefused},
        {"sender refused", {"235 Ok", "550 5.7.1 Sending limit exceeded", false}, mail::Outcome::HandoverFailed},
    };
    for (const Case& c : cases) {
        test::SmtpTestServer server(c.script);
        EXPECT_EQ(mail::send(serverAt(server.port()), sampleLetter(), kShort).outcome, c.expected) << c.name;
        EXPECT_TRUE(server.received().data.isEmpty()) << c.name;
    }
}

TEST_F(LoopbackSmtp, NobodyListeningIsAFailedConnection) {
    EXPECT_EQ(mail::send(serverAt(test::SmtpTestServer::closedPort()), sampleLetter(), kShort).outcome,
              mail::Outcome::ConnectFailed);
}

// Without the loopback allowance, or for any host other than 127.0.0.1, a server that offers
// no TLS gets nothing: no login, no letter.
TEST(SmtpTls, AServerWithoutTlsGetsNeitherPasswordNorLetter) {
    struct Case {
        const char* host;
        bool plainLoopback;
    };
    // The first case has the right address without the allowance, the second the allowance with
    // another name for this machine: neither condition is enough alone.
    for (const Case c : {Case{"127.0.0.1", false}, Case{"localhost", true}}) {
        mail::setPlainLoopbackAllowed(c.plainLoopback);
        test::SmtpTestServer server;
        const mail::Result r = mail::send({QString::fromLatin1(c.host), server.port(), "user1", "secret"}, sampleLetter(), kShort);
        // Taken back before the checks, so that the allowance does not reach the tests that
        // follow.
        mail::setPlainLoopbackAllowed(false);
        EXPECT_EQ(r.outcome, mail::Outcome::ConnectFailed) << c.host;
        EXPECT_TRUE(server.received().authPlain.isEmpty()) << c.host;
        EXPECT_TRUE(server.received().mailFrom.isEmpty()) << c.host;
    }
}

TEST(MailEncoding, HeaderTextIsEncodedOnlyWhenNeededAndSplitIntoShortWords) {
    EXPECT_EQ(mail::encodeHeaderText(QStringLiteral("Hello, support")), "Hello, support");
    const QString longSubject = QStringLiteral("Очень длинная тема письма в техническую поддержку программы Трапевик 😀");
    const QByteArray encoded = mail::encodeHeaderText(longSubject);
    // 75 characters is the limit RFC 2047 sets for one encoded word, its markers included.
    for (const QByteArray& word : encoded.split(' ')) EXPECT_LE(word.size(), 75) << word.constData();
    EXPECT_EQ(decodeWords(encoded), longSubject);
}

TEST(MailEncoding, TheBodyFallsBackToUtf8OnlyWhenKoi8rCannotHoldIt) {
    EXPECT_EQ(mail::bodyCharset(QStringLiteral("Ёлка, ёж и щи")), "koi8-r");
    // KOI8-R has the letter ё but neither the number sign nor the angle quotes, so one such
    // character moves the whole body to UTF-8.
    EXPECT_EQ(mail::bodyCharset(QStringLiteral("Счёт № 5")), "utf-8");
    EXPECT_EQ(mail::bodyCharset(QStringLiteral("«Цитата»")), "utf-8");
}

}  // namespace
