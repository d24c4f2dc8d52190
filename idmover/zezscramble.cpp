/*
 * Turns a connection string into capital letters and back. Each UTF-8 byte is XORed with the high
 * byte of a 16-bit key, the key then advances from the scrambled byte, and the scrambled byte is
 * written as two letters. The key depends only on the seed and the scrambled bytes, so
 * unscrambling rebuilds the same key sequence from the stored letters.
 */
#include "zezscramble.h"

#include <QByteArray>

namespace {

// Every installation's "Zez.ini" depends on these; changing one makes existing files unreadable.
constexpr unsigned Radix = 16;
constexpr unsigned PairAddend = 0x5A;
constexpr quint16 KeySeed = 0xB3C5;
constexpr quint16 KeyMultiplier = 0x6F3D;
constexpr quint16 KeyAddend = 0x2A91;
constexpr char FirstLetter = 'A';

quint16 nextKey(quint16 key, quint8 scrambled)
{
    return static_cast<quint16>((static_cast<unsigned>(key) + scrambled) * KeyMultiplier + KeyAddend);
}

quint8 byteOfPair(QChar first, QChar second)
{
    return static_cast<quint8>((first.unicode() * Radix + second.unicode() + PairAddend) & 0xFF);
}

} // namespace

QString G_ScrambleConnection(const QString &connection)
{
    const QByteArray plain = connection.toUtf8();
    // The pair of letters whose byte is 0; any byte b is then the pair offset by b in base 16.
    const unsigned base = (FirstLetter * Radix + FirstLetter + PairAddend) & 0xFF;
    QString stored;
    stored.reserve(plain.size() * 2);
    quint16 key = KeySeed;
    for (const char c : plain) {
        const quint8 scrambled = static_cast<quint8>(static_cast<quint8>(c) ^ (key >> 8));
        key = nextKey(key, scrambled);
        // offset is the scrambled byte minus base, modulo 256, written as a high-nibble letter and
        // a low-nibble letter; byteOfPair adds base back, because the letters FirstLetter + h and
        // FirstLetter + l give base + 16h + l modulo 256.
        const unsigned offset = (scrambled + 256 - base) & 0xFF;
        stored += QLatin1Char(static_cast<char>(FirstLetter + offset / Radix));
        stored += QLatin1Char(static_cast<char>(FirstLetter + offset % Radix));
    }
    return stored;
}

QString G_UnscrambleConnection(const QString &stored)
{
    QByteArray plain;
    plain.reserve(stored.size() / 2);
    quint16 key = KeySeed;
    for (qsizetype i = 0; i + 1 < stored.size(); i += 2) {
        const quint8 scrambled = byteOfPair(stored.at(i), stored.at(i + 1));
        plain.append(static_cast<char>(scrambled ^ (key >> 8)));
        key = nextKey(key, scrambled);
    }
    return QString::fromUtf8(plain);
}
