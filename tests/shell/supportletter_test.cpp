/*
 * Tests the letter to technical support from the checks of its fields to its arrival at a mail
 * server. The first tests call the address, telephone and body functions directly. The window
 * tests fill frmTPmail, press its buttons through their handlers and compare the messages, the
 * saved entries and what a local test server received. Their fixture first points the settings,
 * the program folder and the password key into a temporary folder. Mail must be configured before
 * the send, and the answers to questions queued before the click that raises them.
 */
#include "shell/supportletter.h"
#include "shell/supportletter_checks.h"
#include "shell/supportletter_send.h"

#include "platform/crypto/secretbox.h"
#include "platform/files/folders.h"
#include "platform/mail/smtp.h"
#include "platform/mail/smtp_testserver.h"
#include "platform/settings/settings.h"
#include "platform/ui/status.h"
#include "support/testsupport.h"

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringDecoder>

#include <gtest/gtest.h>

namespace {

using shell::frmTPmail;

TEST(SupportLetterChecks, EmailAddressesAndLists) {
    struct Case {
        const char16_t* email;
        bool valid;
        const char16_t* reason;
    };
    // The order of the checks shows in the reasons: Bad@x has no dot either, but is reported as
    // too short. The reason quotes the address in small letters. One semicolon at the end is
    // allowed, an empty entry in the middle counts as an address that is too short, and a lone
    // semicolon means that no address was given.
    const Case cases[] = {
        {u"ivanov@mail.ru", true, u""},
        {u"  Ivanov@Mail.RU  ", true, u""},  // blanks and capitals do not matter
        {u"a@b.ru", false, u"a@b.ru: Слишком короткая!"},
        {u"иван@mail.ru", false, u"иван@mail.ru: Встречаются невалидные символы!"},
        {u"ivanov.mail.ru", false, u"ivanov.mail.ru: Отсутствуют @ или .!"},
        {u"iva@nov@mail.ru", false, u"iva@nov@mail.ru: Очень много @!"},
        {u"ivanov@mail..ru", false, u"ivanov@mail..ru: Невалидная электронная почта!"},
        {u".vanov@mail.ru", false, u".vanov@mail.ru: Невалидная электронная почта!"},
        {u"ivanov@.mailru", false, u"ivanov@.mailru: Невалидная электронная почта!"},
        {u"ivanov@mail.info", false, u"ivanov@mail.info: Суффикс слишком длинный!"},
        {u"ivanov@mail.r", false, u"ivanov@mail.r: Суффикс слишком короткий!"},
        {u"ivanov@mail.ru;petrov@yandex.ru;", true, u""},
        // every address of a list must pass, also when a good one follows a bad one
        {u"Bad@x;petrov@yandex.ru", false, u"bad@x: Слишком короткая!"},
        {u"petrov@yandex.ru;;ivanov@mail.ru", false, u": Слишком короткая!"},
        {u";", false, u"Не указан адрес!"},
    };
    for (const Case& c : cases) {
        // Filled beforehand, so that a valid address proves that the function empties the reason
        // instead of leaving it alone.
        QString reason = QStringLiteral("before");
        const QString email = QString::fromUtf16(c.email);
        EXPECT_EQ(shell::IsValidEmailAddress(email, reason), c.valid) << email.toStdString();
        EXPECT_EQ(reason, QString::fromUtf16(c.reason)) << email.toStdString();
    }
}

TEST(SupportLetterChecks, TelephoneNumbers) {
    struct Case {
        const char* phone;
        bool valid;
    };
    // The last seven digits stand together or as 3-2-2, so 12-345-67 is refused. In front of them
    // comes at least one digit, with an optional group in brackets that may not be empty. Unlike
    // in an e-mail address, blanks at the ends are not forgiven.
    const Case cases[] = {
        {"8(495)123-45-67", true}, {"84951234567", true}, {"8(495)1234567", true}, {"1123-45-67", true},
        {"123-45-67", false},      // at least one digit before the seven
        {" 84951234567", false},   {"84951234567 ", false}, {"+74951234567", false},
        {"8 495 123-45-67", false}, {"8(495)12-345-67", false}, {"8()1234567", false},
        {"8495123456\n7", false},
    };
    for (const Case& c : cases) EXPECT_EQ(shell::IsValidPhone(QString::fromLatin1(c.phone)), c.valid) << c.phone;
    // A digit test that follows Unicode would accept these, so the check has to be limited to 0 to
    // 9.
    EXPECT_FALSE(shell::IsValidPhone(QStringLiteral("٨٤٩٥١٢٣٤٥٦٧")));  // digits of another script
}

TEST(SupportLetterChecks, TheBodyHasSixLinesWithTheFieldsAsTyped) {
    // The name begins with a blank, which must survive: the expected text has two blanks after the
    // colon. The false selects the telephone line instead of the one for e-mail.
    const QString body = shell::ComposeLetterBody({QStringLiteral(" Иванова А. А."), false, QStringLiteral("84951234567"),
                                                   QStringLiteral("ivanova"), QStringLiteral("Строка 1\r\nСтрока 2")});
    EXPECT_EQ(body, QStringLiteral("Программа: Трапевик Версии:") + shell::ProgramVersion() +
                        QStringLiteral("\r\nФИО пользователя:  Иванова А. А.\r\nЛогин пользователя: ivanova\r\n"
                                       "Телефон для обратной связи: 84951234567\r\nТекст сообщения: \r\nСтрока 1\r\nСтрока 2"));
    EXPECT_EQ(shell::ProgramVersion(), QStringLiteral("10.4.4"));
}

class SupportLetterWindow : public ::testing::Test {
protected:
    // These settings belong to the whole process, not to a window. TearDown therefore takes each
    // one back, while the temporary folder still exists.
    void SetUp() override {
        settings::setFilePath(dir.file(QStringLiteral("trapevik.ini")));
        files::setProgramFolder(dir.path());
        mail::setPlainLoopbackAllowed(true);
        crypto::setPasswordKeyPath(dir.file(QStringLiteral("password.key")));
    }
    void TearDown() override {
        mail::setPlainLoopbackAllowed(false);
        crypto::setPasswordKeyPath({});
        settings::setFilePath({});
        files::setProgramFolder({});
    }

    // The default password is stored as plain text. An empty one stands for an account that has
    // not been set up.
    void configureMail(int port, const QString& password = QStringLiteral("secret")) {
        settings::SaveSetting(QStringLiteral("mail"), QStringLiteral("smtpserver"), QStringLiteral("127.0.0.1"));
        settings::SaveSetting(QStringLiteral("mail"), QStringLiteral("smtpport"), QString::number(port));
        settings::SaveSetting(QStringLiteral("mail"), QStringLiteral("sendusername"), QStringLiteral("account1"));
        settings::SaveSetting(QStringLiteral("mail"), QStringLiteral("sendpassword"), password);
    }

    // Fills what a send requires, with an e-mail address as the contact. The tests then spoil a
    // single field, so a refusal can only come from that one.
    static void fill(frmTPmail& w) {
        w.Text4->setText(QStringLiteral("Иванова Анна"));
        w.Text5->setText(QStringLiteral("Ivanova@Mail.ru"));
        w.Text6->setText(QStringLiteral("ivanova"));
        w.Text2->setPlainText(QStringLiteral("Не печатается меню.\nПомогите."));
    }

    QString writeFile(const QString& name, const QByteArray& content) {
        QFile f(dir.file(name));
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return f.fileName();
    }

    static QString user(const char* key) { return settings::GetSetting(QStringLiteral("User"), QString::fromLatin1(key)); }

    test::TempDir dir;
};

TEST_F(SupportLetterWindow, ABlankRequiredFieldStopsTheSendAndNamesItsLabel) {
    frmTPmail w;
    fill(w);
    // Blanks alone must count as an empty field.
    w.Text6->setText(QStringLiteral("   "));
    w.Ok_Click();
    ASSERT_EQ(test::messages().shown.size(), 1u);
    EXPECT_EQ(test::messages().lastText(),
              QStringLiteral("Необходимо обязательно заполнить поле \"! Логин для входа на сайт https://trapevik.ru\"."));
    // A refused letter must not save the entries either, so the key has to be absent and not just
    // empty.
    EXPECT_FALSE(settings::HasSetting(QStringLiteral("User"), QStringLiteral("mailTPNaim")));
}

TEST_F(SupportLetterWindow, ABadContactIsWarnedAboutWithItsReason) {
    frmTPmail w;
    fill(w);
    // The second address is good, so a check that kept only the last result would let the list
    // pass.
    w.Text5->setText(QStringLiteral("Bad@x;ivanova@mail.ru"));
    w.Ok_Click();
    EXPECT_EQ(test::messages().lastText(),
              QStringLiteral("Сообщение не отправлено. Введенная электронная почта некорректна. bad@x: Слишком короткая!"));
    w.Option1[1]->click();
    EXPECT_EQ(w.Label5->text(), QStringLiteral("! Телефон для обратной связи"));
    EXPECT_EQ(w.Text5->text(), QStringLiteral("Bad@x;ivanova@mail.ru"));  // switching keeps the text
    // The text is unchanged, but after the switch it is judged as a telephone number and refused
    // with the other message.
    w.Ok_Click();
    EXPECT_EQ(test::messages().lastText(), QStringLiteral("Сообщение не отправлено. Введенный номер телефона некорректен. "));
}

TEST_F(SupportLetterWindow, TheLetterReachesTheServerWithItsAttachmentsAndTheWindowCloses) {
    test::SmtpTestServer server;
    configureMail(server.port());
    // The length is given because the content holds a zero byte, at which a plain string would
    // end: 4 + 1 + 5 = 10 bytes.
    const QString kept = writeFile(QStringLiteral("Меню-требование.xlsx"), QByteArray("xlsx\0bytes", 10));
    const QString gone = writeFile(QStringLiteral("старый.txt"), "old");

    frmTPmail w;
    fill(w);
    // Queued before the click, because Command1_Click opens the file dialog and does not return
    // until it is answered.
    test::onNextDialog([&](QDialog& d) {
        static_cast<QFileDialog&>(d).selectFile(kept);
        return int(QDialog::Accepted);
    });
    w.Command1_Click(0);
    EXPECT_EQ(w.Text3[0]->text(), QStringLiteral("Меню-требование.xlsx"));
    EXPECT_EQ(user("frmMAILFile"), dir.path());
    // The path is entered while the file still exists and the file is deleted afterwards, as if it
    // had vanished between choosing and sending.
    w.AttachmentPaths[2] = gone;
    QFile::remove(gone);

    test::messages().answer(ui::Yes);  // send without the missing file
    w.Ok_Click();

    // The question about the missing file and the report of success.
    ASSERT_EQ(test::messages().shown.size(), 2u);
    EXPECT_EQ(test::messages().shown[1].icon, ui::Information);
    EXPECT_TRUE(test::messages().lastText().startsWith(QStringLiteral("Сообщение успешно отправлено.")));
    EXPECT_EQ(ui::statusText(), QStringLiteral("Сообщение успешно отправлено"));
    EXPECT_EQ(w.result(), QDialog::Accepted);

    const auto& got = server.received();
    // The login is a zero byte, the account, a zero byte and the password: 1 + 8 + 1 + 6 = 16
    // bytes.
    EXPECT_EQ(got.authPlain, QByteArray("\0account1\0secret", 16));
    EXPECT_EQ(got.mailFrom, "<" + shell::SupportSenderMailbox().toLatin1() + ">");
    EXPECT_EQ(got.rcptTo, QList<QByteArray>{"<" + shell::SupportMailbox().toLatin1() + ">"});
    const QList<test::MailPart> parts = test::parseLetter(got.data);
    // The body and the one file that still exists; the missing attachment leaves no empty part
    // behind.
    ASSERT_EQ(parts.size(), 2);
    const QString body = QStringDecoder("koi8-r").decode(parts[0].content);
    // The line breaks of the text box arrive as carriage return and line feed, and the address
    // keeps the capitals it was typed with.
    EXPECT_TRUE(body.endsWith(QStringLiteral("Эл. почта для обратной связи: Ivanova@Mail.ru\r\nТекст сообщения: \r\nНе печатается меню.\r\nПомогите.")))
        << body.toStdString();
    EXPECT_EQ(parts[1].content, QByteArray("xlsx\0bytes", 10));
}

// The account's password is read sealed; one found in plain text is sealed in the file, then used.
TEST_F(SupportLetterWindow, ThePasswordIsKeptSealed) {
    struct Case {
        const char* name;
        bool sealedBefore;
    };
    for (const Case c : {Case{"sealed", true}, Case{"plain text", false}}) {
        SCOPED_TRACE(c.name);
        // A new server for each case, so that the login it received belongs to this send.
        test::SmtpTestServer server;
        const std::optional<QString> sealed = crypto::EncryptPassword(QStringLiteral("тайна"));
        ASSERT_TRUE(sealed);
        configureMail(server.port(), c.sealedBefore ? *sealed : QStringLiteral("тайна"));
        EXPECT_EQ(shell::Send_Mail(shell::SupportMailbox(), QStringLiteral("Тема"), QStringLiteral("Текст"), {}), shell::MailSent);
        // The 10 counted bytes are the account between its two zero bytes. The password follows in
        // UTF-8, unsealed, whichever way it was stored.
        EXPECT_EQ(server.received().authPlain, QByteArray("\0account1\0", 10) + QStringLiteral("тайна").toUtf8());
        const QString stored = settings::GetSetting(QStringLiteral("mail"), QStringLiteral("sendpassword"));
        // Holds for both cases: a password found as plain text must have been replaced in the
        // settings by its sealed form, which the next line opens again.
        EXPECT_NE(stored, QStringLiteral("тайна"));
        EXPECT_EQ(crypto::DecryptPassword(stored), QStringLiteral("тайна"));
    }
}

TEST_F(SupportLetterWindow, AFailedSendKeepsTheWindowAndStillRemembersTheEntries) {
    // Nothing listens on this port, so the connection itself fails.
    configureMail(test::SmtpTestServer::closedPort());
    {
        frmTPmail w;
        fill(w);
        w.Option1[1]->click();
        w.Text5->setText(QStringLiteral("8(495)123-45-67"));
        w.Ok_Click();
        EXPECT_EQ(test::messages().lastText(),
                  QStringLiteral("При отправке сообщения произошла ошибка. Проверьте интернет соединение или повторите попытку позже."));
        EXPECT_EQ(ui::statusText(), QStringLiteral("При отправке сообщения произошла ошибка"));
        EXPECT_NE(w.result(), QDialog::Accepted);
        // The button must be usable again after the failure, so that the user can repeat the send
        // from the same window.
        EXPECT_TRUE(w.Ok->isEnabled());
    }
    // The first window is gone by now, so whatever this one shows has come from the settings. The
    // contact entries return, the text of the message does not.
    frmTPmail again;
    EXPECT_EQ(again.Text4->text(), QStringLiteral("Иванова Анна"));
    EXPECT_EQ(again.Text5->text(), QStringLiteral("8(495)123-45-67"));
    EXPECT_TRUE(again.Option1[1]->isChecked());
    EXPECT_EQ(again.Label5->text(), QStringLiteral("! Телефон для обратной связи"));
    EXPECT_EQ(again.Text1->text(), QStringLiteral("Трапевик"));
    EXPECT_TRUE(again.Text2->toPlainText().isEmpty());
}

TEST_F(SupportLetterWindow, WithoutAPasswordNothingIsSentAndTheUserIsToldItIsNotConfigured) {
    test::SmtpTestServer server;
    configureMail(server.port(), QString());
    frmTPmail w;
    fill(w);
    w.Ok_Click();
    EXPECT_TRUE(test::messages().lastText().startsWith(QStringLiteral("Отправка писем в техническую поддержку не настроена")));
    // Called directly as well, so that the refusal is shown to come from the sending function and
    // not only from the window.
    EXPECT_EQ(shell::Send_Mail(shell::SupportMailbox(), QStringLiteral("s"), QStringLiteral("b"), {}), shell::MailNotConfigured);
    // It is not enough that no letter arrived: the server must not have been contacted at all.
    EXPECT_FALSE(server.stop().connected);
}

TEST_F(SupportLetterWindow, MissingAttachmentAnsweredNoSendsNothingAndSavesNothing) {
    test::SmtpTestServer server;
    configureMail(server.port());
    frmTPmail w;
    fill(w);
    w.AttachmentPaths[1] = dir.file(QStringLiteral("нет такого.txt"));
    test::messages().answer(ui::No);
    w.Ok_Click();
    // The question is the only message: after No the window reports neither success nor failure.
    EXPECT_EQ(test::messages().shown.size(), 1u);
    EXPECT_FALSE(settings::HasSetting(QStringLiteral("User"), QStringLiteral("mailTPNaim")));
    EXPECT_FALSE(server.stop().connected);
}

// A file that cannot be read stops the letter before anything is sent, with its message
// for a file held by another process.
TEST_F(SupportLetterWindow, AnUnreadableAttachmentSendsNothing) {
    test::SmtpTestServer server;
    configureMail(server.port());
    // A folder stands in for the unreadable file: it exists, but cannot be opened and read as a
    // file.
    EXPECT_EQ(shell::Send_Mail(shell::SupportMailbox(), QStringLiteral("s"), QStringLiteral("b"), {dir.path()}),
              shell::MailAttachmentUnreadable);
    EXPECT_FALSE(server.stop().connected);
}

TEST_F(SupportLetterWindow, ClearingAnAttachmentRowAsksFirst) {
    frmTPmail w;
    // The path and the name shown are separate, so both are set here and both must be empty after
    // the clearing.
    w.AttachmentPaths[0] = dir.file(QStringLiteral("a.txt"));
    w.Text3[0]->setText(QStringLiteral("a.txt"));
    w.Command2_Click(1);  // an empty row asks nothing
    EXPECT_TRUE(test::messages().shown.empty());
    w.Command2_Click(0);  // No is the default
    EXPECT_EQ(w.Text3[0]->text(), QStringLiteral("a.txt"));
    test::messages().answer(ui::Yes);
    w.Command2_Click(0);
    EXPECT_TRUE(w.Text3[0]->text().isEmpty());
    EXPECT_TRUE(w.AttachmentPaths[0].isEmpty());
}

}  // namespace
