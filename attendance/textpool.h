#pragma once

#include <QHash>
#include <QList>
#include <QString>

/**
 * Texts kept once. A run repeats the same few texts (dates, day names, clock times,
 * employee numbers) hundreds of thousands of times; the tables store a small id instead.
 * Id 0 is always the empty text.
 */
class TextPool
{
public:
    TextPool();

    quint32 intern(const QString &text);
    const QString &text(quint32 id) const { return m_texts.at(static_cast<qsizetype>(id)); }
    int size() const { return static_cast<int>(m_texts.size()); }
    void clear();

private:
    QList<QString> m_texts;
    QHash<QString, quint32> m_ids;
};
