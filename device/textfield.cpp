#include "textfield.h"

#include "codepage.h"
#include "language.h"

namespace {

// Drops the last character (both halves of a surrogate pair).
void chopCharacter(QString &text)
{
    const bool pair = text.size() >= 2 && text.back().isLowSurrogate() && text.at(text.size() - 2).isHighSurrogate();
    text.chop(pair ? 2 : 1);
}

template<typename Encode>
QByteArray fitted(QString text, int maxBytes, Encode encode)
{
    // Every character takes at least one byte, so no more than maxBytes of them can fit
    // (a character may be a pair of surrogates).
    qsizetype end = 0;
    for (int characters = 0; end < text.size() && characters < maxBytes; ++characters)
        end += text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate() ? 2 : 1;
    text.truncate(end);
    QByteArray bytes = encode(text);
    while (bytes.size() > maxBytes && !text.isEmpty()) {
        chopCharacter(text);
        bytes = encode(text);
    }
    return bytes.size() > maxBytes ? QByteArray() : bytes;
}

} // namespace

namespace TextField {

QByteArray codePage(const QString &text, int maxBytes)
{
    return fitted(text, maxBytes, [](const QString &t) { return G_EncodeCodePage(t, G_PageCode); });
}

QByteArray utf8(const QString &text, int maxBytes)
{
    return fitted(text, maxBytes, [](const QString &t) { return t.toUtf8(); });
}

QByteArray utf16(const QString &text, int maxUnits)
{
    return fitted(text, maxUnits * 2, [](const QString &t) {
        QByteArray bytes;
        for (const QChar c : t) {
            bytes.append(static_cast<char>(c.unicode() >> 8));
            bytes.append(static_cast<char>(c.unicode() & 0xFF));
        }
        return bytes;
    });
}

} // namespace TextField
