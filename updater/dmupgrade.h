#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

class HttpClient;

// One file of the new version: its path relative to the program folder and its SHA-256.
struct UpgradeFile
{
    QString path;
    QByteArray sha256; // 64 lower-case hex digits
};

/**
 * The version check shared by the silent check and the upgrade window, and the state it
 * leaves for the upgrade: the service's address, the installed and the new version, the
 * files of the new version and the release notes.
 */
class TDMupgrade
{
public:
    enum class CheckResult {
        NewerVersion,
        LatestVersion,
        ConnectError,
        NotSigned, // the reply's signature does not verify with the configured key (or none is configured)
        Refused,   // the reply cannot be used; problem() says why
    };

    TDMupgrade();
    ~TDMupgrade();

    // Asks the service for the newest version. Writes NewVersion to VOX_Lite.ini for a
    // newer version (the display version) and for the latest (empty); writes nothing when
    // the service cannot be reached, the reply is not signed or cannot be used.
    CheckResult CheckVersion();

    const QString &problem() const { return m_problem; }
    const QString &newVersionNumber() const { return m_newNumber; }
    const QString &newVersion() const { return m_newVersion; }
    const QList<UpgradeFile> &files() const { return m_files; }
    const QStringList &releaseNotes() const { return m_notes; }

    // Where one file of the new version is downloaded from (blanks written as %20).
    QUrl fileUrl(const QString &path) const;

    // The client the check used, for the downloads of the upgrade.
    HttpClient &http();

private:
    CheckResult refuse(const QString &problem);
    bool readFileList(const QString &replyPath);
    bool fetchReleaseNotes();
    QUrl url(const QString &path) const;

    QString m_baseUrl;
    QString m_installedNumber;
    QString m_newNumber;
    QString m_newVersion;
    QList<UpgradeFile> m_files;
    QStringList m_notes;
    QString m_problem;
    std::unique_ptr<HttpClient> m_http;
};
