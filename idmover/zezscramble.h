#pragma once

#include <QString>

// The form in which "Zez.ini" keeps its connection string: each byte of the UTF-8 text is
// mixed with a running 16-bit key and written as two capital letters. This hides the text
// from a casual look, nothing more; a connection string never carries a password (those
// live in the database client's own password file).
QString G_ScrambleConnection(const QString &connection);

// The connection string back. A trailing odd character is ignored.
QString G_UnscrambleConnection(const QString &stored);
