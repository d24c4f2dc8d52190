#pragma once

#include <QString>
#include <QStringList>

class QWidget;

/**
 * The file dialogs of the program. The save dialog opens in the folder of the last file
 * saved and may propose a name; the folder chosen is remembered (setting ExportFolder).
 * Tests switch on the scripted mode: no dialog is shown and the next scripted name is
 * returned (empty, as for Cancel, when none is left); a scripted name without a folder
 * lies in the proposed one.
 */
class FileDialogs
{
public:
    // Who asks before an existing file is replaced: the dialog, or the caller (which may
    // write under another name than the one chosen, or ask in its own words).
    enum class Replacing { DialogAsks, CallerAsks };

    // The chosen file name with the default suffix added when it has none; empty on Cancel.
    static QString saveFileName(QWidget *parent, const QString &filter, const QString &defaultSuffix,
                                const QString &suggestedName = QString(), Replacing replacing = Replacing::DialogAsks);
    static QString saveFileName(QWidget *parent, const QString &filter, const QString &defaultSuffix, Replacing replacing)
    {
        return saveFileName(parent, filter, defaultSuffix, QString(), replacing);
    }
    // The folder a save dialog starts in.
    static QString lastFolder();
    // The path the last save dialog proposed (folder and name).
    static QString lastSuggestion();
    // The chosen existing file; empty on Cancel.
    static QString openFileName(QWidget *parent, const QString &filter);

    // The desktop's program for the file's type (its .desktop name), or empty when none is
    // set up or the desktop tools are missing.
    static QString desktopHandlerFor(const QString &path);
    // Opens a written file with that program, quietly; false when there is none (or in
    // scripted mode, where nothing is started).
    static bool openWithDesktop(const QString &path);

    static void setScripted(bool scripted);
    static void setNextNames(const QStringList &names);
};
