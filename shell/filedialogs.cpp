/*
 * Wraps the save and open file choices and opening a file with the desktop's handler. In scripted
 * mode the dialogs are replaced by a queue of names set by setNextNames, which each call consumes
 * in order. Saving remembers the chosen file's folder in the settings, and lastFolder starts the
 * next dialog there. The name suggested by the last save call is kept for lastSuggestion.
 */
#include "filedialogs.h"

#include "settings.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

namespace {
// State shared by all calls. setScripted switches the mode, and save and open take names from the
// front of nextNames.
bool scriptedMode = false;
QStringList nextNames;
QString suggestion;

// File names are made of the layout's caption and dates; keep them valid everywhere.
QString safeFileName(QString name)
{
    // Characters that are invalid in file names on some systems become '-': "Hours 1/2" becomes
    // "Hours 1-2".
    for (const QChar bad : {QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char(':'), QLatin1Char('*'), QLatin1Char('?'), QLatin1Char('"'),
                            QLatin1Char('<'), QLatin1Char('>'), QLatin1Char('|')})
        name.replace(bad, QLatin1Char('-'));
    return name.trimmed();
}
} // namespace

QString FileDialogs::lastFolder()
{
    // A saved folder is used only if it still exists; otherwise Documents, and failing that the
    // home folder.
    const QString saved = G_ReadSettingText(SettingKey::ExportFolder);
    if (!saved.isEmpty() && QFileInfo(saved).isDir())
        return saved;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString FileDialogs::lastSuggestion()
{
    return suggestion;
}

QString FileDialogs::saveFileName(QWidget *parent, const QString &filter, const QString &defaultSuffix, const QString &suggestedName,
                                  Replacing replacing)
{
    const QDir folder(lastFolder());
    // The suggestion is recorded in both modes, so lastSuggestion works in scripted mode too.
    // Without a suggested name it is just the folder.
    suggestion = suggestedName.isEmpty() ? folder.path() : folder.filePath(safeFileName(suggestedName));
    QString name;
    if (scriptedMode) {
        name = nextNames.isEmpty() ? QString() : nextNames.takeFirst();
        // A relative scripted name is resolved against the start folder, as a dialog would do.
        if (!name.isEmpty() && QFileInfo(name).isRelative())
            name = folder.filePath(name);
    } else {
        QFileDialog dialog(parent);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(filter);
        dialog.setDefaultSuffix(defaultSuffix);
        dialog.setDirectory(folder);
        if (!suggestedName.isEmpty())
            dialog.selectFile(suggestion);
        // With CallerAsks, the dialog does not ask before replacing a file; the caller must ask.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, replacing == Replacing::CallerAsks);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            name = dialog.selectedFiles().first();
    }
    if (name.isEmpty())
        return name;
    // A name without a suffix gets the default one: "hours" with suffix "csv" becomes "hours.csv".
    if (QFileInfo(name).suffix().isEmpty())
        name += QLatin1Char('.') + defaultSuffix;
    // The folder is remembered only when a name was chosen; a cancel leaves the setting unchanged.
    G_WriteSetting(SettingKey::ExportFolder, QFileInfo(name).absolutePath());
    return name;
}

QString FileDialogs::openFileName(QWidget *parent, const QString &filter)
{
    if (scriptedMode)
        return nextNames.isEmpty() ? QString() : nextNames.takeFirst();
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        return dialog.selectedFiles().first();
    return QString();
}

QString FileDialogs::desktopHandlerFor(const QString &path)
{
    // Asks xdg-mime for the default application of the file's MIME type. After 3 seconds the query
    // is killed and the result is empty.
    const QString mime = QMimeDatabase().mimeTypeForFile(path).name();
    QProcess query;
    query.setStandardErrorFile(QProcess::nullDevice());
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mime});
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
        return QString();
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

bool FileDialogs::openWithDesktop(const QString &path)
{
    // With no registered handler, the method reports false without starting xdg-open, so the
    // caller can react.
    if (scriptedMode || desktopHandlerFor(path).isEmpty())
        return false;
    QProcess opener;
    opener.setProgram(QStringLiteral("xdg-open"));
    opener.setArguments({path});
    opener.setStandardOutputFile(QProcess::nullDevice());
    opener.setStandardErrorFile(QProcess::nullDevice());
    return opener.startDetached();
}

void FileDialogs::setScripted(bool scripted)
{
    scriptedMode = scripted;
    // Switching the mode either way drops any names still queued.
    nextNames.clear();
}

void FileDialogs::setNextNames(const QStringList &names)
{
    nextNames = names;
}
