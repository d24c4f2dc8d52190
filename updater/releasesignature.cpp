/*
 * Checks Ed25519 detached signatures with libsodium, and computes or recognises SHA-256 hex
 * digests for the release files.
 */
#include "releasesignature.h"

#include <QCryptographicHash>

#include <sodium.h>

namespace {

// Decodes strict base64 of exactly the expected length; empty otherwise.
QByteArray decodeExact(const QByteArray &text, qsizetype length)
{
    // AbortOnBase64DecodingErrors makes any character outside the alphabet fail the decode, and
    // the length check rejects a truncated value. For example, a key that decodes to 31 bytes
    // returns empty.
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != length)
        return QByteArray();
    return decoded.decoded;
}

} // namespace

namespace ReleaseSignature {

bool verify(const QByteArray &message, const QByteArray &signatureText, const QString &publicKey)
{
    // A negative result means libsodium cannot be used, so nothing verifies.
    if (sodium_init() < 0)
        return false;
    const QByteArray key = decodeExact(publicKey.toLatin1(), crypto_sign_PUBLICKEYBYTES);
    const QByteArray signature = decodeExact(signatureText, crypto_sign_BYTES);
    // Empty here stands for a failed decode, so an absent or malformed key or signature never
    // reaches the verifier.
    if (key.isEmpty() || signature.isEmpty())
        return false;
    // Gives 0 only for a valid signature over exactly message.size() bytes.
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                       reinterpret_cast<const unsigned char *>(message.constData()),
                                       static_cast<unsigned long long>(message.size()),
                                       reinterpret_cast<const unsigned char *>(key.constData()))
        == 0;
}

QByteArray sha256Hex(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

bool isSha256Hex(const QString &text)
{
    if (text.size() != 64)
        return false;
    for (const QChar c : text) {
        // Lowercasing first lets 'A'..'F' count as hex digits.
        const char16_t u = c.toLower().unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f')))
            return false;
    }
    return true;
}

} // namespace ReleaseSignature
