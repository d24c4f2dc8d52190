#pragma once

#include "fingerprints.h"
#include "punchrow.h"
#include "terminalusers.h"

#include <QByteArray>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <functional>

/**
 * The files a terminal reads from and writes to a USB flash drive: where they lie, their
 * record layouts, and the working copies below the program folder that imports read.
 * Kinds: "yg" employees, "zw" templates, "kq" punch records. Paths on the drive are
 * matched without regard to case. Knows nothing of the database.
 */
class FlashDriveFiles
{
public:
    using Progress = std::function<void(int done, int total)>;

    // A template of a template file with its owner.
    struct DiskTemplate
    {
        qint64 userCode = 0;
        FingerTemplate print;
    };

    // Adds the paths of the files of one kind found in one pass (0: the drive's own
    // folder, 1: numbered folders). Only plain files inside the drive's folders are
    // listed; links, devices and pipes that match go to *skipped.
    static void list(const QString &root, QStringList &list, int pass, const QString &kind, QStringList *skipped = nullptr);

    // Reads the drive file, which must be a plain file and no link, and keeps a copy in
    // Temp/<name> below the program folder. Returns false with *error set when it cannot.
    static bool readWorkingCopy(const QString &path, const QString &name, QByteArray *bytes, QString *error);

    // The employees of a user file, its format chosen by its path below the drive's root
    // (YG5, YG2, else the long format). A trailing partial record is ignored.
    static QList<TerminalUser> decodeUsers(const QByteArray &bytes, const QString &pathBelowRoot);
    // The templates of a template file.
    static QList<DiskTemplate> decodeTemplates(const QByteArray &bytes);
    // The punches of a punch-record file.
    static QList<PunchRow> decodePunches(const QByteArray &bytes);
    // The terminal number written before "BAK.KQ" in the file name; 0 when there is none.
    static int terminalNumberOf(const QString &path);

    /**
     * Writes the three employee files for `employees` (rows with every userinfo column).
     * Each file is written beside its final name and takes the place of the old one only
     * when all three are whole: on a full or read-only drive the old files stay, and the
     * result is false with *error set.
     */
    static bool writeUsers(const QString &root, const QList<QSqlRecord> &employees, const Progress &progress, QString *error);
    // Writes the three identical template files, in the same way.
    static bool writeTemplates(const QString &root, const QList<StoredTemplate> &templates, const Progress &progress, QString *error);
};
