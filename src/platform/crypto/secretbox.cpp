#include "platform/crypto/secretbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sodium.h>

namespace crypto {

namespace {

QString& keyPathOverride() {
    static QString path;
    return path;
}

// The key bytes, wiped when they go out of scope.
class Key {
public:
    Key() : bytes_(crypto_secretbox_KEYBYTES, '\0') {}
    ~Key() { sodium_memzero(bytes_.data(), size_t(bytes_.size())); }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    unsigned char* data() { return reinterpret_cast<unsigned char*>(bytes_.data()); }
    QByteArray& bytes() { return bytes_; }

private:
    QByteArray bytes_;
};

bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Reads the key file; false when it is missing, unreadable or not a key.
bool readKey(Key& key) {
    QFile file(passwordKeyPath());
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray raw = file.read(crypto_secretbox_KEYBYTES + 1);
    if (raw.size() != int(crypto_secretbox_KEYBYTES)) return false;
    memcpy(key.data(), raw.constData(), crypto_secretbox_KEYBYTES);
    return true;
}

// Makes a new key file with owner-only rights. Created exclusively, so a key made at the same
// moment by another instance is never overwritten: that one is read instead.
bool makeKey(Key& key) {
    const QString path = passwordKeyPath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir(folder).exists()) {
        if (!QDir().mkpath(folder)) return false;
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return readKey(key);
    randombytes_buf(key.data(), crypto_secretbox_KEYBYTES);
    const bool written = file.write(key.bytes()) == int(crypto_secretbox_KEYBYTES) && file.flush();
    file.close();
    if (!written) file.remove();
    return written;
}

}  // namespace

QString passwordKeyPath() {
    if (!keyPathOverride().isEmpty()) return keyPathOverride();
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("trapevik/password.key"));
}

void setPasswordKeyPath(const QString& path) { keyPathOverride() = path; }

std::optional<QString> EncryptPassword(const QString& password) {
    if (password.isEmpty()) return QString();
    if (!sodiumReady()) return std::nullopt;
    Key key;
    // An existing key file that cannot be read is a failure, never a reason to make a new key:
    // that would lose every password kept under the old one.
    if (!(QFile::exists(passwordKeyPath()) ? readKey(key) : makeKey(key))) return std::nullopt;

    const QByteArray plain = password.toUtf8();
    QByteArray message(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(message.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()), size_t(plain.size()), nonce,
                          key.data());
    return QString::fromLatin1(message.toBase64());
}

QString DecryptPassword(const QString& stored) {
    if (stored.isEmpty() || !sodiumReady()) return QString();
    const auto decoded = QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)) return QString();
    Key key;
    if (!readKey(key)) return QString();

    const QByteArray& message = decoded.decoded;
    const auto* nonce = reinterpret_cast<const unsigned char*>(message.constData());
    const qsizetype boxSize = message.size() - qsizetype(crypto_secretbox_NONCEBYTES);
    QByteArray plain(boxSize - qsizetype(crypto_secretbox_MACBYTES), '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   size_t(boxSize), nonce, key.data()) != 0)
        return QString();
    return QString::fromUtf8(plain);
}

}  // namespace crypto
