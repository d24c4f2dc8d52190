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
    // folder, 1: numbered folders).
    static void list(const QString &root, QStringList &list, int pass, const QString &kind);

    // Copies the drive file to Temp/<name> and reads the copy. Returns false when the
    // file cannot be copied.
    static bool readWorkingCopy(const QString &path, const QString &name, QByteArray *bytes);

    // The employees of a user file, its format chosen by the path (YG5, YG2, else the
    // long format). A trailing partial record is ignored.
    static QList<TerminalUser> decodeUsers(const QByteArray &bytes, const QString &path);
    // The templates of a template file.
    static QList<DiskTemplate> decodeTemplates(const QByteArray &bytes);
    // The punches of a punch-record file.
    static QList<PunchRow> decodePunches(const QByteArray &bytes);
    // The terminal number written before "BAK.KQ" in the file name; 0 when there is none.
    static int terminalNumberOf(const QString &path);

    /**
     * Writes the three employee files for `employees` (rows with every userinfo column).
     * Returns false, writing nothing, when a file cannot be created; a write that fails
     * later stops the writing quietly, as a full drive would, and what is written stays.
     */
    static bool writeUsers(const QString &root, const QList<QSqlRecord> &employees, const Progress &progress);
    // Writes the three identical template files. False when a file cannot be created.
    static bool writeTemplates(const QString &root, const QList<StoredTemplate> &templates, const Progress &progress);
};
