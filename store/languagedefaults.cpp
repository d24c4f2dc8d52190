/*
 * Holds the built-in English texts as function-local static lists that are built on first call and
 * returned by reference, so they stay valid for the whole run. For lists() and messages(), an
 * entry's position is its key number in the language file: entry 0 is List1 and msg0. Inserting or
 * reordering entries therefore shifts every later key. upgradeTexts() and backupTexts() are looked
 * up by key name instead, so their order does not matter.
 */
#include "languagedefaults.h"

namespace LanguageDefaults {

const QStringList &lists()
{
    // G_LoadLanguage splits each entry at commas, so List9 becomes seven day names starting with
    // Sun and List11 six labels. A comma inside one item would split it in two, and a translation
    // should keep the same number of items in the same order.
    static const QStringList texts = {
        QStringLiteral("Per Day,Per Week"),
        QStringLiteral("Hourly,Monthly"),
        QStringLiteral("Business,Vacation,Sick"),
        QStringLiteral("Enable,Disable"),
        QStringLiteral("On Duty,Off Duty"),
        QStringLiteral("Male,Female"),
        QStringLiteral("Server Mode,Client  Mode"),
        QStringLiteral("Shift,Time Card"),
        QStringLiteral("Sun,Mon,Tue,Wed,Thu,Fri,Sat"),
        QStringLiteral("Fail,Success"),
        QStringLiteral("Connected:,SID:,MachineType:,FirmVer:,SN:,LstTime:"),
        QStringLiteral("Retroactive Record,Employee Leave"),
    };
    return texts;
}

const QStringList &messages()
{
    // These entries are not split, so a comma inside one stays part of the text. There are 33
    // entries, msg0 to msg32, and G_Msg returns empty text for any other number.
    static const QStringList texts = {
        QStringLiteral("The setting must be restart,Are you sure change"),
        QStringLiteral("Not connected"),
        QStringLiteral("Do you want to continue?"),
        QStringLiteral("Already exist"),
        QStringLiteral("All"),
        QStringLiteral("Incorrect username or password!"),
        QStringLiteral("Copyright (C) Morla. All rights reserved."),
        QStringLiteral("Employee"),
        QStringLiteral("FPrinter"),
        QStringLiteral("Record"),
        QStringLiteral("finger not connected"),
        QStringLiteral("finger connected"),
        QStringLiteral("Please press your finger..."),
        QStringLiteral("Please press your finger again..."),
        QStringLiteral("Two finger not match..."),
        QStringLiteral("Finger has already"),
        QStringLiteral("Leave your finger"),
        QStringLiteral("Can not repalce the file"),
        QStringLiteral("Repeated Terminal No or Terminal Name!"),
        QStringLiteral("Entered Information incomplete!"),
        QStringLiteral("Please restart TA machine!"),
        QStringLiteral("Delete the department?"),
        QStringLiteral("Replace the existing file?"),
        QStringLiteral("Microsoft Excel is not installed!"),
        QStringLiteral("file fields and soft fields does not match!"),
        QStringLiteral("does not exist!"),
        QStringLiteral("Two password not match!"),
        QStringLiteral("Please first"),
        QStringLiteral("Database connect error"),
        QStringLiteral("Employee name can not find!"),
        QStringLiteral("Manual"),
        QStringLiteral("Scheduled information will be cleared!"),
        QStringLiteral("Detected a new version"),
    };
    return texts;
}

const QList<QPair<QString, QString>> &upgradeTexts()
{
    // The %1 to %4 placeholders are filled in order with QString::arg by the caller. For example,
    // dm.cpp puts the file path into %1 of EmptyFile and NotSqlite. A translated text needs the
    // same placeholders for those values to appear.
    static const QList<QPair<QString, QString>> texts = {
        {QStringLiteral("UpToDate"), QStringLiteral("The database %1 has layout %2; nothing to upgrade.")},
        {QStringLiteral("Upgraded"), QStringLiteral("The database %1 was upgraded from layout %2 to layout %3.")},
        {QStringLiteral("Newer"), QStringLiteral("The database %1 has layout %2, which is newer than this program knows (layout %3). "
                                                 "It was left unchanged: use the newer program, or restore a backup made for this one.")},
        {QStringLiteral("Foreign"), QStringLiteral("The file %1 is not a database of this program (missing tables: %2). It was left unchanged.")},
        {QStringLiteral("Failed"), QStringLiteral("The database %1 could not be upgraded to layout %2 and stays at layout %3: %4")},
        {QStringLiteral("SafetyCopy"), QStringLiteral("A copy of the file as it was before the upgrade is kept at %1.")},
        {QStringLiteral("EmptyFile"), QStringLiteral("The file %1 is empty: it is no database. It was left unchanged.")},
        {QStringLiteral("NotSqlite"), QStringLiteral("The file %1 is not an SQLite database. It was left unchanged.")},
    };
    return texts;
}

const QList<QPair<QString, QString>> &backupTexts()
{
    // Foreign and Newer repeat key names from upgradeTexts but belong to section DBBackup, so
    // their texts are translated separately; Newer takes the file and two layout numbers here, in
    // that order.
    static const QList<QPair<QString, QString>> texts = {
        {QStringLiteral("NotWritten"), QStringLiteral("The backup %1 was not written: %2")},
        {QStringLiteral("NoFolder"), QStringLiteral("the folder %1 cannot be made")},
        {QStringLiteral("NoBackup"), QStringLiteral("There is no backup file %1.")},
        {QStringLiteral("Unreadable"), QStringLiteral("%1 is not a readable database (%2).")},
        {QStringLiteral("Damaged"), QStringLiteral("%1 is damaged (%2).")},
        {QStringLiteral("Foreign"), QStringLiteral("%1 is not a database of this program (missing tables: %2).")},
        {QStringLiteral("Newer"), QStringLiteral("%1 was made by a newer version of the program (layout %2; this program knows layout %3).")},
        {QStringLiteral("NotRestored"), QStringLiteral("The database could not be restored from %1: %2")},
        {QStringLiteral("Unchanged"), QStringLiteral("The database was not changed.")},
    };
    return texts;
}

} // namespace LanguageDefaults
