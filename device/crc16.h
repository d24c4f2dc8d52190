#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

// The frame checksum: CRC-16 with the reflected polynomial 0x8408, initial value 0xFFFF
// and no final XOR, computed byte by byte through a 256-entry table.
const std::array<std::uint16_t, 256> &crc16Table();
std::uint16_t Crc16(const QByteArray &bytes, int count);
