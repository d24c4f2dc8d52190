#pragma once

#include <QByteArray>
#include <QString>

namespace ReleaseSignature {

// True when signatureText (the 64 signature bytes in base64, surrounding blanks ignored)
// is a valid Ed25519 signature of exactly these message bytes by publicKey (the 32 key
// bytes in base64). A missing or malformed key or signature never verifies.
bool verify(const QByteArray &message, const QByteArray &signatureText, const QString &publicKey);

// The SHA-256 of the bytes as 64 lower-case hex digits.
QByteArray sha256Hex(const QByteArray &bytes);

// True for 64 hex digits (either case).
bool isSha256Hex(const QString &text);

} // namespace ReleaseSignature
