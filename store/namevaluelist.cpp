/*
 * Keeps entries in insertion order and finds them by scanning from the start. Names match without
 * regard to case and values only exactly; set updates the first entry with a matching name or
 * appends a new entry.
 */
#include "namevaluelist.h"

#include <QStringList>

void NameValueList::set(const QString &name, const QString &value)
{
    const int at = indexOfName(name);
    if (at >= 0)
        m_entries[at].value = value;
    else
        m_entries.append({name, value});
}

QStringList NameValueList::names() const
{
    QStringList list;
    for (const Entry &entry : m_entries)
        list << entry.name;
    return list;
}

int NameValueList::indexOfValue(const QString &value) const
{
    for (int i = 0; i < size(); ++i) {
        if (m_entries.at(i).value == value)
            return i;
    }
    return -1;
}

int NameValueList::indexOfName(const QString &name) const
{
    for (int i = 0; i < size(); ++i) {
        if (m_entries.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
