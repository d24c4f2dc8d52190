/*
 * Data-driven tests of IdmoverSettings and the functions around it: a reversible scramble for
 * connection strings, which of two settings stores sets the edition, language and connection, how
 * recent the last backup is, and the checks G_WriteStandardSettings makes before it writes
 * Zez.ini. Each test that touches files builds its own TestHome and writes settings into it. Some
 * writes go through TestHome::writeSetting and others through G_WriteStandardSettings plus
 * ProfileFile. IdmoverSettings::read() then reads everything back, and the test compares the
 * result with the expected columns.
 */
#include "idmoversettings.h"
#include "language.h"
#include "profilefile.h"
#include "settings.h"
#include "testhome.h"
#include "zezscramble.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using Edition = IdmoverSettings::Edition;

class TestIdmoverSettings : public QObject
{
    Q_OBJECT

private slots:
    // The rows cover an empty string, text with letters that take two bytes each in UTF-8, and 300
    // copies of one character, so output for repeated input is also checked for reversal and for
    // hiding its start.
    void scrambleRoundTrip_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::newRow("SQLite file") << "Provider=SQLite;Data Source=/srv/attendance/Att2008.db";
        QTest::newRow("empty") << "";
        QTest::newRow("a path beyond ASCII") << QStringLiteral("Provider=SQLite;Data Source=/home/zoë/Zeiterfassung/Ärzte.db");
        QTest::newRow("one character repeated") << QString(300, QLatin1Char('a'));
    }
    void scrambleRoundTrip()
    {
        QFETCH(QString, connection);
        const QString stored = G_ScrambleConnection(connection);
        // The output has two letters per UTF-8 byte, so the size is counted in bytes and not in
        // QChars. Each of 'ë' and 'Ä' is two bytes and therefore adds four letters.
        QCOMPARE(stored.size(), connection.toUtf8().size() * 2);
        // Sixteen letters A to P, two per byte, are exactly enough for one letter per four bits.
        QVERIFY(QRegularExpression(QStringLiteral("^[A-P]*$")).match(stored).hasMatch());
        // This check is skipped for empty input, because left(4) is then empty and every string
        // contains the empty string.
        if (!connection.isEmpty())
            QVERIFY(!stored.contains(connection.left(4)));
        QCOMPARE(G_UnscrambleConnection(stored), connection);
    }

    // Existing Zez.ini files must stay readable: the scramble's constants never change.
    void scrambledFormIsFixed()
    {
        const QString connection = QStringLiteral("Provider=SQLite;Data Source=/x.db");
        const QString stored = QStringLiteral("DINBAHDPEMCJCPHCDGHIIPPAMPAGMGIIBEDLGKKOKLGJGNPKIEDBOEALGJNJIEPEFF");
        QCOMPARE(G_ScrambleConnection(connection), stored);
        // Unscrambling reads the letters in pairs, so one unpaired letter at the end is dropped
        // and does not cause a failure.
        QCOMPARE(G_UnscrambleConnection(stored + QLatin1Char('A')), connection); // an odd last character is ignored
    }

    void settingsFileChoosesTheDatabase_data()
    {
        QTest::addColumn<bool>("lite");
        QTest::addColumn<bool>("standard");
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("database");
        // With neither store written, read() reports Edition::None and English, and the empty
        // database column skips the connection check.
        QTest::newRow("neither") << false << false << Edition::None << "English" << "";
        QTest::newRow("VOX_Lite.ini") << true << false << Edition::Lite << "Deutsch" << "lite.db";
        QTest::newRow("Zez.ini") << false << true << Edition::Standard << "Polski" << "standard.db";
        // The lite store says Deutsch and Zez.ini says Polski, so the expected Polski shows that
        // the language came from Zez.ini.
        QTest::newRow("both: Zez.ini wins") << true << true << Edition::Standard << "Polski" << "standard.db";
    }
    void settingsFileChoosesTheDatabase()
    {
        QFETCH(bool, lite);
        QFETCH(bool, standard);
        QFETCH(Edition, edition);
        QFETCH(QString, language);
        QFETCH(QString, database);
        // Each row gets its own TestHome, so files written for one row are not seen by the next.
        TestHome home;
        if (lite) {
            home.writeSetting(QStringLiteral("Language"), QStringLiteral("Deutsch"));
            home.writeSetting(QStringLiteral("DBConnection"), QStringLiteral("Provider=SQLite;Data Source=") + home.path() + QStringLiteral("lite.db"));
        }
        if (standard) {
            QString error;
            QVERIFY2(G_WriteStandardSettings(home.path(), QStringLiteral("Provider=SQLite;Data Source=") + home.path() + QStringLiteral("standard.db"), &error),
                     qPrintable(error));
            // G_WriteStandardSettings takes only the connection, so the language is added
            // afterwards under section System, key Language.
            QVERIFY(ProfileFile(home.path() + QStringLiteral("Zez.ini")).writeString(QStringLiteral("System"), QStringLiteral("Language"), QStringLiteral("Polski")));
        }
        // read() also sets the global G_Language, which is compared separately below.
        const IdmoverSettings settings = IdmoverSettings::read();
        QCOMPARE(settings.edition, edition);
        QCOMPARE(settings.language, language);
        QCOMPARE(G_Language, language);
        if (!database.isEmpty())
            QCOMPARE(settings.connection, QStringLiteral("Provider=SQLite;Data Source=") + home.path() + database);
    }

    void lastBackupTime_data()
    {
        QTest::addColumn<bool>("standard");
        QTest::addColumn<int>("dateFormat"); // index into yyyy-MM-dd,yyyy/MM/dd
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("recent"); // at 2026-03-10 12:00:00
        // Now is fixed by the test. A backup exactly 24 hours old still counts as recent, and one
        // second older does not.
        QTest::newRow("an hour ago") << false << 0 << "2026-03-10 11:00:00" << true;
        QTest::newRow("exactly a day ago") << false << 0 << "2026-03-09 12:00:00" << true;
        QTest::newRow("a day and a second ago") << false << 0 << "2026-03-09 11:59:59" << false;
        // DateFormat 1 selects the slash form, so the time is written in that form.
        QTest::newRow("in the date format configured") << false << 1 << "2026/03/10 09:30:00" << true;
        // An empty value and text that is not a time both make the backup not recent.
        QTest::newRow("never") << false << 0 << "" << false;
        QTest::newRow("unreadable") << false << 0 << "yesterday" << false;
        QTest::newRow("Zez.ini: an hour ago") << true << 0 << "2026-03-10 11:00:00" << true;
        QTest::newRow("Zez.ini: two days ago") << true << 0 << "2026-03-08 11:00:00" << false;
        // A Zez.ini value in a dotted form is not recent even though it is only an hour old, so
        // Zez.ini is read in one form only.
        QTest::newRow("Zez.ini: not its form") << true << 0 << "10.03.2026 11:00" << false;
    }
    void lastBackupTime()
    {
        QFETCH(bool, standard);
        QFETCH(int, dateFormat);
        QFETCH(QString, written);
        QFETCH(bool, recent);
        TestHome home;
        // DateFormat is written for every row. The Zez.ini rows all use 0.
        home.writeSetting(QStringLiteral("DateFormat"), QString::number(dateFormat));
        if (standard) {
            QVERIFY(G_WriteStandardSettings(home.path(), QStringLiteral("Provider=SQLite;Data Source=/x.db"), nullptr));
            // In the standard edition the backup time lives in Zez.ini under System/DataBackDate.
            // Otherwise it goes under DBbackup through writeSetting.
            QVERIFY(ProfileFile(home.path() + QStringLiteral("Zez.ini")).writeString(QStringLiteral("System"), QStringLiteral("DataBackDate"), written));
        } else {
            home.writeSetting(QStringLiteral("DBbackup"), written);
        }
        const IdmoverSettings settings = IdmoverSettings::read();
        // Now is passed in as a fixed value, so the result never depends on the clock.
        const DateTimeValue now = DateTimeValue::fromDateTime(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
        QCOMPARE(settings.backupIsRecent(now), recent);
    }

    void writeStandardSettings_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("refusal"); // empty: written
        QTest::newRow("SQLite file") << "Provider=SQLite;Data Source=/srv/att.db" << "";
        // Each refusal column holds a word that must appear in the error text: an unknown
        // provider, a missing Data Source, and a connection that carries a password.
        QTest::newRow("unknown provider") << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/srv/att.mdb" << "provider";
        QTest::newRow("no data source") << "Provider=SQLite" << "Data Source";
        QTest::newRow("a password") << "Provider=SQLite;Data Source=/srv/att.db;Password=x" << "password";
    }
    void writeStandardSettings()
    {
        QFETCH(QString, connection);
        QFETCH(QString, refusal);
        TestHome home;
        const QString path = home.path() + QStringLiteral("Zez.ini");
        QString error;
        // The call must succeed exactly when no refusal is expected.
        QCOMPARE(G_WriteStandardSettings(home.path(), connection, &error), refusal.isEmpty());
        // When the connection is accepted, refusal is empty and contains("") always holds, so this
        // check only bites for refused connections.
        QVERIFY2(error.contains(refusal), qPrintable(error));
        // A refused connection must leave no Zez.ini behind.
        QCOMPARE(QFile::exists(path), refusal.isEmpty());
        if (refusal.isEmpty()) {
            // The written file must have neither the group-read nor the other-read bit set.
            QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
            // The provider name must not appear in the file as plain text, yet read() still
            // returns the original connection.
            QVERIFY(!home.readFile(QStringLiteral("Zez.ini")).contains("SQLite"));
            QCOMPARE(IdmoverSettings::read().connection, connection);
        }
    }
};

QTEST_MAIN(TestIdmoverSettings)
#include "tst_settings.moc"
