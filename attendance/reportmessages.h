#pragma once

#include <QList>
#include <QPair>
#include <QString>

// Messages of the report screens beyond the shared list, with their English texts, in the
// language file's section "ReportMsg".
enum class ReportMessage {
    NoEmployeeMatched,
    ToBeforeFrom,
    Saved,
    NotSaved,
};

// The message in the current language; %1 in Saved and NotSaved takes a path or a reason.
QString G_ReportMessage(ReportMessage message);
// Every message as (key, English text), for the language-file generator.
QList<QPair<QString, QString>> G_ReportMessageTexts();
inline const QString G_ReportMessageSection = QStringLiteral("ReportMsg");
