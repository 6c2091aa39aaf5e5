/*
 * Hashes a password into one text that carries its own salt and cost, and checks passwords against
 * it, zeroing the temporary UTF-8 bytes once libsodium has read them.
 */
#include "platform/crypto/password.h"

#include <sodium.h>

#include <QByteArray>

namespace crypto {

namespace {

bool sodiumReady() {
    // sodium_init gives 1 when the library is already initialised, so only a negative result
    // counts as failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

void wipe(QByteArray& bytes) {
    if (!bytes.isEmpty()) sodium_memzero(bytes.data(), size_t(bytes.size()));
}

}  // namespace

QString hashPassword(const QString& password) {
    if (!sodiumReady()) return {};
    QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const int rc = crypto_pwhash_str(out, utf8.constData(), size_t(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                     crypto_pwhash_MEMLIMIT_INTERACTIVE);
    wipe(utf8);
    return rc == 0 ? QString::fromLatin1(out) : QString();
}

bool verifyPassword(const QString& hash, const QString& password) {
    if (!sodiumReady() || !isPasswordHash(hash)) return false;
    const QByteArray stored = hash.toLatin1();
    QByteArray utf8 = password.toUtf8();
    // Salt and cost are read from the stored text, so hashes made under other limits still verify.
    const bool match = crypto_pwhash_str_verify(stored.constData(), utf8.constData(), size_t(utf8.size())) == 0;
    wipe(utf8);
    return match;
}

bool isPasswordHash(const QString& text) {
    return text.startsWith(QLatin1String("$argon2")) && text.size() < crypto_pwhash_STRBYTES;
}

void wipe(QString& text) {
    if (text.isEmpty()) return;
    text.detach();
    // The size is in bytes: 8 characters clear 16.
    sodium_memzero(text.data(), size_t(text.size()) * sizeof(QChar));
    text.clear();
}

}  // namespace crypto
