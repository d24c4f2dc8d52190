#include "flashdrivefiles.h"

#include "apppath.h"
#include "bytefields.h"
#include "frame.h"
#include "punchrecord.h"
#include "removabledrives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariant>

namespace {

const QString driveFolder = QStringLiteral("MORLA-C");
constexpr quint32 none3 = 0xFFFFFF;
constexpr quint32 none4 = 0xFFFFFFFF;
constexpr int DiskPunchSize = 14;
constexpr int DiskTemplateSize = 344;

// Copies a drive file to its fixed working copy below the program folder.
QString workingCopy(const QString &path, const QString &name)
{
    const QString folder = G_AppPath + QStringLiteral("Temp/");
    QDir().mkpath(folder);
    const QString copy = folder + name;
    QFile::remove(copy);
    return QFile::copy(path, copy) ? copy : QString();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray bigEndian(quint32 value, int count)
{
    QByteArray bytes;
    G_PutBigEndian(bytes, 0, count, value);
    return bytes;
}

enum class UserFormat { Long82, Wide39, Short28 };

UserFormat formatOf(const QString &path)
{
    const QString upper = path.toUpper();
    if (upper.contains(QLatin1String("YG5")))
        return UserFormat::Wide39;
    if (upper.contains(QLatin1String("YG2")))
        return UserFormat::Short28;
    return UserFormat::Long82;
}

int recordSize(UserFormat format)
{
    return format == UserFormat::Long82 ? 82 : format == UserFormat::Wide39 ? 39 : 28;
}

TerminalUser decodeUser(const QByteArray &bytes, int at, UserFormat format)
{
    TerminalUser u;
    u.userCode = static_cast<qint64>(G_GetBigEndian(bytes, at, 5));
    const bool wide = format == UserFormat::Wide39;
    const int passwordSize = wide ? 4 : 3;
    const quint64 password = G_GetBigEndian(bytes, at + 5, passwordSize);
    if (password != (wide ? none4 : none3))
        u.password = QString::number(password);
    const int cardAt = at + 5 + passwordSize;
    const quint64 card = G_GetBigEndian(bytes, cardAt, 4);
    if (card != none4)
        u.cardNumber = QString::number(card);
    int tail = 0;
    switch (format) {
    case UserFormat::Long82:
        u.name = G_BytesToText(bytes, at + 12, 64, 5);
        tail = at + 76;
        break;
    case UserFormat::Wide39:
        u.name = G_BytesToText(bytes, at + 13, 10, 0);
        tail = at + 33;
        break;
    case UserFormat::Short28:
        u.name = G_BytesToText(bytes, at + 12, 10, 4);
        tail = at + 22;
        break;
    }
    u.deptId = static_cast<quint8>(bytes[tail]);
    u.groupId = static_cast<quint8>(bytes[tail + 1]);
    u.attType = static_cast<quint8>(bytes[tail + 2]);
    u.other = static_cast<quint8>(bytes[tail + 5]); // the flags byte, kept as it is
    return u;
}

// The UTF-8 name of the long record: at most 63 bytes, cut at a whole character.
QByteArray utf8Name(const QString &name)
{
    QString text = name;
    while (text.toUtf8().size() > 63)
        text.chop(text.back().isLowSurrogate() ? 2 : 1);
    return text.toUtf8();
}

struct UserRecords
{
    QByteArray long82;
    QByteArray wide39;
    QByteArray short28;
};

UserRecords encodeUser(const QSqlRecord &row)
{
    bool ok = false;
    const qint64 userCode = row.value(QStringLiteral("usercode")).toString().toLongLong(&ok);
    const QByteArray number = userNumberBytes(ok ? userCode : 0);
    const qlonglong password = row.value(QStringLiteral("pwd")).toString().trimmed().toLongLong(&ok);
    const bool hasPassword = ok && password >= 0;
    const qlonglong cardValue = row.value(QStringLiteral("cardnum")).toString().trimmed().toLongLong(&ok);
    const bool hasCard = ok && cardValue >= 0 && cardValue <= 0xFFFFFFFFLL;
    const quint32 card = hasCard ? static_cast<quint32>(cardValue) : none4;
    const int other = row.value(QStringLiteral("other")).toString().toInt();
    int flags = 0x40;
    if (hasCard && (card >> 24) != 0)
        flags |= 0x10;
    if (other == 3)
        flags |= 0x80;
    const QString name = row.value(QStringLiteral("name")).toString();
    const auto dept = static_cast<char>(row.value(QStringLiteral("deptid")).toInt());
    const auto group = static_cast<char>(row.value(QStringLiteral("groupid")).toInt());
    // Bytes 33 to 38 of the wide record; the other records reuse them.
    const auto tail = [&](char attType) {
        QByteArray bytes;
        bytes.append(dept).append(group).append(attType).append('\0').append('\0').append(static_cast<char>(flags));
        return bytes;
    };

    UserRecords r;
    QByteArray wideName;
    G_TextToBytes(name.left(10), wideName, 0, 0);
    wideName = wideName.left(20).leftJustified(20, '\0');
    r.wide39 = number + bigEndian(hasPassword ? static_cast<quint32>(password) : none4, 4) + bigEndian(card, 4) + wideName + tail(0);

    const QByteArray password3 = bigEndian(hasPassword ? static_cast<quint32>(password) & 0xFFFFFF : none3, 3);
    r.long82 = number + password3 + bigEndian(card, 4) + (utf8Name(name) + '\0').leftJustified(64, '\0') + tail(char(0xFC));

    QByteArray shortName;
    G_TextToBytes(name.left(10), shortName, 0, 5);
    r.short28 = r.long82.left(12) + shortName.leftJustified(10, '\0') + tail(char(0xF9));
    return r;
}

// Deletes a file of the drive (found without regard to case) and opens it anew.
bool recreate(QFile &file, const QString &root, const QString &relative)
{
    const QString existing = G_PathIgnoringCase(root, relative);
    if (QFileInfo::exists(existing))
        QFile::remove(existing);
    file.setFileName(existing);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

} // namespace

void FlashDriveFiles::list(const QString &root, QStringList &list, int pass, const QString &kind)
{
    QString base = root;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    if (pass == 0) {
        const QString folder = G_PathIgnoringCase(base, driveFolder);
        const QDir dir(folder);
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted)) {
            if (name.contains(kind, Qt::CaseInsensitive))
                list << folder + QLatin1Char('/') + name;
        }
        return;
    }
    const QStringList names = kind.compare(QLatin1String("yg"), Qt::CaseInsensitive) == 0
        ? QStringList{QStringLiteral("bak.yg2"), QStringLiteral("bak.yg5")}
        : QStringList{QStringLiteral("bak.") + kind};
    for (const QFileInfo &entry : QDir(base).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        bool number = false;
        entry.fileName().toLongLong(&number);
        if (!number || entry.fileName().size() > 10 || entry.isSymLink())
            continue;
        for (const QString &name : names) {
            const QString path = G_PathIgnoringCase(entry.absoluteFilePath(), name);
            if (QFileInfo(path).isFile())
                list << path;
        }
    }
}

bool FlashDriveFiles::readWorkingCopy(const QString &path, const QString &name, QByteArray *bytes)
{
    const QString copy = workingCopy(path, name);
    if (copy.isEmpty())
        return false;
    *bytes = readAll(copy);
    return true;
}

QList<TerminalUser> FlashDriveFiles::decodeUsers(const QByteArray &bytes, const QString &path)
{
    const UserFormat format = formatOf(path);
    const int size = recordSize(format);
    const int header = format == UserFormat::Long82 ? 6 : 3;
    const int total = bytes.size() > header ? (static_cast<int>(bytes.size()) - header) / size : 0;
    QList<TerminalUser> users;
    users.reserve(total);
    for (int k = 0; k < total; ++k) {
        TerminalUser user = decodeUser(bytes, header + k * size, format);
        user.finger = 0;
        user.hpwd = 0;
        users << user;
    }
    return users;
}

QList<FlashDriveFiles::DiskTemplate> FlashDriveFiles::decodeTemplates(const QByteArray &bytes)
{
    const int total = bytes.size() > 3 ? (static_cast<int>(bytes.size()) - 3) / DiskTemplateSize : 0;
    QList<DiskTemplate> templates;
    templates.reserve(total);
    for (int k = 0; k < total; ++k) {
        const int at = 3 + k * DiskTemplateSize;
        templates.append({static_cast<qint64>(G_GetBigEndian(bytes, at, 5)), {static_cast<quint8>(bytes[at + 5]), bytes.mid(at + 6, TemplateSize)}});
    }
    return templates;
}

QList<PunchRow> FlashDriveFiles::decodePunches(const QByteArray &bytes)
{
    const int total = bytes.size() > 3 ? (static_cast<int>(bytes.size()) - 3) / DiskPunchSize : 0;
    QList<PunchRow> punches;
    punches.reserve(total);
    for (int k = 0; k < total; ++k) {
        const int at = 3 + k * DiskPunchSize;
        PunchRow punch;
        punch.userId = static_cast<qint64>(G_GetBigEndian(bytes, at, 5));
        punch.checkTime = PunchRecord::timeFromSeconds(static_cast<quint32>(G_GetBigEndian(bytes, at + 5, 4)));
        punch.backCode = static_cast<quint8>(bytes[at + 9]);
        const auto type = static_cast<quint8>(bytes[at + 10]);
        punch.checkType = type & 0x7F;
        punch.openDoor = (type & 0x80) != 0;
        punch.workCode = static_cast<int>(G_GetBigEndian(bytes, at + 11, 3));
        punches << punch;
    }
    return punches;
}

int FlashDriveFiles::terminalNumberOf(const QString &path)
{
    // The terminal number stands right before "BAK.KQ" in the file name (207BAK.KQ).
    const QString upper = path.toUpper();
    const qsizetype name = upper.lastIndexOf(QLatin1String("BAK.KQ"));
    if (name <= 0)
        return 0;
    const qsizetype slash = upper.lastIndexOf(QLatin1Char('/'), name - 1);
    return upper.mid(slash + 1, name - slash - 1).toInt();
}

bool FlashDriveFiles::writeUsers(const QString &root, const QList<QSqlRecord> &rows, const Progress &progress)
{
    QDir().mkpath(G_PathIgnoringCase(root, driveFolder));
    QFile wide;
    QFile full;
    QFile brief;
    if (!recreate(wide, root, QStringLiteral("bak.yg5")) || !recreate(full, root, driveFolder + QStringLiteral("/YG"))
        || !recreate(brief, root, QStringLiteral("bak.yg2")))
        return false;
    const QByteArray count = bigEndian(static_cast<quint32>(rows.size()), 3);
    full.write(QByteArray("\xA5\x01\x25", 3));
    bool ok = full.write(count) == 3 && wide.write(count) == 3 && brief.write(count) == 3;
    for (int i = 0; i < rows.size() && ok; ++i) {
        const UserRecords records = encodeUser(rows.at(i));
        ok = wide.write(records.wide39) == 39 && full.write(records.long82) == 82 && brief.write(records.short28) == 28;
        if (progress)
            progress(i + 1, static_cast<int>(rows.size()));
    }
    // A failed write stops quietly, as a full drive would; what is written stays.
    return true;
}

bool FlashDriveFiles::writeTemplates(const QString &root, const QList<StoredTemplate> &templates, const Progress &progress)
{
    QList<QByteArray> records;
    for (const StoredTemplate &stored : templates) {
        bool ok = false;
        const qint64 userCode = stored.userCode.toString().toLongLong(&ok);
        records << userNumberBytes(ok ? userCode : 0) + QByteArray(1, static_cast<char>(stored.print.finger))
                + stored.print.data.left(TemplateSize).leftJustified(TemplateSize, '\0');
    }
    QDir().mkpath(G_PathIgnoringCase(root, driveFolder));
    QFile files[3];
    const QString names[3] = {QStringLiteral("bak.zw"), driveFolder + QStringLiteral("/zw"), QStringLiteral("bak.zw2")};
    for (int f = 0; f < 3; ++f) {
        if (!recreate(files[f], root, names[f]))
            return false;
        files[f].write(bigEndian(static_cast<quint32>(records.size()), 3));
    }
    for (int i = 0; i < records.size(); ++i) {
        for (QFile &file : files)
            file.write(records.at(i));
        if (progress)
            progress(i + 1, static_cast<int>(records.size()));
    }
    return true;
}
