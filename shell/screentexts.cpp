/*
 * Maps each ScreenText value to a key in the language file's ScreenText section and an English
 * default, kept in one table. G_ScreenText finds the entry for a value and reads the text through
 * the language module, which falls back to the English text. G_ScreenTextDefaults hands the whole
 * table, in table order, to the language-file generator.
 */
#include "screentexts.h"

#include "language.h"

namespace {

// One row of the table: the enum value, its key in the language file and the text used when the
// file has none.
struct TextInfo
{
    ScreenText text;
    const char *key;
    const char *english;
};

// clang-format off
const TextInfo table[] = {
    {ScreenText::ClearExpiredAsk, "ClearExpiredAsk", "Data up to the start of %1 will be deleted."},
    {ScreenText::ClearExpiredNothing, "ClearExpiredNothing", "There is nothing to delete up to the start of %1."},
    {ScreenText::DeleteSelectedAsk, "DeleteSelectedAsk", "The selected rows will be deleted."},
    {ScreenText::PunchRecordCount, "PunchRecordCount", "Punch records: %1"},
    {ScreenText::LeaveEntryCount, "LeaveEntryCount", "Leave entries: %1"},
    {ScreenText::LeaveEndsBeforeStart, "LeaveEndsBeforeStart", "The leave ends before it starts: the End Time must not be before the Start Time."},
    {ScreenText::EmployeeNumberNotNumber, "EmployeeNumberNotNumber", "The UserCode must be a whole number above 0."},
    {ScreenText::EmployeeNameEmpty, "EmployeeNameEmpty", "The employee needs a name."},
    {ScreenText::CardNotNumber, "CardNotNumber", "The Card No. must be a whole number from 0 to 4294967294, or empty for no card."},
    {ScreenText::HolidayNameEmpty, "HolidayNameEmpty", "The holiday needs a name."},
    {ScreenText::HolidayExists, "HolidayExists", "The holiday %1 starting on %2 already exists."},
    {ScreenText::LastRuleStays, "LastRuleStays", "The last rule cannot be deleted: every employee needs a rule. Add another rule first."},
    {ScreenText::TerminalPortRange, "TerminalPortRange", "The port must be a number from 1 to 65535."},
};
// clang-format on

const TextInfo &infoOf(ScreenText text)
{
    // A linear search is enough for thirteen rows; the order of rows only decides the order
    // G_ScreenTextDefaults returns.
    for (const TextInfo &info : table) {
        if (info.text == text)
            return info;
    }
    // A value with no row gets the first row's text rather than failing.
    return table[0];
}

} // namespace

QString G_ScreenText(ScreenText text)
{
    const TextInfo &info = infoOf(text);
    // The keys and defaults are Latin-1 literals, so fromLatin1 reads them byte for byte.
    return G_ReadLngString(G_ScreenTextSection, QString::fromLatin1(info.key), QString::fromLatin1(info.english));
}

QList<QPair<QString, QString>> G_ScreenTextDefaults()
{
    QList<QPair<QString, QString>> pairs;
    // Each row's key and English text go out as one pair, in table order.
    for (const TextInfo &info : table)
        pairs.append({QString::fromLatin1(info.key), QString::fromLatin1(info.english)});
    return pairs;
}
