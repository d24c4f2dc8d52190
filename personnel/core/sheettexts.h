#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The texts of the employee import, export and terminal assignment beyond the shared
// lists and messages; section "EmployeeSheets" of the language file.
enum class SheetText {
    ExportFilter,   // the save dialog's file type
    ImportFilter,   // the open dialog's file types
    Unreadable,     // %1 the file, %2 why
    TerminalFailed, // %1 the terminal, %2 "Fail", %3 the employee numbers
};

inline const QString SheetTextSection = QStringLiteral("EmployeeSheets");

// The text in the operator's language (English when the language file lacks it).
QString sheetText(SheetText text);
// Every key with its English text, for the shipped language file.
const QList<QPair<QString, QString>> &sheetTextDefaults();
