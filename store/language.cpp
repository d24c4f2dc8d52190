#include "language.h"

#include "apppath.h"
#include "languagedefaults.h"
#include "profilefile.h"
#include "settings.h"
#include "textsplit.h"

#include <QDir>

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
    return lists[qBound(1, n, ListCount) - 1];
}

QString G_Msg(int n)
{
    return G_MessageList.value(n);
}

QString G_LanguageFilePath()
{
    return G_AppPath + QStringLiteral("Languages/") + G_Language + QStringLiteral(".lng");
}

QString G_ReadLngString(const QString &section, const QString &key, const QString &defaultValue)
{
    if (defaultValue.trimmed().isEmpty())
        return defaultValue;
    const ProfileFile file(G_LanguageFilePath());
    QString text = file.readString(section, key, QString()).left(LongestText);
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    if (!text.isEmpty())
        return text;
    if (!G_LngCreatePrefix.isEmpty()) {
        QDir().mkpath(G_AppPath + QStringLiteral("Languages"));
        ProfileFile::createUtf16(file.path());
        file.writeString(section, G_LngCreatePrefix + key, defaultValue);
    }
    return defaultValue;
}

void G_LoadLanguage()
{
    using namespace LanguageDefaults;
    G_LngFont.face = G_ReadLngString(SysLng, QStringLiteral("Name"), FontName);
    bool ok = false;
    const int charset = G_ReadLngString(SysLng, QStringLiteral("Charset"), Charset).toInt(&ok);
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
    for (int n = 0; n < messages().size(); ++n)
        G_MessageList << G_ReadLngString(SysMsg, QStringLiteral("msg%1").arg(n), messages().at(n));
}
