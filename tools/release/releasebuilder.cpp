/*
 * Publishes one signed release as plain files. G_BuildRelease checks the version fields and
 * collects the source files through listFiles. It copies each file into the version folder under
 * filesPath while building three INI sections: [NewVersion], [FileList], and [Checksums] with
 * SHA-256 hex digests, keyed File1 onward in sorted path order. The release notes are copied
 * beside them and the text is signed. The signature is saved before the text, so Upgrade.html is
 * replaced only after every file it lists has been written. All writes go through saveFile, and
 * every failure returns false with a message in *error.
 */
#include "releasebuilder.h"

#include "releasekeys.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace {

// Relative to the output folder, with the version number appended: number 12 gives
// Upgrade/download/t/lite/file/12 under outFolder.
const QString filesPath = QStringLiteral("Upgrade/download/t/lite/file/");

bool failWith(QString *error, const QString &text)
{
    *error = text;
    return false;
}

bool saveFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    // Short-circuit order: commit runs only after a complete write. An uncommitted QSaveFile is
    // discarded, which leaves any previous file at that path in place.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    return failWith(error, path + QStringLiteral(": ") + file.errorString());
}

// The files of the folder as sorted relative paths with '/', or an error for what the
// updater could not fetch or place.
bool listFiles(const QString &folder, QStringList *paths, QString *error)
{
    // An absolute root makes relativeFilePath yield paths such as "plugins/a.dll" whatever form of
    // folder was given.
    const QDir root(QDir(folder).absolutePath());
    // Hidden and system files are listed too, so they go into the release like any other file.
    QDirIterator it(root.path(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = root.relativeFilePath(path);
        // Only plain files are accepted; a symbolic link ends the listing with an error.
        if (it.fileInfo().isSymLink() || !it.fileInfo().isFile())
            return failWith(error, path + QStringLiteral(": only plain files can be released"));
        // These cannot travel in the updater's file list or in its download address.
        for (const QChar c : {QLatin1Char('\\'), QLatin1Char('%'), QLatin1Char('#'), QLatin1Char('?')}) {
            if (relative.contains(c))
                return failWith(error, path + QStringLiteral(": the name must not contain \\ % # or ?"));
        }
        // Each path component is checked separately, so both " a.txt" and "sub /a.txt" are
        // refused.
        for (const QString &name : relative.split(QLatin1Char('/'))) {
            if (name != name.trimmed())
                return failWith(error, path + QStringLiteral(": a name must not begin or end with a blank"));
        }
        *paths << relative;
    }
    // Sorting fixes the File numbering: "b.dll" and "a/x.txt" become File1=a/x.txt and
    // File2=b.dll.
    std::sort(paths->begin(), paths->end());
    if (paths->isEmpty())
        return failWith(error, folder + QStringLiteral(": no files to release"));
    return true;
}

bool copyInto(const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return failWith(error, source + QStringLiteral(": ") + in.errorString());
    if (!QDir().mkpath(QFileInfo(target).path()))
        return failWith(error, QFileInfo(target).path() + QStringLiteral(": cannot create the folder"));
    return saveFile(target, in.readAll(), error);
}

} // namespace

bool G_BuildRelease(const ReleaseInput &release, QString *error)
{
    if (release.versionNumber <= 0)
        return failWith(error, QStringLiteral("the version number must be a whole number above 0"));
    if (release.version.trimmed().isEmpty() || release.version.contains(QLatin1Char('\n')))
        return failWith(error, QStringLiteral("the display version must be one line of text"));
    QStringList files;
    if (!listFiles(release.filesFolder, &files, error))
        return false;
    const QDir notes(release.notesFolder);
    // Only the top level of the notes folder is searched, and only names matching Readme_*.txt are
    // taken.
    const QStringList readmes = notes.entryList({QStringLiteral("Readme_*.txt")}, QDir::Files);
    if (!readmes.contains(QStringLiteral("Readme_English.txt")))
        return failWith(error, release.notesFolder + QStringLiteral(": Readme_English.txt is missing (the notes every installation falls back to)"));

    const QString number = QString::number(release.versionNumber);
    const QString versionFolder = QDir(release.outFolder).filePath(filesPath + number);
    // An existing folder for this number is refused, so a published version is never overwritten.
    if (QFileInfo::exists(versionFolder))
        return failWith(error, versionFolder + QStringLiteral(" exists already; a published version is never changed"));

    // The display version is trimmed and stored as UTF-8; every line of the reply ends in CRLF.
    QByteArray reply = "[NewVersion]\r\nVerNumber=" + number.toLatin1() + "\r\nVersion=" + release.version.trimmed().toUtf8() + "\r\n";
    QByteArray fileList = "[FileList]\r\n";
    QByteArray checksums = "[Checksums]\r\n";
    const QDir source(release.filesFolder);
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString &path = files.at(i);
        QFile in(source.filePath(path));
        if (!in.open(QIODevice::ReadOnly))
            return failWith(error, in.fileName() + QStringLiteral(": ") + in.errorString());
        const QByteArray bytes = in.readAll();
        const QString target = versionFolder + QLatin1Char('/') + path;
        if (!QDir().mkpath(QFileInfo(target).path()))
            return failWith(error, QFileInfo(target).path() + QStringLiteral(": cannot create the folder"));
        if (!saveFile(target, bytes, error))
            return false;
        // Keys are 1-based and shared by both sections, so File3's checksum is the digest of the
        // third listed path.
        const QByteArray key = "File" + QByteArray::number(i + 1);
        fileList += key + '=' + path.toUtf8() + "\r\n";
        checksums += key + '=' + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + "\r\n";
    }
    // The release notes go into the same version folder but are not listed in FileList or
    // Checksums.
    for (const QString &readme : readmes) {
        if (!copyInto(notes.filePath(readme), versionFolder + QLatin1Char('/') + readme, error))
            return false;
    }
    // The signature covers exactly these bytes: NewVersion, then FileList, then Checksums.
    reply += fileList + checksums;

    // An empty signature is treated as failure, and nothing is written to the output folder's top
    // level.
    const QByteArray signature = ReleaseKeys::sign(reply, release.secretKey);
    if (signature.isEmpty())
        return failWith(error, QStringLiteral("the release could not be signed (is that a secret release key?)"));
    const QDir out(release.outFolder);
    // The signature first: the reply announces the release, so it is written last.
    return saveFile(out.filePath(QStringLiteral("Upgrade.html.sig")), signature.toBase64() + '\n', error)
        && saveFile(out.filePath(QStringLiteral("Upgrade.html")), reply, error);
}
