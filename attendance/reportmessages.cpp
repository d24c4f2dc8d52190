/*
 * Gives the report screens' own messages: each ReportMessage value picks its key and English text
 * from one list, and both go to G_ReadLngString with the ReportMsg section.
 */
#include "reportmessages.h"

#include "language.h"

QList<QPair<QString, QString>> G_ReportMessageTexts()
{
    // In the order of ReportMessage.
    return {
        {QStringLiteral("NoEmployeeMatched"), QStringLiteral("No employee matched the chosen department and name.")},
        {QStringLiteral("ToBeforeFrom"), QStringLiteral("\"To\" is earlier than \"From\". Choose a later \"To\" date.")},
        {QStringLiteral("Saved"), QStringLiteral("The report was saved to %1")},
        {QStringLiteral("NotSaved"), QStringLiteral("The report was not saved: %1")},
    };
}

QString G_ReportMessage(ReportMessage message)
{
    // The enum value is used as the list index, so the list must keep the enum's order and length.
    const auto text = G_ReportMessageTexts().at(static_cast<int>(message));
    return G_ReadLngString(G_ReportMessageSection, text.first, text.second);
}
