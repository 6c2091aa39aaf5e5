/*
 * Encrypts passwords into text and back with a key kept in a file, and checks what becomes of that
 * file. The path of the key is shared state of the crypto module, so the fixture points it into a
 * temporary folder before a test and resets it afterwards. Failure looks different in the two
 * directions: encryption gives no value, while decryption gives empty text.
 */
#include "platform/crypto/secretbox.h"

#include "support/testsupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture object for each test, so a test starts with its own folder and
// no key left by an earlier one.
class SecretboxTest : public ::testing::Test {
protected:
    void SetUp() override { crypto::setPasswordKeyPath(dir.file("conf/trapevik/password.key")); }
    void TearDown() override { crypto::setPasswordKeyPath({}); }
    QString keyPath() const { return crypto::passwordKeyPath(); }
    test::TempDir dir;
};

TEST_F(SecretboxTest, RoundTripOfAnyPassword) {
    for (const QString& p : {QStringLiteral("x"), QStringLiteral("Пароль 123"), QStringLiteral(" с пробелами "),
                             QString(300, QChar(u'ё'))}) {
        // The samples cover one letter, spaces at both ends that must not be trimmed, and 300
        // letters that take 600 bytes in UTF-8.
        const auto stored = crypto::EncryptPassword(p);
        ASSERT_TRUE(stored.has_value()) << p.toStdString();
        EXPECT_NE(*stored, p);
        EXPECT_EQ(crypto::DecryptPassword(*stored), p);
    }
}

TEST_F(SecretboxTest, EmptyTextStaysEmptyWithoutMakingAKey) {
    EXPECT_EQ(crypto::EncryptPassword(QString()), QString());
    EXPECT_EQ(crypto::DecryptPassword(QString()), QString());
    EXPECT_FALSE(QFile::exists(keyPath()));
}

TEST_F(SecretboxTest, KeyFileIsMadeOnFirstUseForTheOwnerOnly) {
    ASSERT_TRUE(crypto::EncryptPassword("secret"));
    QFile key(keyPath());
    ASSERT_TRUE(key.exists());
    EXPECT_EQ(key.size(), 32);
    // Masks out the owner's read and write bits; whatever is left, such as group or other access,
    // must be nothing. Qt reports the owner under both the User and Owner flags, so both are
    // masked.
    EXPECT_EQ(key.permissions() & ~(QFileDevice::ReadUser | QFileDevice::ReadOwner | QFileDevice::WriteUser |
                                   QFileDevice::WriteOwner),
              QFileDevice::Permissions());
    // The key made first is kept: a second password uses it too.
    QFile::copy(keyPath(), dir.file("first.key"));
    const auto stored = crypto::EncryptPassword("another");
    QFile first(dir.file("first.key"));
    // The key is opened for reading after the second encryption, so a key rewritten by it would
    // differ from the copy.
    ASSERT_TRUE(first.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), key.readAll());
    EXPECT_EQ(crypto::DecryptPassword(*stored), "another");
}

TEST_F(SecretboxTest, ValuesThatCannotBeDecryptedReadAsEmpty) {
    const QString stored = *crypto::EncryptPassword("secret");
    QByteArray raw = QByteArray::fromBase64(stored.toLatin1());
    // Flips the lowest bit of the last byte. The result is still well-formed base64 of the same
    // length, so the damage has to be noticed in decryption itself.
    raw[raw.size() - 1] = char(raw[raw.size() - 1] ^ 1);
    const QString tampered = QString::fromLatin1(raw.toBase64());
    for (const QString& bad : {tampered, QStringLiteral("typed by hand"), QStringLiteral("AAAA"),
                               stored.left(10), QStringLiteral("Пароль")})
        EXPECT_EQ(crypto::DecryptPassword(bad), QString()) << bad.toStdString();
}

TEST_F(SecretboxTest, AnotherKeyCannotReadTheValue) {
    const QString stored = *crypto::EncryptPassword("secret");
    // There is no key file at the new path. Decryption must then give empty text and leave the
    // file unmade.
    crypto::setPasswordKeyPath(dir.file("other/password.key"));
    EXPECT_EQ(crypto::DecryptPassword(stored), QString());
    EXPECT_FALSE(QFile::exists(crypto::passwordKeyPath()));
}

TEST_F(SecretboxTest, ADamagedKeyFileIsAFailureAndIsKept) {
    ASSERT_TRUE(crypto::EncryptPassword("secret"));
    QFile key(keyPath());
    ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Five bytes instead of 32. Encryption has to fail rather than put a new key in place, because
    // values stored under the old key could then no longer be read.
    key.write("short");
    key.close();
    EXPECT_FALSE(crypto::EncryptPassword("secret").has_value());
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    EXPECT_EQ(key.readAll(), "short");
}

TEST_F(SecretboxTest, KeyFolderThatCannotBeMadeIsAFailure) {
    // An ordinary file stands where the key's parent folder would have to be, which stops the
    // folder from being made whatever rights the user running the test has.
    QFile blocker(dir.file("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    crypto::setPasswordKeyPath(dir.file("blocker/trapevik/password.key"));
    EXPECT_FALSE(crypto::EncryptPassword("secret").has_value());
}

}  // namespace
