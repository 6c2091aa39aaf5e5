/*
 * Checks that a password hash is salted and matches its own password alone, that plain text does
 * not pass for a hash, and that wiping one string spares its copies.
 */
#include "platform/crypto/password.h"

#include <gtest/gtest.h>

namespace {

TEST(PasswordHash, IsSaltedAndVerifiesOnlyTheSamePassword) {
    const QString a = crypto::hashPassword("Секрет 1");
    const QString b = crypto::hashPassword("Секрет 1");
    ASSERT_FALSE(a.isEmpty());
    EXPECT_TRUE(crypto::isPasswordHash(a));
    EXPECT_NE(a, b);  // salted
    EXPECT_FALSE(a.contains("Секрет"));
    EXPECT_TRUE(crypto::verifyPassword(a, "Секрет 1"));
    EXPECT_TRUE(crypto::verifyPassword(b, "Секрет 1"));
    EXPECT_FALSE(crypto::verifyPassword(a, "секрет 1"));  // letter case counts
    EXPECT_FALSE(crypto::verifyPassword(a, ""));
}

TEST(PasswordHash, APlainTextIsNoHash) {
    EXPECT_FALSE(crypto::isPasswordHash("Секрет 1"));
    // A stored value that is not a hash fails even against identical text: verification does not
    // fall back to comparing strings.
    EXPECT_FALSE(crypto::verifyPassword("Секрет 1", "Секрет 1"));
    EXPECT_FALSE(crypto::verifyPassword("", ""));
}

TEST(PasswordHash, WipeEmptiesTheText) {
    QString text = "пароль";
    // QString copies share one buffer until one of them is written to, so wiping without detaching
    // first would blank this copy too.
    const QString shared = text;  // another copy keeps its own characters
    crypto::wipe(text);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(shared, "пароль");
}

}  // namespace
