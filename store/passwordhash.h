#pragma once

#include <QString>

// Operator passwords are kept only as salted Argon2id hashes. A password counts without
// the blanks around it: hashing and checking both trim it, so a password set by init-db,
// the Password dialog or punchctl is the one the login accepts.

// A new hash of the password in libsodium's self-describing text form; empty on failure.
QString hashPassword(const QString &password);
// True when the password matches the stored hash. A text that is no hash never matches.
bool verifyPassword(const QString &password, const QString &storedHash);
// A random password of `length` letters and digits (no look-alike characters).
QString generatePassword(int length = 6);
