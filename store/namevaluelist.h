#pragma once

#include <QList>
#include <QString>

// An ordered list of name=value entries.
class NameValueList
{
public:
    void clear() { m_entries.clear(); }
    // Adds an entry at the end, even when the name is already there.
    void append(const QString &name, const QString &value) { m_entries.append({name, value}); }
    // Replaces the value of the entry with this name (compared without regard to case), or
    // adds one.
    void set(const QString &name, const QString &value);

    int size() const { return static_cast<int>(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    QString name(int index) const { return m_entries.at(index).name; }
    QString value(int index) const { return m_entries.at(index).value; }
    QStringList names() const;

    // Index of the first entry with exactly this value, or -1.
    int indexOfValue(const QString &value) const;
    int indexOfName(const QString &name) const;

private:
    struct Entry
    {
        QString name;
        QString value;
    };
    QList<Entry> m_entries;
};
