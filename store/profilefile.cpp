/*
 * Reads and writes INI-style profile files line by line, keeping each file's form as found. That
 * form is its encoding (UTF-16LE with its mark, or UTF-8 with or without one) and its line ends
 * (CRLF or LF), so an edited file is saved the way it was. Every call loads the file afresh. A
 * write changes or inserts a single line and saves through QSaveFile. Section and key names
 * compare without regard to case, and lookups and writes use only the first section of a name and
 * the first key of a name inside it. readAll builds a lower-case map for many lookups through
 * find.
 */
#include "profilefile.h"

#include "privatefiles.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

namespace {

const QByteArray utf16LeBom("\xFF\xFE", 2);
const QByteArray utf8Bom("\xEF\xBB\xBF", 3);

std::optional<QString> sectionNameOf(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    // The name is the text between '[' and the first ']', or up to the line's end when there is no
    // ']'. For example, "[ Main ] ; note" gives "Main".
    return (close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1)).trimmed();
}

std::optional<QString> keyNameOf(const QString &line)
{
    // A line without '=' is not a key. A key name is the trimmed text before the first '='.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return std::nullopt;
    return line.left(eq).trimmed();
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where a section and one of its keys stand in the file's lines.
struct Location
{
    qsizetype sectionLine = -1; // the "[section]" line
    // A new key is inserted after this line, so any blank lines that separate it from the next
    // section stay below it.
    qsizetype lastLine = -1;    // last non-blank line of the section
    qsizetype keyLine = -1;
};

Location locate(const QStringList &lines, const QString &section, const QString &key)
{
    Location at;
    bool inside = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const auto name = sectionNameOf(lines[i])) {
            // The first section header after the matching section ends the search.
            if (inside)
                break; // first matching section only
            if (sameName(*name, section)) {
                inside = true;
                at.sectionLine = at.lastLine = i;
            }
            continue;
        }
        if (!inside)
            continue;
        if (!lines[i].trimmed().isEmpty())
            at.lastLine = i;
        if (at.keyLine < 0) {
            const auto name = keyNameOf(lines[i]);
            if (name && sameName(*name, key))
                at.keyLine = i;
        }
    }
    return at;
}

} // namespace

ProfileFile::ProfileFile(QString path)
    : m_path(std::move(path))
{
}

ProfileFile::Content ProfileFile::load() const
{
    Content content;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return content;
    QByteArray bytes = file.readAll();
    QString text;
    // Only UTF-16LE files that carry the byte-order mark are recognised. Everything else is
    // decoded as UTF-8.
    if (bytes.startsWith(utf16LeBom)) {
        content.utf16 = true;
        auto decode = QStringDecoder(QStringDecoder::Utf16LE);
        text = decode(bytes.mid(2));
    } else {
        if (bytes.startsWith(utf8Bom)) {
            content.utf8Bom = true;
            bytes.remove(0, 3);
        }
        text = QString::fromUtf8(bytes);
    }
    // A single CRLF anywhere makes the whole file be saved with CRLF.
    if (text.contains(QLatin1String("\r\n")))
        content.lineEnd = QStringLiteral("\r\n");
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    content.lines = text.split(QLatin1Char('\n'));
    // A final line end leaves an empty last element, which is dropped. save adds the line end
    // back, so "a\nb\n" loads as two lines and saves unchanged.
    if (!content.lines.isEmpty() && content.lines.last().isEmpty())
        content.lines.removeLast();
    return content;
}

bool ProfileFile::save(const Content &content) const
{
    // An empty list gives empty text, so a UTF-16 file is saved as its mark alone.
    QString text = content.lines.join(content.lineEnd);
    if (!content.lines.isEmpty())
        text += content.lineEnd;
    QByteArray bytes;
    if (content.utf16) {
        auto encode = QStringEncoder(QStringEncoder::Utf16LE);
        bytes = utf16LeBom + QByteArray(encode(text));
    } else {
        bytes = (content.utf8Bom ? utf8Bom : QByteArray()) + text.toUtf8();
    }
    // Settings and logs may hold personal data; a saved file keeps the permissions of
    // the one it replaces.
    if (!G_CreatePrivateFile(m_path))
        return false;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}

QString ProfileFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Content content = load();
    const Location at = locate(content.lines, section, key);
    if (at.keyLine < 0)
        return defaultValue;
    const QString &line = content.lines[at.keyLine];
    // The value is everything after the first '=', trimmed. For example, "Port = 80 " reads as
    // "80".
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
}

int ProfileFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    bool ok = false;
    // A missing key or a value that is not a base-10 integer gives defaultValue.
    const int value = readString(section, key, QString()).toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool ProfileFile::hasKey(const QString &section, const QString &key) const
{
    return locate(load().lines, section, key).keyLine >= 0;
}

QStringList ProfileFile::sectionNames() const
{
    QStringList names;
    for (const QString &line : load().lines) {
        if (const auto name = sectionNameOf(line))
            names << *name;
    }
    return names;
}

QList<QPair<QString, QString>> ProfileFile::readSection(const QString &section) const
{
    QList<QPair<QString, QString>> pairs;
    bool inside = false;
    for (const QString &line : load().lines) {
        if (const auto name = sectionNameOf(line)) {
            if (inside)
                break;
            inside = sameName(*name, section);
            continue;
        }
        // Lines starting with ';' are skipped here, though locate does not skip them.
        if (!inside || line.trimmed().startsWith(QLatin1Char(';')))
            continue;
        if (const auto key = keyNameOf(line))
            pairs.append({*key, line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed()});
    }
    return pairs;
}

ProfileFile::Texts ProfileFile::readAll() const
{
    Texts texts;
    QHash<QString, QString> *current = nullptr;
    for (const QString &line : load().lines) {
        if (const auto name = sectionNameOf(line)) {
            const QString lower = name->toLower();
            // A second section of the same name is never looked at.
            current = texts.contains(lower) ? nullptr : &texts[lower];
            continue;
        }
        if (!current)
            continue;
        if (const auto key = keyNameOf(line)) {
            const QString lower = key->toLower();
            if (!current->contains(lower))
                current->insert(lower, line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed());
        }
    }
    return texts;
}

QString ProfileFile::find(const Texts &texts, const QString &section, const QString &key)
{
    // A missing section or key gives an empty string.
    return texts.value(section.toLower()).value(key.toLower());
}

bool ProfileFile::writeString(const QString &section, const QString &key, const QString &value) const
{
    Content content = load();
    const Location at = locate(content.lines, section, key);
    if (at.keyLine >= 0) {
        const QString &old = content.lines[at.keyLine];
        // Keeps the key's spelling from the file but drops the blanks around '='. For example,
        // "Port = 80" written with 81 becomes "Port=81".
        content.lines[at.keyLine] = old.left(old.indexOf(QLatin1Char('='))).trimmed() + QLatin1Char('=') + value;
    } else if (at.sectionLine >= 0) {
        content.lines.insert(at.lastLine + 1, key + QLatin1Char('=') + value);
    } else {
        // A section that is not found is appended at the end of the file, followed by the new key.
        content.lines << QLatin1Char('[') + section + QLatin1Char(']') << key + QLatin1Char('=') + value;
    }
    return save(content);
}

bool ProfileFile::writeInteger(const QString &section, const QString &key, int value) const
{
    return writeString(section, key, QString::number(value));
}

bool ProfileFile::createUtf16(const QString &path)
{
    // An existing file is left as it is. A new file holds only the UTF-16LE mark.
    if (QFile::exists(path))
        return true;
    Content empty;
    empty.utf16 = true;
    return ProfileFile(path).save(empty);
}
