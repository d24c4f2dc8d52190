/*
 * Gives each distinct text a stable id in order of first appearance.
 */
#include "textpool.h"

TextPool::TextPool()
{
    clear();
}

quint32 TextPool::intern(const QString &text)
{
    if (text.isEmpty())
        return 0;
    const auto known = m_ids.constFind(text);
    if (known != m_ids.constEnd())
        return *known;
    const auto id = static_cast<quint32>(m_texts.size());
    m_texts.append(text);
    m_ids.insert(text, id);
    return id;
}

void TextPool::clear()
{
    // Slot 0 holds the empty text so text(0) works; intern returns 0 for empty text before looking
    // in m_ids.
    m_texts = {QString()};
    m_ids.clear();
}
