/*
 * Asks the update server whether a newer release exists and prepares it. CheckVersion fetches the
 * version reply and its signature and verifies them, and only then saves the reply to disk and
 * reads it as a profile file. If the server's number is higher, it builds the file list with
 * SHA-256 checksums and fetches the release notes. Each check first clears the previous result,
 * and fileUrl depends on the base URL and new number that CheckVersion sets. A failure leaves its
 * message in m_problem.
 */
#include "dmupgrade.h"

#include "apppath.h"
#include "httpclient.h"
#include "profilefile.h"
#include "releasesignature.h"
#include "settings.h"
#include "updateclientini.h"
#include "updatertexts.h"
#include "upgradepath.h"

#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace {

const QString versionQuery = QStringLiteral("Upgrade.html?t=lite&v=");
const QString signatureQuery = QStringLiteral("Upgrade.html.sig?t=lite&v=");
const QString filesFolder = QStringLiteral("Upgrade/download/t/lite/file/");

// Accepts base-10 text with surrounding blanks: " 42 " gives 42, while "4.2" or an empty string
// gives nullopt.
std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// A UTF-16LE byte-order mark, or otherwise a UTF-8 one, is stripped before decoding. "a\r\nb\r\n"
// becomes ["a", "b"] because the empty piece after the final newline is dropped.
QStringList textLines(const QByteArray &bytes)
{
    QString text;
    if (bytes.startsWith("\xFF\xFE")) {
        auto decode = QStringDecoder(QStringDecoder::Utf16LE);
        text = decode(bytes.mid(2));
    } else {
        text = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    }
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool saveFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

TDMupgrade::TDMupgrade() = default;
TDMupgrade::~TDMupgrade() = default;

// The client is created on first use with the configured read timeout. CheckVersion always builds
// a fresh one, so a changed timeout takes effect on the next check.
HttpClient &TDMupgrade::http()
{
    if (!m_http)
        m_http = std::make_unique<HttpClient>(UpdateClientIni::readTimeoutMs());
    return *m_http;
}

QUrl TDMupgrade::url(const QString &path) const
{
    return QUrl(m_baseUrl + path, QUrl::TolerantMode);
}

QUrl TDMupgrade::fileUrl(const QString &path) const
{
    // Only spaces are escaped by hand. QUrl's tolerant mode handles the rest of the path.
    QString escaped = path;
    escaped.replace(QLatin1Char(' '), QLatin1String("%20"));
    return url(filesFolder + m_newNumber + QLatin1Char('/') + escaped);
}

TDMupgrade::CheckResult TDMupgrade::refuse(const QString &problem)
{
    m_problem = problem;
    return CheckResult::Refused;
}

TDMupgrade::CheckResult TDMupgrade::CheckVersion()
{
    m_files.clear();
    m_notes.clear();
    m_problem.clear();
    m_newNumber.clear();
    m_newVersion.clear();
    m_baseUrl = UpdateClientIni::serverUrl();
    m_installedNumber = UpdateClientIni::installedVersionNumber();
    // The fields above are cleared first, so a check that fails partway exposes no version, files
    // or notes from an earlier check.
    m_http = std::make_unique<HttpClient>(UpdateClientIni::readTimeoutMs());
    const std::optional<qint64> installed = wholeNumber(m_installedNumber);
    if (!installed)
        return refuse(G_UpdaterText(UpdaterText::InstalledNumber));

    const HttpResult reply = m_http->get(url(versionQuery + m_installedNumber));
    if (!reply.ok)
        return CheckResult::ConnectError;
    // Nothing of the reply is believed, or even stored, before its signature verifies.
    const HttpResult signature = m_http->get(url(signatureQuery + m_installedNumber));
    // A reply the server refused falls through to NotSigned, while a failed connection is reported
    // as a connection error.
    if (!signature.ok && !signature.serverRefused)
        return CheckResult::ConnectError;
    if (!signature.ok || !ReleaseSignature::verify(reply.body, signature.body, UpdateClientIni::publicKey())) {
        m_problem = G_UpdaterText(UpdaterText::NotSigned);
        return CheckResult::NotSigned;
    }

    const QString replyPath = G_AppPath + QStringLiteral("Upgrade.html");
    if (!saveFile(replyPath, reply.body))
        return refuse(G_UpdaterText(UpdaterText::WriteFailed, replyPath));
    const ProfileFile replyFile(replyPath);
    const QString section = QStringLiteral("NewVersion");
    m_newVersion = replyFile.readString(section, QStringLiteral("Version"), QStringLiteral("V1.1.0.0"));
    if (!m_newVersion.isEmpty() && m_newVersion.at(0).toUpper() != QLatin1Char('V'))
        m_newVersion.prepend(QLatin1Char('V'));
    m_newNumber = replyFile.readString(section, QStringLiteral("VerNumber"), QStringLiteral("0"));
    const std::optional<qint64> newest = wholeNumber(m_newNumber);
    if (!newest)
        return refuse(G_UpdaterText(UpdaterText::ServerNumber));

    // Equal or older numbers mean there is nothing to install, and the stored new-version setting
    // is cleared.
    if (*newest <= *installed) {
        G_WriteSetting(SettingKey::NewVersion, QString());
        return CheckResult::LatestVersion;
    }
    if (!readFileList(replyPath))
        return CheckResult::Refused;
    if (!fetchReleaseNotes())
        return refuse(G_UpdaterText(UpdaterText::NotesMissing));
    // The new version is announced in the settings only after the file list and notes have both
    // been obtained.
    G_WriteSetting(SettingKey::NewVersion, m_newVersion);
    return CheckResult::NewerVersion;
}

// Each FileList entry needs a key that is unique ignoring case, a path accepted by
// G_IsSafeUpgradePath, and a matching Checksums entry that is a SHA-256 hex string. The first
// entry that breaks one of these refuses the whole list.
bool TDMupgrade::readFileList(const QString &replyPath)
{
    const ProfileFile replyFile(replyPath);
    const auto checksums = replyFile.readSection(QStringLiteral("Checksums"));
    QStringList keys;
    for (const auto &[key, path] : replyFile.readSection(QStringLiteral("FileList"))) {
        if (keys.contains(key, Qt::CaseInsensitive)) {
            refuse(G_UpdaterText(UpdaterText::DuplicateKey, key));
            return false;
        }
        keys << key;
        if (!G_IsSafeUpgradePath(path, G_AppPath)) {
            refuse(G_UpdaterText(UpdaterText::UnsafePath, path));
            return false;
        }
        const auto checksum = std::find_if(checksums.cbegin(), checksums.cend(),
                                           [&key](const auto &pair) { return pair.first.compare(key, Qt::CaseInsensitive) == 0; });
        if (checksum == checksums.cend() || !ReleaseSignature::isSha256Hex(checksum->second)) {
            refuse(G_UpdaterText(UpdaterText::MissingChecksum, path));
            return false;
        }
        // Checksums are stored in lower case, so later comparisons need not care about the case
        // the server used.
        m_files.append({path, checksum->second.toLower().toLatin1()});
    }
    return true;
}

bool TDMupgrade::fetchReleaseNotes()
{
    const QString folder = filesFolder + m_newNumber + QStringLiteral("/Readme_");
    // The notes in the interface language are preferred. When they cannot be fetched, the English
    // notes are tried before giving up.
    HttpResult notes = m_http->get(url(folder + G_Language + QStringLiteral(".txt")));
    if (!notes.ok)
        notes = m_http->get(url(folder + QStringLiteral("English.txt")));
    if (!notes.ok)
        return false;
    m_notes = textLines(notes.body);
    return true;
}
