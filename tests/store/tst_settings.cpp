/*
 * Tests the settings layer: the program's table of keys (settingTable, settingName,
 * settingDefault, settingIsInteger), the readers G_ReadSettingText and G_ReadSettingInteger,
 * G_LoadSettings filling the globals, and G_FirstRun. keyDefaults is checked in both directions
 * against the program's table: documentedDefaults reads each listed key under three file states,
 * and everyKeyDocumented requires every program key to be listed, so a new key must be added in
 * both places. Each test writes its files into its own TestHome.
 */
#include "apppath.h"
#include "profilefile.h"
#include "settings.h"
#include "testhome.h"

#include <QFile>
#include <QSet>
#include <QTest>

namespace {

// Every key of section SYSCONTROL with the default its documentation gives; "<home>" stands
// for the program folder.
struct DocumentedDefault
{
    // The key as it is written in VOX_Lite.ini.
    const char *name;
    // The expected value as text; integers are written in decimal because they are compared with
    // QString::number of the value read.
    const char *value;
    // Whether the program reads the key as an integer; TerminalUser, for example, holds "0" but is
    // read as text.
    bool integer;
};

const DocumentedDefault keyDefaults[] = {
    {"Language", "English", false},
    {"DBConnection", "Provider=SQLite;Data Source=<home>VOX_Lite.db", false},
    {"DateFormatList", "yyyy-MM-dd,yyyy/MM/dd", false},
    {"DateFormat", "0", true},
    {"SalarType", "0", true},
    {"WeekStart", "0", true},
    {"UserName", "", false},
    {"ComName", "Morla", false},
    {"NewVersion", "", false},
    {"LngCr", "", false},
    {"BlLog", "0", true},
    {"FirRun", "0", true},
    {"DisPassword", "0", true},
    {"Restart", "0", true},
    {"ExeName", "", false},
    {"FrNewVersion", "0", true},
    {"DBbackup", "", false},
    {"DevConnectTimeout", "3000", true},
    {"DevReadTimeout", "8000", true},
    {"DevServerPort", "5010", true},
    {"SearchBroadcast", "255.255.255.255", false},
    {"SearchPort", "5050", true},
    {"SearchLocalPort", "5060", true},
    {"TerminalUser", "0", false},
    {"TerminalPassword", "90417", false},
    {"ExportFolder", "", false},
};

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    // Each key reads as its documented default when the file is missing, when the section is
    // empty, and when the key stands only in another section.
    void documentedDefaults_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("integer");
        QTest::addColumn<QByteArray>("file"); // empty: no file
        // Three rows per key: for ComName these are "ComName, no file", "ComName, empty section"
        // and "ComName, other section". The last one puts the key with 42 under [Other], and that
        // value must not be picked up.
        for (const DocumentedDefault &key : keyDefaults) {
            QTest::addRow("%s, no file", key.name) << key.name << key.value << key.integer << QByteArray();
            QTest::addRow("%s, empty section", key.name) << key.name << key.value << key.integer << QByteArray("[SYSCONTROL]\n");
            QTest::addRow("%s, other section", key.name)
                << key.name << key.value << key.integer << (QByteArray("[SYSCONTROL]\n[Other]\n") + key.name + "=42\n");
        }
    }
    void documentedDefaults()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(bool, integer);
        QFETCH(QByteArray, file);
        TestHome home;
        if (!file.isEmpty())
            home.writeFile(QStringLiteral("VOX_Lite.ini"), file);
        // G_AppPath is joined directly to the file name, just as in DBConnection's default.
        value.replace(QStringLiteral("<home>"), G_AppPath);
        const SettingInfo *row = nullptr;
        // A linear search over the program's table; a null row means the key is missing from it.
        for (const SettingInfo &info : settingTable()) {
            if (settingName(info.key) == name)
                row = &info;
        }
        QVERIFY2(row, "the key is missing from the program's table");
        QCOMPARE(settingIsInteger(row->key), integer);
        // Integers are turned into decimal text so that both kinds of key can share one value
        // column.
        QCOMPARE(integer ? QString::number(G_ReadSettingInteger(row->key)) : G_ReadSettingText(row->key), value);
        QCOMPARE(QFile::exists(G_IniPath()), !file.isEmpty()); // reading never creates the file
    }

    // A key the program knows must be documented above, with its default.
    void everyKeyDocumented()
    {
        QStringList documented;
        for (const DocumentedDefault &key : keyDefaults)
            documented << QString::fromLatin1(key.name);
        for (const SettingInfo &info : settingTable())
            QVERIFY2(documented.contains(settingName(info.key)), qPrintable(settingName(info.key)));
    }

    void globalsFromAnEmptySection()
    {
        TestHome home;
        home.writeFile(QStringLiteral("VOX_Lite.ini"), "[SYSCONTROL]\n");
        // Setting the globals to non-default values first proves that G_LoadSettings overwrites
        // each of them, not merely that they were already at their defaults.
        G_SalaryType = G_WeekStart = G_DateFormatIndex = G_LogFlags = 9;
        G_NewVersion = G_LngCreatePrefix = G_UserName = QStringLiteral("stale");
        G_LoadSettings();
        QCOMPARE(G_Language, QStringLiteral("English"));
        QCOMPARE(G_DateFormatList, (QStringList{"yyyy-MM-dd", "yyyy/MM/dd"}));
        QCOMPARE(G_CompanyName, QStringLiteral("Morla"));
        QCOMPARE((QList<int>{G_SalaryType, G_WeekStart, G_DateFormatIndex, G_LogFlags}), (QList<int>{0, 0, 0, 0}));
        QCOMPARE((QStringList{G_NewVersion, G_LngCreatePrefix, G_UserName}), (QStringList{"", "", ""}));
    }

    void defaultsWhenFileIsMissing()
    {
        TestHome home;
        G_LoadSettings();
        QCOMPARE(G_Language, QStringLiteral("English"));
        // With no file present, the connection string is built from G_AppPath.
        QCOMPARE(G_DBConnection, QStringLiteral("Provider=SQLite;Data Source=") + G_AppPath + QStringLiteral("VOX_Lite.db"));
        QCOMPARE(G_DateFormatList, (QStringList{"yyyy-MM-dd", "yyyy/MM/dd"}));
        QCOMPARE(G_CompanyName, QStringLiteral("Morla"));
        QCOMPARE(G_SalaryType, 0);
        QCOMPARE(G_UserName, QString());
    }

    // Each key has one row with its name and default, wherever the row stands.
    void keyTable_data()
    {
        // The key is stored as an int because the test data columns carry the SettingKey value
        // that way.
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
        // An integer default comes back as a QVariant of type Int (8000 here), while every other
        // default is text.
        QCOMPARE(settingIsInteger(SettingKey(key)), defaultValue.typeId() == QMetaType::Int);
        QSet<int> keys;
        for (const SettingInfo &row : settingTable())
            keys.insert(int(row.key));
        // Equal counts of distinct keys and table rows mean that no key appears twice and that the
        // table has as many rows as there are enum values from zero to LastSettingKey.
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
        // firRun is the FirRun value in the file; registry is written to Registry.ini, and
        // languageMap, when not empty, to MrvDefine.ini.
        QTest::addColumn<int>("firRun");
        QTest::addColumn<QByteArray>("registry");
        QTest::addColumn<QByteArray>("languageMap");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("mapGainsKey");
        const QByteArray reg = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Morla\\Vantrella Rudu]\nLanguage=1031\n";
        // With FirRun 0 nothing is looked up and Language keeps "Old". An id found in the map sets
        // its name; an id not in the map, or no map at all, gives "English" and adds the id to the
        // map. Without the expected registry section, Language is left as it was.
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
        // FirRun is cleared in every case, so the lookup happens only once.
        QCOMPARE(G_ReadSettingInteger(SettingKey::FirRun), 0);
        const ProfileFile map(G_AppPath + QStringLiteral("MrvDefine.ini"));
        // The map holds the id either because G_FirstRun added it or because the written map
        // already had it.
        QCOMPARE(map.hasKey(QStringLiteral("LanguageID"), QStringLiteral("1031")), mapGainsKey || languageMap.contains("1031"));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
