/*
 * Reads and writes the files a terminal exchanges through a USB flash drive. list finds the files
 * of a kind either in the drive's MORLA-C folder or in numbered folders at its root.
 * readWorkingCopy reads one without following links and keeps a copy below the program folder, and
 * the decode functions turn its bytes into employees, templates or punches. writeUsers and
 * writeTemplates encode rows into fixed-size records and hand them to ExportFiles, which must be
 * opened, written and then committed in that order. Its files replace the old ones only after all
 * of them were written and flushed.
 */
#include "flashdrivefiles.h"

#include "apppath.h"
#include "bytefields.h"
#include "frame.h"
#include "privatefiles.h"
#include "punchrecord.h"
#include "removabledrives.h"
#include "textfield.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QVariant>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Name of the drive's own folder; like every drive path, it is looked up without regard to case.
const QString driveFolder = QStringLiteral("MORLA-C");
// All-ones markers for an empty 3- or 4-byte password or card. decodeUser leaves the text empty on
// them, and encodeUser writes them when there is no number.
constexpr quint32 none3 = 0xFFFFFF;
constexpr quint32 none4 = 0xFFFFFFFF;
// A punch is a 5-byte user number, 4 bytes of seconds, the back code, the type and a 3-byte work
// code: 5+4+1+1+3 = 14.
constexpr int DiskPunchSize = 14;
// A template record is a 5-byte user number and a finger byte, followed by the template bytes from
// offset 6.
constexpr int DiskTemplateSize = 344;

QString systemError(const QString &path)
{
    return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

// Reads a drive file without following a link and without waiting on a pipe: a drive may
// carry entries that point at the PC's own files or never end.
bool readPlainFile(const QString &path, QByteArray *bytes, QString *error)
{
    // O_NOFOLLOW makes the open fail on a link, and O_NONBLOCK keeps a pipe from holding the open.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = systemError(path);
        return false;
    }
    struct stat info {};
    // The type is checked on the opened descriptor, so the file checked is the file read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        *error = path + QStringLiteral(": not a plain file");
        return false;
    }
    QFile file;
    // Once the open succeeds, QFile owns the descriptor and closes it; before that, it is closed
    // here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    *bytes = file.readAll();
    // On a read error *bytes may hold part of the file; only the false result and *error tell so.
    if (file.error() != QFileDevice::NoError) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

// An entry that is neither a plain file nor a folder: a link, a device, a pipe.
bool isOddEntry(const QFileInfo &entry)
{
    // The link test comes first because the other tests look through a link. exists() keeps a
    // missing path from counting as odd.
    return entry.isSymLink() || (entry.exists() && !entry.isFile() && !entry.isDir());
}

QByteArray bigEndian(quint32 value, int count)
{
    QByteArray bytes;
    // G_PutBigEndian writes count bytes of value into the empty array at offset 0.
    G_PutBigEndian(bytes, 0, count, value);
    return bytes;
}

enum class UserFormat { Long82, Wide39, Short28 };

UserFormat formatOf(const QString &path)
{
    // YG5 is tested before YG2, in upper case, so bak.yg5 gives Wide39. A path with neither, such
    // as MORLA-C/YG, gives Long82.
    const QString upper = path.toUpper();
    if (upper.contains(QLatin1String("YG5")))
        return UserFormat::Wide39;
    if (upper.contains(QLatin1String("YG2")))
        return UserFormat::Short28;
    return UserFormat::Long82;
}

int recordSize(UserFormat format)
{
    // Long: 5+3+4+64+6 = 82. Wide: 5+4+4+20+6 = 39. Short: 5+3+4+10+6 = 28. The last six bytes are
    // the tail of department, group, type, two bytes that are not read, and flags.
    return format == UserFormat::Long82 ? 82 : format == UserFormat::Wide39 ? 39 : 28;
}

TerminalUser decodeUser(const QByteArray &bytes, int at, UserFormat format)
{
    TerminalUser u;
    u.userCode = static_cast<qint64>(G_GetBigEndian(bytes, at, 5));
    const bool wide = format == UserFormat::Wide39;
    // Only the wide record has a 4-byte password; the others keep 3 bytes, so the card starts at
    // 12 or 13.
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
        // Each name field ends where the tail starts: 12+64 = 76, 13+20 = 33 and 12+10 = 22.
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

struct UserRecords
{
    QByteArray long82;
    QByteArray wide39;
    QByteArray short28;
};

UserRecords encodeUser(const QSqlRecord &row)
{
    bool ok = false;
    // A user code that is not a number is written as 0.
    const qint64 userCode = row.value(QStringLiteral("usercode")).toString().toLongLong(&ok);
    const QByteArray number = userNumberBytes(ok ? userCode : 0);
    const qlonglong password = row.value(QStringLiteral("pwd")).toString().trimmed().toLongLong(&ok);
    // A negative or non-numeric password is written as the all-ones marker. So is a card that is
    // negative, not a number or above 32 bits.
    const bool hasPassword = ok && password >= 0;
    const qlonglong cardValue = row.value(QStringLiteral("cardnum")).toString().trimmed().toLongLong(&ok);
    const bool hasCard = ok && cardValue >= 0 && cardValue <= 0xFFFFFFFFLL;
    const quint32 card = hasCard ? static_cast<quint32>(cardValue) : none4;
    const int other = row.value(QStringLiteral("other")).toString().toInt();
    // The base flag is 0x40, plus 0x10 when the card number needs its top byte and 0x80 when other
    // is 3; the same flags go into all three records.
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

    // Each name is cut to its field at a whole character: a name that ran over would move
    // every byte after it and break the fixed record.
    UserRecords r;
    // The name is padded with zeros to the wide record's 20-byte field.
    const QByteArray wideName = TextField::utf16(name, 10).leftJustified(20, '\0');
    r.wide39 = number + bigEndian(hasPassword ? static_cast<quint32>(password) : none4, 4) + bigEndian(card, 4) + wideName + tail(0);

    // The long and short records keep only the low 24 bits of the password, so 16777217 is stored
    // as 1.
    const QByteArray password3 = bigEndian(hasPassword ? static_cast<quint32>(password) & 0xFFFFFF : none3, 3);
    r.long82 = number + password3 + bigEndian(card, 4) + TextField::utf8(name, 63).leftJustified(64, '\0') + tail(char(0xFC));

    // The short record reuses the first 12 bytes of the long one: the number, the 3-byte password
    // and the card.
    r.short28 = r.long82.left(12) + TextField::codePage(name, 10).leftJustified(10, '\0') + tail(char(0xF9));
    return r;
}

// The files of one export: each is written beside its final name and takes its place
// only when every file of the set was written whole.
class ExportFiles
{
public:
    bool open(const QString &root, const QStringList &relatives, QString *error)
    {
        // A link in place of the folder is refused, and a missing folder is created.
        const QString folder = G_PathIgnoringCase(root, driveFolder);
        if (QFileInfo(folder).isSymLink() || (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())) {
            *error = folder + QStringLiteral(": not a folder on the drive");
            return false;
        }
        for (const QString &relative : relatives) {
            const QString path = G_PathIgnoringCase(root, relative);
            // A link in the way is removed, never written through.
            if (isOddEntry(QFileInfo(path)) && !QFile::remove(path)) {
                *error = path + QStringLiteral(": cannot replace it");
                return false;
            }
            // QSaveFile writes to a file beside the final name, and one destroyed without commit
            // discards it. An early return therefore leaves the old files in place.
            auto file = std::make_unique<QSaveFile>(path);
            if (!file->open(QIODevice::WriteOnly)) {
                *error = path + QStringLiteral(": ") + file->errorString();
                return false;
            }
            m_files.push_back(std::move(file));
        }
        return true;
    }

    // The callers in this file stop writing once write returns false, so m_failed holds the first
    // failure and commit reports it.
    bool write(int index, const QByteArray &bytes)
    {
        QSaveFile &file = *m_files.at(static_cast<size_t>(index));
        if (file.write(bytes) == bytes.size())
            return true;
        m_failed = file.fileName() + QStringLiteral(": ") + file.errorString();
        return false;
    }

    bool commit(QString *error)
    {
        // Buffered bytes meet a full drive only here: every file is flushed before the
        // first one replaces its old version.
        for (const auto &file : m_files) {
            // Once a failure is known, no further file is flushed.
            if (m_failed.isEmpty() && !file->flush())
                m_failed = file->fileName() + QStringLiteral(": ") + file->errorString();
        }
        if (!m_failed.isEmpty()) {
            *error = m_failed;
            // Every temporary file is dropped, so no old file is replaced.
            for (const auto &file : m_files)
                file->cancelWriting();
            return false;
        }
        for (const auto &file : m_files) {
            // Files are committed in order, and each replaces its old file as it succeeds.
            if (!file->commit()) {
                *error = file->fileName() + QStringLiteral(": ") + file->errorString();
                return false;
            }
        }
        return true;
    }

private:
    // Owned save files, in the order of the relative paths given to open; write's index refers to
    // that order.
    std::vector<std::unique_ptr<QSaveFile>> m_files;
    // Error text of a failed write or flush, empty while all went well.
    QString m_failed;
};

} // namespace

// Pass 0 looks in the drive's folder for every file whose name contains kind, in any case. Pass 1
// looks in the root's numbered folders for the backup names. Paths are appended to list, which is
// never cleared.
void FlashDriveFiles::list(const QString &root, QStringList &list, int pass, const QString &kind, QStringList *skipped)
{
    QString base = root;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    auto skip = [skipped](const QString &path) {
        if (skipped)
            *skipped << path;
    };
    if (pass == 0) {
        const QString folder = G_PathIgnoringCase(base, driveFolder);
        const QFileInfo folderInfo(folder);
        if (isOddEntry(folderInfo)) {
            skip(folder);
            return;
        }
        const QDir dir(folder);
        const QDir::Filters every = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        for (const QFileInfo &entry : dir.entryInfoList(every, QDir::Unsorted)) {
            if (!entry.fileName().contains(kind, Qt::CaseInsensitive))
                continue;
            if (isOddEntry(entry))
                skip(entry.filePath());
            else if (entry.isFile())
                list << folder + QLatin1Char('/') + entry.fileName();
        }
        return;
    }
    // Kind yg looks for both bak.yg2 and bak.yg5, and any other kind for bak.<kind>, so kq finds
    // bak.kq.
    const QStringList names = kind.compare(QLatin1String("yg"), Qt::CaseInsensitive) == 0
        ? QStringList{QStringLiteral("bak.yg2"), QStringLiteral("bak.yg5")}
        : QStringList{QStringLiteral("bak.") + kind};
    for (const QFileInfo &entry : QDir(base).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        bool number = false;
        entry.fileName().toLongLong(&number);
        // A folder counts as numbered when its whole name parses as a number of at most 10
        // characters, such as 207.
        if (!number || entry.fileName().size() > 10)
            continue;
        // A linked folder is never entered.
        if (entry.isSymLink()) {
            skip(entry.filePath());
            continue;
        }
        for (const QString &name : names) {
            const QString path = G_PathIgnoringCase(entry.absoluteFilePath(), name);
            const QFileInfo file(path);
            if (isOddEntry(file))
                skip(path);
            else if (file.isFile())
                list << path;
        }
    }
}

bool FlashDriveFiles::readWorkingCopy(const QString &path, const QString &name, QByteArray *bytes, QString *error)
{
    if (!readPlainFile(path, bytes, error))
        return false;
    const QString folder = G_AppPath + QStringLiteral("Temp/");
    const QString copy = folder + name;
    // Any previous copy is removed before the new one is written.
    QFile::remove(copy);
    QFile file(copy);
    if (!G_MakePrivateFolder(folder) || !G_CreatePrivateFile(copy) || !file.open(QIODevice::WriteOnly)
        || file.write(*bytes) != bytes->size() || !file.flush()) {
        *error = copy + QStringLiteral(": ") + (file.error() != QFileDevice::NoError ? file.errorString() : QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

QList<TerminalUser> FlashDriveFiles::decodeUsers(const QByteArray &bytes, const QString &pathBelowRoot)
{
    const UserFormat format = formatOf(pathBelowRoot);
    const int size = recordSize(format);
    // The long file starts with 6 header bytes, the others with 3. A wide file of 3 + 2×39 + 10 =
    // 91 bytes gives (91−3)/39 = 2 employees, and the 10 extra bytes are ignored.
    const int header = format == UserFormat::Long82 ? 6 : 3;
    const int total = bytes.size() > header ? (static_cast<int>(bytes.size()) - header) / size : 0;
    QList<TerminalUser> users;
    users.reserve(total);
    for (int k = 0; k < total; ++k) {
        TerminalUser user = decodeUser(bytes, header + k * size, format);
        // These files carry no finger mask or hpwd, so both are set to 0.
        user.finger = 0;
        user.hpwd = 0;
        users << user;
    }
    return users;
}

QList<FlashDriveFiles::DiskTemplate> FlashDriveFiles::decodeTemplates(const QByteArray &bytes)
{
    // Records follow a 3-byte header, so a file of 3 + 2×344 = 691 bytes holds 2 templates.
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
        // The type byte's low 7 bits are the check type and bit 7 is the door flag, so 0x81 gives
        // type 1 with openDoor set.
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
    // For /media/d/207BAK.KQ, the text between the last slash and BAK.KQ is 207. A name that
    // starts with BAK.KQ, or has no number before it, gives 0.
    const qsizetype name = upper.lastIndexOf(QLatin1String("BAK.KQ"));
    if (name <= 0)
        return 0;
    const qsizetype slash = upper.lastIndexOf(QLatin1Char('/'), name - 1);
    return upper.mid(slash + 1, name - slash - 1).toInt();
}

bool FlashDriveFiles::writeUsers(const QString &root, const QList<QSqlRecord> &rows, const Progress &progress, QString *error)
{
    // Indexes into the files in the order they are opened: Wide is bak.yg5, Full is MORLA-C/YG and
    // Brief is bak.yg2.
    enum { Wide, Full, Brief };
    ExportFiles files;
    if (!files.open(root, {QStringLiteral("bak.yg5"), driveFolder + QStringLiteral("/YG"), QStringLiteral("bak.yg2")}, error))
        return false;
    const QByteArray count = bigEndian(static_cast<quint32>(rows.size()), 3);
    // Each file starts with the 3-byte employee count. The full file has three more bytes before
    // the count, which makes the 6-byte header that decodeUsers skips.
    bool ok = files.write(Full, QByteArray("\xA5\x01\x25", 3) + count) && files.write(Wide, count) && files.write(Brief, count);
    // Writing stops at the first failed write. commit is still called, so it reports that failure
    // and drops every file.
    for (int i = 0; i < rows.size() && ok; ++i) {
        const UserRecords records = encodeUser(rows.at(i));
        ok = files.write(Wide, records.wide39) && files.write(Full, records.long82) && files.write(Brief, records.short28);
        if (progress)
            progress(i + 1, static_cast<int>(rows.size()));
    }
    return files.commit(error);
}

bool FlashDriveFiles::writeTemplates(const QString &root, const QList<StoredTemplate> &templates, const Progress &progress, QString *error)
{
    // Records are built before any file is opened. A non-numeric user code becomes 0, and each
    // template is cut or padded with zeros to TemplateSize, so every record has the same size.
    QList<QByteArray> records;
    for (const StoredTemplate &stored : templates) {
        bool ok = false;
        const qint64 userCode = stored.userCode.toString().toLongLong(&ok);
        records << userNumberBytes(ok ? userCode : 0) + QByteArray(1, static_cast<char>(stored.print.finger))
                + stored.print.data.left(TemplateSize).leftJustified(TemplateSize, '\0');
    }
    ExportFiles files;
    // bak.zw, MORLA-C/zw and bak.zw2 get identical content.
    if (!files.open(root, {QStringLiteral("bak.zw"), driveFolder + QStringLiteral("/zw"), QStringLiteral("bak.zw2")}, error))
        return false;
    const QByteArray count = bigEndian(static_cast<quint32>(records.size()), 3);
    bool ok = true;
    // Each file starts with the 3-byte record count, the header that decodeTemplates skips.
    for (int f = 0; f < 3 && ok; ++f)
        ok = files.write(f, count);
    for (int i = 0; i < records.size() && ok; ++i) {
        for (int f = 0; f < 3 && ok; ++f)
            ok = files.write(f, records.at(i));
        if (progress)
            progress(i + 1, static_cast<int>(records.size()));
    }
    return files.commit(error);
}
