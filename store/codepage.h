#pragma once

#include <QByteArray>
#include <QString>

// Converts between Unicode and the Windows code page of the language file ("PageCode"):
// n > 0 is code page n, 0 is Windows-1252. A character the code page lacks becomes '?'.
QByteArray G_EncodeCodePage(const QString &text, int pageCode);
QString G_DecodeCodePage(const QByteArray &bytes, int pageCode);
