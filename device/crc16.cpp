/*
 * Builds the 256-entry lookup table at compile time and folds each byte of the buffer into a
 * running 16-bit value.
 */
#include "crc16.h"

namespace {

constexpr std::array<std::uint16_t, 256> makeTable()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0x8408 : crc >> 1;
        table[i] = static_cast<std::uint16_t>(crc);
    }
    return table;
}

constexpr std::array<std::uint16_t, 256> table = makeTable();

} // namespace

const std::array<std::uint16_t, 256> &crc16Table()
{
    return table;
}

std::uint16_t Crc16(const QByteArray &bytes, int count)
{
    std::uint16_t crc = 0xFFFF;
    // A count larger than the buffer is clamped to its size; a count of zero or below returns
    // 0xFFFF unchanged.
    const int n = qMin(count, static_cast<int>(bytes.size()));
    for (int i = 0; i < n; ++i)
        crc = table[(crc ^ static_cast<std::uint8_t>(bytes[i])) & 0xFF] ^ (crc >> 8);
    return crc;
}
