/*
 * Opens a zip file through minizip when constructed and keeps the handle in m_zip until
 * destruction. Each read locates one member by name, checks its declared size, inflates it into a
 * byte array, and closes it again before returning.
 */
#include "ziparchive.h"

#include <unzip.h>

#include <QFile>

namespace {

// A member larger than this is no staff list; reading it whole would only exhaust memory.
constexpr qint64 MaxMemberSize = 512ll * 1024 * 1024;
// Passed to minizip as its case-sensitivity argument: names are compared without regard to case.
constexpr int CaseInsensitive = 2;

} // namespace

ZipArchive::ZipArchive(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // A missing or unreadable file leaves m_zip null; read then returns false and leaves the error
    // text empty.
    m_zip = unzOpen64(name.constData());
}

ZipArchive::~ZipArchive()
{
    if (m_zip)
        unzClose(m_zip);
}

bool ZipArchive::read(const QString &name, QByteArray *bytes, QString *error)
{
    bytes->clear();
    error->clear();
    if (!m_zip)
        return false;
    const QByteArray member = name.toUtf8();
    if (unzLocateFile(m_zip, member.constData(), CaseInsensitive) != UNZ_OK)
        return false;
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK || unzOpenCurrentFile(m_zip) != UNZ_OK) {
        *error = QStringLiteral("the part %1 cannot be read").arg(name);
        return false;
    }
    // The declared size is checked before any data is inflated, so an oversized member is refused
    // without reading it.
    if (info.uncompressed_size > static_cast<ZPOS64_T>(MaxMemberSize)) {
        unzCloseCurrentFile(m_zip);
        *error = QStringLiteral("the part %1 is too large").arg(name);
        return false;
    }
    char buffer[65536];
    int got = 0;
    // The loop stops once more than MaxMemberSize bytes have arrived, even when the data runs past
    // the declared size. The check below then reports such a read as damaged.
    while ((got = unzReadCurrentFile(m_zip, buffer, sizeof buffer)) > 0 && bytes->size() <= MaxMemberSize)
        bytes->append(buffer, got);
    // Closing checks the member's checksum once it was read to its end.
    const int closed = unzCloseCurrentFile(m_zip);
    if (got < 0 || closed != UNZ_OK || bytes->size() > MaxMemberSize) {
        bytes->clear();
        *error = QStringLiteral("the part %1 is damaged").arg(name);
        return false;
    }
    return true;
}
