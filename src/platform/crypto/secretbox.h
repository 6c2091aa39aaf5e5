#pragma once
// The stored password of the user's account for the update service, kept encrypted with
// libsodium's secretbox. The key is made at random on first use and kept in a key file of its
// own, readable by the user only; it is never part of the program.

#include <QString>

#include <optional>

namespace crypto {

// The key file: by default "trapevik/password.key" in the user's configuration folder. An empty
// path goes back to the default; tests point it into a temporary folder.
QString passwordKeyPath();
void setPasswordKeyPath(const QString& path);

// The encrypted form of a password, as one text value (nonce and box in base64). Empty text
// gives empty text. No value when the password cannot be encrypted (no key can be read or made),
// so that the caller keeps the value it has rather than storing an empty one.
std::optional<QString> EncryptPassword(const QString& password);

// The password from its encrypted form. Empty text for empty text and for any value that cannot
// be decrypted: typed by hand, damaged, or made under another key. Never makes a key.
QString DecryptPassword(const QString& stored);

}  // namespace crypto
