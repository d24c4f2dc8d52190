#include "idmovertexts.h"

#include "language.h"

namespace {

struct TextInfo
{
    IdmoverText text;
    const char *key;
    const char *english;
};

// Texts as the language file holds them: a line can hold no line break, so one is written
// as \n (line feed) or \r (carriage return).
// clang-format off
const TextInfo table[] = {
    {IdmoverText::BackupFirst, "msg0", "You need first backup database\\n\\rcontinue?"},
    {IdmoverText::Incomplete, "msg1", "Entered Information incomplete!"},
    {IdmoverText::CloseMain, "msg2", "Close the main software!"},
    {IdmoverText::NoIniFile, "NoIniFile", "Can not find ini file!"},
    {IdmoverText::OpenDatabase, "OpenDatabase", "Open Database"},
    {IdmoverText::OpenQuery, "OpenQuery", "Open query"},
    {IdmoverText::Done, "Done", "Done"},
    {IdmoverText::PadSides, "PadSides", "front,behind"},
};
// clang-format on

const TextInfo &infoOf(IdmoverText text)
{
    for (const TextInfo &info : table) {
        if (info.text == text)
            return info;
    }
    return table[0];
}

} // namespace

QString G_IdmoverText(IdmoverText text)
{
    const TextInfo &info = infoOf(text);
    QString read = G_ReadLngString(G_IdmoverSection, QString::fromLatin1(info.key), QString::fromLatin1(info.english));
    return read.replace(QLatin1String("\\n"), QLatin1String("\n")).replace(QLatin1String("\\r"), QLatin1String("\r"));
}

QList<QPair<QString, QString>> G_IdmoverTextDefaults()
{
    QList<QPair<QString, QString>> pairs;
    for (const TextInfo &info : table)
        pairs.append({QString::fromLatin1(info.key), QString::fromLatin1(info.english)});
    return pairs;
}
