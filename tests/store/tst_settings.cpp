#include "apppath.h"
#include "profilefile.h"
#include "settings.h"
#include "testhome.h"

#include <QTest>

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void defaultsWhenFileIsMissing()
    {
        TestHome home;
        G_LoadSettings();
        QCOMPARE(G_Language, QStringLiteral("English"));
        QCOMPARE(G_DBConnection, QStringLiteral("Provider=SQLite;Data Source=") + G_AppPath + QStringLiteral("VOX_Lite.db"));
        QCOMPARE(G_DateFormatList, (QStringList{"yyyy-MM-dd", "yyyy/MM/dd"}));
        QCOMPARE(G_CompanyName, QStringLiteral("Morla"));
        QCOMPARE(G_SalaryType, 0);
        QCOMPARE(G_UserName, QString());
    }

    void valuesFromFile()
    {
        TestHome home;
        home.writeFile(QStringLiteral("VOX_Lite.ini"),
                       "[SYSCONTROL]\nSalarType=1\nWeekStart=x\nComName=\nUserName=Boss\nBlLog=3\nDateFormat=1\n");
        G_LoadSettings();
        QCOMPARE(G_SalaryType, 1);
        QCOMPARE(G_WeekStart, 0);           // not a number reads as the default
        QCOMPARE(G_CompanyName, QString()); // present and empty stays empty
        QCOMPARE(G_UserName, QStringLiteral("Boss"));
        QCOMPARE(G_LogFlags, 3);
        QCOMPARE(G_DateFormatIndex, 1);
    }

    void firstRun_data()
    {
        QTest::addColumn<int>("firRun");
        QTest::addColumn<QByteArray>("registry");
        QTest::addColumn<QByteArray>("languageMap");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("mapGainsKey");
        const QByteArray reg = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Morla\\Vantrella Rudu]\nLanguage=1031\n";
        QTest::newRow("not asked") << 0 << reg << QByteArray("[LanguageID]\n1031=Deutsch\n") << "Old" << false;
        QTest::newRow("known language") << 1 << reg << QByteArray("[LanguageID]\n1031=Deutsch\n") << "Deutsch" << false;
        QTest::newRow("unknown language") << 1 << reg << QByteArray("[LanguageID]\n1033=English\n") << "English" << true;
        QTest::newRow("no map file") << 1 << reg << QByteArray() << "English" << true;
        QTest::newRow("no registry key") << 1 << QByteArray("[Other]\nLanguage=1031\n") << QByteArray() << "Old" << false;
    }
    void firstRun()
    {
        QFETCH(int, firRun);
        QFETCH(QByteArray, registry);
        QFETCH(QByteArray, languageMap);
        QFETCH(QString, language);
        QFETCH(bool, mapGainsKey);
        TestHome home;
        home.writeFile(QStringLiteral("VOX_Lite.ini"), "[SYSCONTROL]\nLanguage=Old\nFirRun=" + QByteArray::number(firRun) + "\n");
        home.writeFile(QStringLiteral("Registry.ini"), registry);
        if (!languageMap.isEmpty())
            home.writeFile(QStringLiteral("MrvDefine.ini"), languageMap);
        G_FirstRun();
        QCOMPARE(G_ReadSettingText(SettingKey::Language), language);
        QCOMPARE(G_ReadSettingInteger(SettingKey::FirRun), 0);
        const ProfileFile map(G_AppPath + QStringLiteral("MrvDefine.ini"));
        QCOMPARE(map.hasKey(QStringLiteral("LanguageID"), QStringLiteral("1031")), mapGainsKey || languageMap.contains("1031"));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
