#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// The parts of text between separators. Empty text gives an empty list; two separators in
// a row give an empty part; a trailing separator adds no empty last part.
QStringList G_SplitString(const QString &text, QChar separator);
