#pragma once

#include <QByteArray>
#include <QString>

// Texts in the fixed-width fields of frames and drive files. A text longer than its field
// is cut at a whole character, so a field never ends in half a character and never runs
// into the next one. The returned bytes hold no terminator.
namespace TextField {

// The text in the code page G_PageCode, at most maxBytes bytes.
QByteArray codePage(const QString &text, int maxBytes);
// The text in UTF-8, at most maxBytes bytes.
QByteArray utf8(const QString &text, int maxBytes);
// The text in UTF-16 big-endian, at most maxUnits code units (a pair of surrogates is
// kept whole or left out).
QByteArray utf16(const QString &text, int maxUnits);

} // namespace TextField
