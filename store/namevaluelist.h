#pragma once

#include <QList>
#include <QString>

// An ordered list of name=value entries keyed by name: setting a name that is already
// there (compared without regard to case) replaces its value instead of adding a line.
class NameValueList
{
public:
    void clear() { m_entries.clear(); }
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
