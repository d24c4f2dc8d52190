#pragma once

#include <QString>
#include <QPair>
#include <QStringList>

// The built-in English texts of the language file's shared sections. The shipped
// Languages/English.lng is generated from these, so the two never drift.
namespace LanguageDefaults {

inline const QString SysLng = QStringLiteral("SysLng");
inline const QString SysStrList = QStringLiteral("SysStrList");
inline const QString SysMsg = QStringLiteral("SysMsg");
inline const QString DBUpgrade = QStringLiteral("DBUpgrade");
inline const QString DBBackup = QStringLiteral("DBBackup");

inline const QString FontName = QStringLiteral("Segoe UI");
inline const QString Charset = QStringLiteral("1");
inline const QString PageCode = QStringLiteral("0");
inline const QString MsgCaption = QStringLiteral("Alert");

// List1 to List12 (entry 0 is List1), each a comma-separated list.
const QStringList &lists();
// msg0 to msg32.
const QStringList &messages();
// Section DBUpgrade: what the layout check at start-up tells the operator, by key.
const QList<QPair<QString, QString>> &upgradeTexts();
// Section DBBackup: why a backup or a restore did not happen, by key.
const QList<QPair<QString, QString>> &backupTexts();

} // namespace LanguageDefaults
