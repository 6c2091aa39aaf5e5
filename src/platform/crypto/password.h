#pragma once
// Salted, slow password hashes (libsodium's crypto_pwhash_str), so that a stored password never
// sits in the settings as readable text.

#include <QString>

namespace crypto {

// The hash text of password, to be stored; empty when hashing failed (out of memory).
QString hashPassword(const QString& password);

// Whether password matches a hash made by hashPassword. False for a text that is no such hash.
bool verifyPassword(const QString& hash, const QString& password);

// Whether text has the form of a stored hash.
bool isPasswordHash(const QString& text);

// Overwrites the characters of a password held in a string before it is released.
void wipe(QString& text);

}  // namespace crypto
