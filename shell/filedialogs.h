#pragma once

#include <QString>
#include <QStringList>

class QWidget;

/**
 * The file dialogs of the program. Tests switch on the scripted mode: no dialog is shown and
 * the next scripted name is returned (empty, as for Cancel, when none is left).
 */
class FileDialogs
{
public:
    // Who asks before an existing file is replaced: the dialog, or the caller (which may
    // write under another name than the one chosen, or ask in its own words).
    enum class Replacing { DialogAsks, CallerAsks };

    // The chosen file name with the default suffix added when it has none; empty on Cancel.
    static QString saveFileName(QWidget *parent, const QString &filter, const QString &defaultSuffix,
                                Replacing replacing = Replacing::DialogAsks);
    // The chosen existing file; empty on Cancel.
    static QString openFileName(QWidget *parent, const QString &filter);
    // Opens a written file with the desktop's program for it (not in scripted mode).
    static void openWithDesktop(const QString &path);

    static void setScripted(bool scripted);
    static void setNextNames(const QStringList &names);
};
