#include "apppath.h"
#include "profilefile.h"
#include "settings.h"
#include "testhome.h"

#include <QSet>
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

    // Each key has one row with its name and default, wherever the row stands.
    void keyTable_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("defaultValue");
        QTest::newRow("text") << int(SettingKey::ComName) << "ComName" << QVariant(QStringLiteral("Morla"));
        QTest::newRow("integer") << int(SettingKey::DevReadTimeout) << "DevReadTimeout" << QVariant(8000);
        QTest::newRow("integer without a default") << int(SettingKey::SalarType) << "SalarType" << QVariant(0);
        QTest::newRow("text without a default") << int(SettingKey::UserName) << "UserName" << QVariant(QString());
        QTest::newRow("terminal password") << int(SettingKey::TerminalPassword) << "TerminalPassword" << QVariant(QStringLiteral("90417"));
        QTest::newRow("last key") << int(LastSettingKey) << "ExportFolder" << QVariant(QString());
    }
    void keyTable()
    {
        QFETCH(int, key);
        QFETCH(QString, name);
        QFETCH(QVariant, defaultValue);
        QCOMPARE(settingName(SettingKey(key)), name);
        QCOMPARE(settingDefault(SettingKey(key)), defaultValue);
        QCOMPARE(settingIsInteger(SettingKey(key)), defaultValue.typeId() == QMetaType::Int);
        QSet<int> keys;
        for (const SettingInfo &row : settingTable())
            keys.insert(int(row.key));
        QCOMPARE(keys.size(), int(LastSettingKey) + 1);
        QCOMPARE(settingTable().size(), keys.size());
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
