#pragma once

// Shared by the updater tests: an update service on loopback made with the release tool,
// and stand-in programs of the installation.

#include "releasekeys.h"
#include "statichttpserver.h"
#include "testhome.h"
#include "updateclientini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace UpdaterFixture {

// Runs the release tool; its exit code (-1 when it did not finish within 30 s).
inline int runReleaseTool(const QStringList &arguments, QByteArray *output = nullptr, const QString &workingDirectory = QString())
{
    QProcess tool;
    tool.setWorkingDirectory(workingDirectory);
    tool.start(QStringLiteral(RELEASE_TOOL), arguments);
    if (!tool.waitForFinished(30000)) {
        tool.kill();
        tool.waitForFinished(1000);
        return -1;
    }
    if (output)
        *output = tool.readAllStandardOutput() + tool.readAllStandardError();
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The stand-in program's bytes, optionally with trailing bytes that tell versions apart
// (a program runs the same with them).
inline QByteArray standInBytes(const QByteArray &marker = QByteArray())
{
    return readFile(QStringLiteral(STANDIN)) + marker;
}

// Puts the stand-in into the folder under that name, executable.
inline bool installStandIn(const QString &folder, const QString &name, const QByteArray &marker = QByteArray())
{
    const QString path = QDir(folder).filePath(name);
    return writeFile(path, standInBytes(marker))
        && QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The "<pid> <mode>" lines the stand-ins of the folder wrote.
inline QStringList standInLog(const QString &folder)
{
    return QString::fromLatin1(readFile(QDir(folder).filePath(QStringLiteral("standin.log")))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Starts a stand-in and waits until it logged its start (so a stubborn one already
// ignores SIGTERM).
inline std::unique_ptr<QProcess> startStandIn(const QString &program, const QStringList &arguments)
{
    const QString folder = QFileInfo(program).path();
    const qsizetype before = standInLog(folder).size();
    auto process = std::make_unique<QProcess>();
    process->start(program, arguments);
    if (!process->waitForStarted(5000))
        return nullptr;
    for (int i = 0; i < 250 && standInLog(folder).size() == before; ++i)
        QTest::qWait(20);
    return process;
}

inline bool isRunning(qint64 pid)
{
    // A zombie still has its /proc entry but no executable any more.
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).exists();
}

/**
 * The update service: a release key pair made by the release tool, the service's folder
 * and a web server on loopback that serves it.
 */
class UpdateService
{
public:
    UpdateService()
        : m_server(root())
    {
        const QString base = m_work.filePath(QStringLiteral("release-key"));
        m_ready = runReleaseTool({QStringLiteral("keygen"), QStringLiteral("--out"), base}) == 0 && m_server.start();
        QString error;
        m_secretKey = ReleaseKeys::readSecretKey(base + QStringLiteral(".secret"), &error);
        m_publicKey = QString::fromLatin1(readFile(base + QStringLiteral(".public")).trimmed());
    }

    bool ready() const { return m_ready && !m_secretKey.isEmpty(); }
    QString root() const { return m_work.filePath(QStringLiteral("service")); }
    QString secretKeyFile() const { return m_work.filePath(QStringLiteral("release-key.secret")); }
    const QString &publicKey() const { return m_publicKey; }
    StaticHttpServer &server() { return m_server; }
    QString versionFolder(qint64 number) const
    {
        return root() + QStringLiteral("/Upgrade/download/t/lite/file/%1/").arg(number);
    }

    // Publishes a release with the release tool: files by relative path, notes by language.
    bool publish(qint64 number, const QString &version, const QMap<QString, QByteArray> &files,
                 const QMap<QString, QByteArray> &notes = {{QStringLiteral("English"), "What is new\nin English"}})
    {
        const QString input = m_work.filePath(QStringLiteral("input-%1").arg(number));
        for (auto file = files.cbegin(); file != files.cend(); ++file) {
            if (!writeFile(input + QStringLiteral("/files/") + file.key(), file.value()))
                return false;
        }
        QDir().mkpath(input + QStringLiteral("/notes"));
        for (auto note = notes.cbegin(); note != notes.cend(); ++note) {
            if (!writeFile(input + QStringLiteral("/notes/Readme_") + note.key() + QStringLiteral(".txt"), note.value()))
                return false;
        }
        // Folders relative to the working folder, as people type them.
        const QString relativeInput = QStringLiteral("input-%1").arg(number);
        return runReleaseTool({QStringLiteral("make"), QStringLiteral("--number"), QString::number(number), QStringLiteral("--version"),
                               version, QStringLiteral("--files"), relativeInput + QStringLiteral("/files"), QStringLiteral("--notes"),
                               relativeInput + QStringLiteral("/notes"), QStringLiteral("--secret-key"), secretKeyFile(),
                               QStringLiteral("--out"), QStringLiteral("service")},
                              nullptr, m_work.path())
            == 0;
    }

    // Serves a reply of our own, signed with the release key.
    bool serveReply(const QByteArray &reply)
    {
        return writeFile(root() + QStringLiteral("/Upgrade.html"), reply)
            && writeFile(root() + QStringLiteral("/Upgrade.html.sig"), ReleaseKeys::sign(reply, m_secretKey).toBase64() + '\n');
    }

    // Points the installation at this service with the installed version and a key.
    void configure(const QString &installedNumber, const QString &key) const
    {
        QFile::remove(UpdateClientIni::path());
        writeFile(UpdateClientIni::path(), "[Server]\nURL=" + m_server.baseUrl().toLatin1() + "\nPublicKey=" + key.toLatin1()
                                               + "\nReadTimeout=2000\n[CurrentVer]\nVerNumber=" + installedNumber.toLatin1()
                                               + "\nVersion=V1.1\n");
    }
    void configure(const QString &installedNumber = QStringLiteral("5")) const { configure(installedNumber, m_publicKey); }

private:
    QTemporaryDir m_work;
    StaticHttpServer m_server;
    QByteArray m_secretKey;
    QString m_publicKey;
    bool m_ready = false;
};

} // namespace UpdaterFixture
