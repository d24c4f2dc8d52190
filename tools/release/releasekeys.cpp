/*
 * Creates Ed25519 key pairs and detached signatures with libsodium, and stores a pair as two
 * base64 text files that can be read back. generate and sign both call sodium_init themselves, so
 * no setup call has to come first. writeKeyPair takes generate's result and turns an empty pair
 * into an error message. readSecretKey accepts exactly what writeKeyPair wrote for the secret
 * half: one base64 line that decodes to crypto_sign_SECRETKEYBYTES bytes.
 */
#include "releasekeys.h"

#include <QFile>

#include <sodium.h>

namespace ReleaseKeys {

KeyPair generate()
{
    KeyPair keys;
    // If libsodium cannot start, both keys stay empty, and writeKeyPair reports that as its error.
    if (sodium_init() < 0)
        return keys;
    keys.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    keys.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(keys.publicKey.data()),
                        reinterpret_cast<unsigned char *>(keys.secretKey.data()));
    return keys;
}

QByteArray sign(const QByteArray &message, const QByteArray &secretKey)
{
    // A secret key of the wrong length gives an empty signature, so callers must check for isEmpty
    // rather than trust the size.
    if (sodium_init() < 0 || secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return QByteArray();
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    // The length out-parameter is nullptr because a detached signature always has
    // crypto_sign_BYTES bytes, the size the buffer was made with.
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(message.constData()),
                         static_cast<unsigned long long>(message.size()),
                         reinterpret_cast<const unsigned char *>(secretKey.constData()));
    return signature;
}

namespace {

bool writeNew(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions, QString *error)
{
    QFile file(path);
    // NewOnly: an existing key is never overwritten by accident.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    // Permissions are narrowed before any bytes are written, so the key never sits in a file with
    // the wider default mode.
    if (!file.setPermissions(permissions) || file.write(bytes) != bytes.size() || !file.flush()) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

} // namespace

bool writeKeyPair(const QString &base, const KeyPair &keys, QString *error)
{
    if (keys.publicKey.isEmpty() || keys.secretKey.isEmpty()) {
        *error = QStringLiteral("no key pair could be generated");
        return false;
    }
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The secret file is written first, and because of && the public file is skipped when it
    // fails. With base "release", 64 secret bytes become 88 base64 characters in release.secret
    // and 32 public bytes become 44 in release.public.
    return writeNew(base + QStringLiteral(".secret"), keys.secretKey.toBase64() + '\n', ownerOnly, error)
        && writeNew(base + QStringLiteral(".public"), keys.publicKey.toBase64() + '\n',
                    ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther, error);
}

QByteArray readSecretKey(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return QByteArray();
    }
    // trimmed drops the newline that writeKeyPair appended. AbortOnBase64DecodingErrors makes a
    // stray character fail the read instead of being skipped.
    const auto decoded = QByteArray::fromBase64Encoding(file.readAll().trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != crypto_sign_SECRETKEYBYTES) {
        *error = path + QStringLiteral(": not a secret release key");
        return QByteArray();
    }
    return decoded.decoded;
}

} // namespace ReleaseKeys
