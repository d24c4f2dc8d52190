/*
 * Splits text on a separator, dropping a single trailing empty part.
 */
#include "textsplit.h"

QStringList G_SplitString(const QString &text, QChar separator)
{
    QStringList parts = text.split(separator);
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    return parts;
}
