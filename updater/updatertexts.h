#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The updater's own messages. They live in the language file's section "UpdateMsg" under
// the key names below, with these English defaults.
enum class UpdaterText {
    LatestVersion,    // the memo when the installed version is the newest
    ConnectError,     // the memo when the service cannot be reached
    NotSigned,        // the reply's signature does not verify with the configured key
    InstalledNumber,  // UpdateClient.ini holds a version number that is not a whole number
    ServerNumber,     // the service sent a version number that is not a whole number
    NotesMissing,     // no release notes, not even the English ones
    UnsafePath,       // followed by a blank and the path
    MissingChecksum,  // followed by a blank and the path
    DuplicateKey,     // followed by a blank and the key
    ChecksumMismatch, // followed by a blank and the path
    WriteFailed,      // followed by a blank and the path
    RollbackFailed,   // followed by a blank and the folder that keeps the old files
};

inline const QString G_UpdateMsgSection = QStringLiteral("UpdateMsg");

// The text in the user's language, or the English default.
QString G_UpdaterText(UpdaterText text);
// The text, a blank and the detail.
QString G_UpdaterText(UpdaterText text, const QString &detail);

// Every (key, English default), for the language-file generator.
QList<QPair<QString, QString>> G_UpdaterTextDefaults();
