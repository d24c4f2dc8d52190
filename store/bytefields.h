#pragma once

#include <QByteArray>
#include <QString>

// Byte fields of terminal frames and flash-drive records. Integers are big-endian.

// Stores the low `count` (1 to 4) bytes of value, most significant first, at
// buffer[position]; the buffer grows when it is too short.
void G_PutBigEndian(QByteArray &buffer, int position, int count, quint32 value);

// The `count` bytes from position as an unsigned big-endian number; count is cut to the
// bytes available.
quint64 G_GetBigEndian(const QByteArray &bytes, int position, int count);

// Text of `count` bytes from position by kind:
//  1 hexadecimal pairs separated by " ";  2 hexadecimal pairs separated by "-" (MAC);
//  3 decimal bytes separated by "." (IPv4);  4 single-byte characters up to the first NUL;
//  5 NUL-terminated UTF-8;  any other: `count` UTF-16 big-endian characters up to a NUL.
// Single-byte characters are read in code page G_PageCode. The NUL is not part of the text.
QString G_BytesToText(const QByteArray &bytes, int position, int count, int kind);

// Writes text at buffer[position] by kind (the buffer grows when it is too short):
//  1 dotted decimal numbers, one byte each (returns 0);  2 "-"-separated hexadecimal numbers
//  (returns 0);  3 single-byte characters and a NUL (returns 0);  4 UTF-8 and a NUL (returns
//  the bytes written, NUL included);  5 single-byte characters without terminator (returns
//  the bytes written);  any other: UTF-16 big-endian and a NUL character, at most 2002
//  characters (returns the characters written, NUL included).
// An empty text stores two NUL bytes and returns 0. Kinds 1 and 2 return -1 and write
// nothing when a part is not a number from 0 to 255.
int G_TextToBytes(const QString &text, QByteArray &buffer, int position, int kind);
