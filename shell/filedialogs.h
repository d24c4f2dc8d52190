#pragma once

#include <QString>
#include <QStringList>

class QWidget;

/**
 * The save dialog of the program. It opens in the folder of the last file saved and
 * proposes a name; the folder chosen is remembered (setting ExportFolder). Tests switch on
 * the scripted mode: no dialog is shown and the next scripted name is returned (empty, as
 * for Cancel, when none is left); a scripted name without a folder lies in the proposed one.
 */
class FileDialogs
{
public:
    // The chosen file name with the default suffix added when it has none; empty on Cancel.
    static QString saveFileName(QWidget *parent, const QString &filter, const QString &defaultSuffix,
                                const QString &suggestedName = QString());
    // The folder a save dialog starts in.
    static QString lastFolder();
    // The path the last save dialog proposed (folder and name).
    static QString lastSuggestion();

    // The desktop's program for the file's type (its .desktop name), or empty when none is
    // set up or the desktop tools are missing.
    static QString desktopHandlerFor(const QString &path);
    // Opens a written file with that program, quietly; false when there is none (or in
    // scripted mode, where nothing is started).
    static bool openWithDesktop(const QString &path);

    static void setScripted(bool scripted);
    static void setNextNames(const QStringList &names);
};
