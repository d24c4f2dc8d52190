#pragma once

#include <QByteArray>
#include <QString>

// The release key pair: Ed25519, kept as base64 text files ("NAME.public" holds the 32
// public bytes, "NAME.secret" the 64 secret bytes and is readable by its owner only).
namespace ReleaseKeys {

struct KeyPair
{
    QByteArray publicKey; // 32 bytes
    QByteArray secretKey; // 64 bytes
};

// Empty keys when the crypto library cannot start.
KeyPair generate();

// The 64-byte detached signature of the message.
QByteArray sign(const QByteArray &message, const QByteArray &secretKey);

// Writes base.public and base.secret; refuses to overwrite either.
bool writeKeyPair(const QString &base, const KeyPair &keys, QString *error);

// The secret key of a ".secret" file; empty (with error set) when it is not one.
QByteArray readSecretKey(const QString &path, QString *error);

} // namespace ReleaseKeys
