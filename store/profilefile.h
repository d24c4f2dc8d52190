#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

/**
 * A Windows-style profile (ini) file: "[section]" lines followed by "key=value" lines.
 *
 * Section and key names compare without regard to case, the first match wins and
 * values are trimmed. Writing replaces the first matching key line, appends a new key
 * at the end of its section (or a new section at the end of the file) and keeps every
 * other line as it was. A file that starts with the UTF-16LE byte-order mark is read and
 * written as UTF-16LE; any other file as UTF-8.
 *
 * Every call opens, reads (and writes) and closes the file: several programs share these
 * files, so nothing is cached.
 */
class ProfileFile
{
public:
    explicit ProfileFile(QString path);

    const QString &path() const { return m_path; }

    // The trimmed value, or defaultValue when the file, section or key is missing.
    // A key that is present with an empty value reads as empty.
    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    // A missing key, or one that does not hold a decimal number, reads as defaultValue.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    bool hasKey(const QString &section, const QString &key) const;
    QStringList sectionNames() const;
    // The key=value lines of the first section of that name, in file order, keys and
    // values trimmed; lines without '=' and comment lines (';') are left out.
    QList<QPair<QString, QString>> readSection(const QString &section) const;

    // Every value of the file at once, for a caller that looks up many keys: section and
    // key names in lower case, the first of each name kept, values trimmed.
    using Texts = QHash<QString, QHash<QString, QString>>;
    Texts readAll() const;
    // The value of a key in what readAll() returned; empty when it is missing.
    static QString find(const Texts &texts, const QString &section, const QString &key);

    // Returns false when the file could not be written.
    bool writeString(const QString &section, const QString &key, const QString &value) const;
    bool writeInteger(const QString &section, const QString &key, int value) const;

    // Creates an empty UTF-16LE file (byte-order mark only) unless the file exists.
    static bool createUtf16(const QString &path);

private:
    struct Content
    {
        QStringList lines;
        bool utf16 = false;
        bool utf8Bom = false;
        QString lineEnd = QStringLiteral("\n");
    };

    Content load() const;
    bool save(const Content &content) const;

    QString m_path;
};
