/*
 * Installs the version found by TDMupgrade in three passes. First, HEAD requests sum the announced
 * sizes while each path is checked against both folders and its subfolders are made. Next, every
 * file is downloaded, last listed first, checked against its SHA-256 and written under UpTmp/.
 * Only then are the program's files replaced through FileReplacer, skipping the updater itself,
 * and the version keys written. A failed replacement or key write rolls back the replaced files;
 * any failure keeps its messages, with the general failure text last, and returns false.
 */
#include "upgradeinstaller.h"

#include "apppath.h"
#include "atomicfile.h"
#include "dmupgrade.h"
#include "filereplacer.h"
#include "httpclient.h"
#include "language.h"
#include "processcontrol.h"
#include "releasesignature.h"
#include "settings.h"
#include "updateclientini.h"
#include "updatertexts.h"
#include "upgradepath.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString upTmp = QStringLiteral("UpTmp/");

// The running updater cannot replace its own file; the main program does it at its next
// start (FrNewVersion).
bool isUpdater(const QString &path)
{
    // The whole relative path is compared, ignoring case, so only a file named Update directly in
    // the program folder is skipped; "bin/Update" is replaced.
    return path.compare(QLatin1String("Update"), Qt::CaseInsensitive) == 0;
}

QString failText()
{
    // The first entry of G_List(10), or an empty string if that list has none.
    return G_List(10).value(0);
}

} // namespace

UpgradeInstaller::UpgradeInstaller(TDMupgrade &check, const UpdaterTimings &timings, Callbacks callbacks)
    : m_check(check)
    , m_timings(timings)
    , m_callbacks(std::move(callbacks))
{
}

bool UpgradeInstaller::fail(const QStringList &messages)
{
    m_messages = messages;
    m_messages << failText();
    return false;
}

void UpgradeInstaller::report(qint64 current)
{
    const qsizetype count = m_check.files().size();
    int percent = 0;
    // Progress counts bytes when any size was announced: 300 of 1200 bytes gives 25. Otherwise it
    // counts finished files: 2 of 8 gives 25. The min caps the value at 100 when more bytes arrive
    // than were announced.
    if (m_total > 0)
        percent = static_cast<int>(std::min<qint64>(100, current * 100 / m_total));
    else if (count > 0)
        percent = static_cast<int>(m_filesDone * 100 / count);
    // Announced sizes can be wrong; the bar still only moves forward.
    if (percent > m_shown) {
        m_shown = percent;
        if (m_callbacks.progress)
            m_callbacks.progress(percent);
    }
}

bool UpgradeInstaller::run()
{
    // The counters are reset so that run() can be called again on the same object.
    m_messages.clear();
    m_total = 0;
    m_filesDone = 0;
    m_shown = 0;
    const QList<UpgradeFile> &files = m_check.files();
    HttpClient &http = m_check.http();

    if (!QDir().mkpath(G_AppPath + upTmp))
        return fail({G_UpdaterText(UpdaterText::WriteFailed, G_AppPath + upTmp)});
    for (const UpgradeFile &file : files) {
        const HttpResult size = http.head(m_check.fileUrl(file.path));
        if (!size.ok)
            return fail({});
        // A missing Content-Length (-1) adds nothing to the total.
        m_total += std::max<qint64>(0, size.contentLength);
        // Checked again on the disk as it is now, before any folder is made: a link on the
        // way must not lead out of either folder.
        if (!G_IsSafeUpgradePath(file.path, G_AppPath) || !G_IsSafeUpgradePath(file.path, G_AppPath + upTmp))
            return fail({G_UpdaterText(UpdaterText::UnsafePath, file.path)});
        const QString folder = QFileInfo(file.path).path();
        // A top-level file (folder ".") needs no folder made.
        if (folder != QLatin1String(".") && (!QDir().mkpath(G_AppPath + upTmp + folder) || !QDir().mkpath(G_AppPath + folder)))
            return fail({});
    }

    qint64 done = 0;
    for (auto file = files.crbegin(); file != files.crend(); ++file) {
        if (m_callbacks.line)
            m_callbacks.line(file->path);
        // done is captured by value as the bytes of the files finished before this one, so the
        // reported figure is cumulative.
        const HttpResult download = http.get(m_check.fileUrl(file->path), [this, done](qint64 received) { report(done + received); });
        if (!download.ok)
            return fail({});
        // The digests are compared as bytes, so a listed checksum matches only in lower case.
        if (ReleaseSignature::sha256Hex(download.body) != file->sha256)
            return fail({G_UpdaterText(UpdaterText::ChecksumMismatch, file->path)});
        const QString staged = G_AppPath + upTmp + file->path;
        const QString target = G_AppPath + file->path;
        QString error;
        // Permissions are judged for the final target path, not for the staged one.
        if (!AtomicFile::write(staged, download.body, AtomicFile::permissionsFor(target, download.body), &error))
            return fail({G_UpdaterText(UpdaterText::WriteFailed, staged + QStringLiteral(": ") + error)});
        done += download.body.size();
        ++m_filesDone;
        report(done);
    }

    // Nothing in the program folder has changed up to here; every file is already downloaded and
    // verified.
    const ProcessControl processes(G_AppPath, m_timings.terminateGraceMs);
    FileReplacer replacer(G_AppPath, processes, m_timings.killWaitMs);
    for (const UpgradeFile &file : files) {
        if (isUpdater(file.path))
            continue;
        if (m_callbacks.line)
            m_callbacks.line(file.path);
        if (!replacer.replace(file.path)) {
            // The G_Msg(17) text is followed by the path that could not be replaced.
            QStringList messages{G_Msg(17) + QLatin1Char(' ') + file.path};
            if (!replacer.rollBack())
                messages << G_UpdaterText(UpdaterText::RollbackFailed, replacer.backupFolder());
            return fail(messages);
        }
    }
    if (!writeVersions()) {
        QStringList messages{G_UpdaterText(UpdaterText::WriteFailed, G_IniPath())};
        if (!replacer.rollBack())
            messages << G_UpdaterText(UpdaterText::RollbackFailed, replacer.backupFolder());
        return fail(messages);
    }
    // The copies are dropped only after the keys are written; until then a rollback is still
    // possible.
    replacer.discardBackups();
    return true;
}

bool UpgradeInstaller::writeVersions()
{
    // The four old values are read first, so that every key can be restored if any write fails.
    const int oldFlag = G_ReadSettingInteger(SettingKey::FrNewVersion);
    const QString oldNewVersion = G_ReadSettingText(SettingKey::NewVersion);
    const QString oldNumber = UpdateClientIni::installedVersionNumber();
    const QString oldVersion = UpdateClientIni::installedVersion();
    // FrNewVersion=1 leaves the updater's own file to the main program's next start, and
    // NewVersion is cleared because that version is now installed.
    if (G_WriteSetting(SettingKey::FrNewVersion, 1) && G_WriteSetting(SettingKey::NewVersion, QString())
        && UpdateClientIni::writeInstalledVersion(m_check.newVersionNumber(), m_check.newVersion()))
        return true;
    // The files go back to the old version, so must every key: a flag left at 1 would make
    // the main program install the new updater over the old suite.
    G_WriteSetting(SettingKey::FrNewVersion, oldFlag);
    // All three old values are written back whichever write failed, and the function still returns
    // false.
    G_WriteSetting(SettingKey::NewVersion, oldNewVersion);
    UpdateClientIni::writeInstalledVersion(oldNumber, oldVersion);
    return false;
}
