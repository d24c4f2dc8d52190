/*
 * Maps each UpdaterText to a language-file key and an English fallback through one table, searched
 * linearly. It also lists the same pairs for building language files.
 */
#include "updatertexts.h"

#include "language.h"

namespace {

struct TextInfo
{
    UpdaterText text;
    const char *key;
    const char *english;
};

// clang-format off
const TextInfo table[] = {
    {UpdaterText::LatestVersion, "LatestVersion", "Alread laster version"},
    {UpdaterText::ConnectError, "ConnectError", "Connect Error"},
    {UpdaterText::NotSigned, "NotSigned", "This update is not signed by the configured key. Nothing was installed."},
    {UpdaterText::InstalledNumber, "InstalledNumber", "The installed version number in UpdateClient.ini is not a whole number."},
    {UpdaterText::ServerNumber, "ServerNumber", "The update service sent a version number that is not a whole number."},
    {UpdaterText::NotesMissing, "NotesMissing", "The release notes of the new version could not be fetched."},
    {UpdaterText::UnsafePath, "UnsafePath", "The update was refused: it lists a file outside the program folder:"},
    {UpdaterText::MissingChecksum, "MissingChecksum", "The update was refused: it lists a file without a valid checksum:"},
    {UpdaterText::DuplicateKey, "DuplicateKey", "The update was refused: it lists two files under the same key:"},
    {UpdaterText::ChecksumMismatch, "ChecksumMismatch", "The downloaded file does not match the release's checksum:"},
    {UpdaterText::WriteFailed, "WriteFailed", "Could not write the file"},
    {UpdaterText::RollbackFailed, "RollbackFailed", "Some replaced files could not be put back; the old files are kept in"},
};
// clang-format on

const TextInfo &infoOf(UpdaterText text)
{
    // The linear search is cheap because the table is small.
    for (const TextInfo &info : table) {
        if (info.text == text)
            return info;
    }
    // A value missing from the table falls back to the first row, LatestVersion.
    return table[0];
}

} // namespace

QString G_UpdaterText(UpdaterText text)
{
    const TextInfo &info = infoOf(text);
    // The text is looked up in section UpdateMsg under the key, and the English text is used when
    // the language file lacks that key.
    return G_ReadLngString(G_UpdateMsgSection, QString::fromLatin1(info.key), QString::fromLatin1(info.english));
}

QString G_UpdaterText(UpdaterText text, const QString &detail)
{
    // For example, UnsafePath with "../x" gives the translated text, a blank and "../x".
    return G_UpdaterText(text) + QLatin1Char(' ') + detail;
}

QList<QPair<QString, QString>> G_UpdaterTextDefaults()
{
    QList<QPair<QString, QString>> pairs;
    // The pairs come out in table order.
    for (const TextInfo &info : table)
        pairs.append({QString::fromLatin1(info.key), QString::fromLatin1(info.english)});
    return pairs;
}
