/*
 * Loads the interface texts of the chosen language file into globals: the font, code page, message
 * caption, twelve comma-separated lists and numbered messages. Every lookup goes through
 * G_ReadLngString, which reads from a cache that is reloaded only when the file's path, size or
 * modification time changes. A missing text falls back to the built-in English default.
 * G_LoadLanguage empties the cache first, so it reads the file as it is now.
 */
#include "language.h"

#include "apppath.h"
#include "languagedefaults.h"
#include "profilefile.h"
#include "settings.h"
#include "textsplit.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

LanguageFont G_LngFont{LanguageDefaults::FontName, 1};
int G_PageCode = 0;
QString G_MsgCaption = LanguageDefaults::MsgCaption;
QStringList G_MessageList;

namespace {
constexpr int ListCount = 12;
constexpr int LongestText = 1023;
} // namespace

QStringList &G_List(int n)
{
    static QStringList lists[ListCount];
    Q_ASSERT(n >= 1 && n <= ListCount);
    // The assertion catches a bad n in debug builds; otherwise qBound clamps it, so 0 gives List1
    // and 13 gives List12.
    return lists[qBound(1, n, ListCount) - 1];
}

QString G_Msg(int n)
{
    return G_MessageList.value(n);
}

bool G_IsLanguageName(const QString &name)
{
    // Rejects blank names and names that could reach outside the folder, such as ../x or a\b; the
    // loop below also rejects control characters.
    if (name.trimmed().isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString G_LanguageFilePath()
{
    // An unusable G_Language is replaced by the setting's default rather than placed in the path.
    const QString name = G_IsLanguageName(G_Language) ? G_Language : settingDefault(SettingKey::Language).toString();
    return G_AppPath + QStringLiteral("Languages/") + name + QStringLiteral(".lng");
}

namespace {

// The texts of the language file as last read, and what the file looked like then: every
// caption of every form is looked up in it, so it is read once, not once per text.
struct LanguageCache
{
    QString path;
    qint64 size = -1;
    QDateTime modified;
    ProfileFile::Texts texts;
};

LanguageCache cache;

const ProfileFile::Texts &languageTexts(const QString &path)
{
    const QFileInfo info(path);
    // A missing file is recorded with size -1; once the file appears, its size or time differs and
    // the cache reloads.
    const qint64 size = info.exists() ? info.size() : -1;
    const QDateTime modified = info.lastModified();
    if (cache.path != path || cache.size != size || cache.modified != modified) {
        cache.path = path;
        cache.size = size;
        cache.modified = modified;
        cache.texts = ProfileFile(path).readAll();
    }
    return cache.texts;
}

} // namespace

QString G_ReadLngString(const QString &section, const QString &key, const QString &defaultValue)
{
    // A blank default returns before any file access, so such keys never read or grow the file.
    if (defaultValue.trimmed().isEmpty())
        return defaultValue;
    const ProfileFile file(G_LanguageFilePath());
    // Texts are cut to 1023 characters and then at the first NUL character.
    QString text = ProfileFile::find(languageTexts(file.path()), section, key).left(LongestText);
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    if (!text.isEmpty())
        return text;
    if (!G_LngCreatePrefix.isEmpty()) {
        QDir().mkpath(G_AppPath + QStringLiteral("Languages"));
        // The marker is written under prefix plus key, so the real key stays missing and later
        // calls keep returning the default.
        ProfileFile::createUtf16(file.path());
        file.writeString(section, G_LngCreatePrefix + key, defaultValue);
    }
    return defaultValue;
}

void G_LoadLanguage()
{
    using namespace LanguageDefaults;
    cache = LanguageCache(); // read the file as it is now
    G_LngFont.face = G_ReadLngString(SysLng, QStringLiteral("Name"), FontName);
    bool ok = false;
    const int charset = G_ReadLngString(SysLng, QStringLiteral("Charset"), Charset).toInt(&ok);
    // A non-numeric Charset falls back to 1 and a non-numeric PageCode to 0, matching the built-in
    // defaults.
    G_LngFont.charset = ok ? charset : 1;
    G_PageCode = G_ReadLngString(SysLng, QStringLiteral("PageCode"), PageCode).toInt(&ok);
    if (!ok)
        G_PageCode = 0;
    G_MsgCaption = G_ReadLngString(SysLng, QStringLiteral("Lng1"), MsgCaption);
    for (int n = 1; n <= ListCount; ++n) {
        const QString key = QStringLiteral("List%1").arg(n);
        G_List(n) = G_SplitString(G_ReadLngString(SysStrList, key, lists().at(n - 1)), QLatin1Char(','));
    }
    G_MessageList.clear();
    // One message is read per built-in default, msg0 upward, so G_Msg(n) lines up with messages()
    // entry n.
    for (int n = 0; n < messages().size(); ++n)
        G_MessageList << G_ReadLngString(SysMsg, QStringLiteral("msg%1").arg(n), messages().at(n));
}
