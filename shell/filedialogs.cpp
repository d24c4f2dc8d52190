#include "filedialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace {
bool scriptedMode = false;
QStringList nextNames;
} // namespace

QString FileDialogs::saveFileName(QWidget *parent, const QString &filter, const QString &defaultSuffix, Replacing replacing)
{
    QString name;
    if (scriptedMode) {
        name = nextNames.isEmpty() ? QString() : nextNames.takeFirst();
    } else {
        QFileDialog dialog(parent);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(filter);
        dialog.setDefaultSuffix(defaultSuffix);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, replacing == Replacing::CallerAsks);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            name = dialog.selectedFiles().first();
    }
    if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty())
        name += QLatin1Char('.') + defaultSuffix;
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

void FileDialogs::openWithDesktop(const QString &path)
{
    if (!scriptedMode)
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void FileDialogs::setScripted(bool scripted)
{
    scriptedMode = scripted;
    nextNames.clear();
}

void FileDialogs::setNextNames(const QStringList &names)
{
    nextNames = names;
}
