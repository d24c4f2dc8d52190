/*
 * Maps each AdminText value to a language-file key and an English default through one table.
 * G_AdminText finds the entry by linear search and reads its text from the "AdminMsg" section,
 * with the English text as the fallback. G_AdminTextDefaults lists every key and default in table
 * order for the generator.
 */
#include "admintexts.h"

#include "language.h"

namespace {

struct TextInfo
{
    AdminText text;
    const char *key;
    const char *english;
};

const TextInfo table[] = {
    {AdminText::SettingsNotWritten, "SettingsNotWritten", "The settings could not be written to %1."},
    {AdminText::PictureMissing, "PictureMissing", "These pictures of the clock cannot be read: %1"},
    {AdminText::RenumberingRuns, "RenumberingRuns", "Idmover is renumbering the employees of this program folder. Start the program again when it has ended."},
};

} // namespace

QString G_AdminText(AdminText text)
{
    for (const TextInfo &info : table) {
        if (info.text == text)
            return G_ReadLngString(G_AdminMsgSection, QString::fromLatin1(info.key), QString::fromUtf8(info.english));
    }
    // A value that has no entry in the table gives an empty string.
    return {};
}

QList<QPair<QString, QString>> G_AdminTextDefaults()
{
    QList<QPair<QString, QString>> texts;
    for (const TextInfo &info : table)
        texts.append({QString::fromLatin1(info.key), QString::fromUtf8(info.english)});
    return texts;
}
