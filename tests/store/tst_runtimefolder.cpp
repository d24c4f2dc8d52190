/*
 * Tests G_PrepareRuntimeFolder, which keeps an XDG_RUNTIME_DIR that is already set. Otherwise it
 * makes or accepts a folder named runtime- plus the user id under TMPDIR, cuts it down to the
 * owner and exports it. TMPDIR is pointed at a temporary folder so that every row starts in a
 * fresh place, and a folder or a link is planted there first where a row asks for one.
 */
#include "runtimefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// Programs started without XDG_RUNTIME_DIR get a private folder of their own, so that Qt
// neither warns nor shares one with other users.
class TestRuntimeFolder : public QObject
{
    Q_OBJECT

private slots:
    void folder_data()
    {
        QTest::addColumn<QString>("given");   // XDG_RUNTIME_DIR before; empty: unset
        QTest::addColumn<QString>("planted"); // what stands at the folder's place: "", "dir 755", "link"
        QTest::addColumn<bool>("made");
        QTest::newRow("set already") << "/run/user/4711" << "" << false;
        QTest::newRow("unset") << "" << "" << true;
        // An existing real folder of the user is taken and its permissions are cut down to the
        // owner.
        QTest::newRow("own folder, too open") << "" << "dir 755" << true;
        // A symbolic link at that place is refused: no folder is returned and the variable stays
        // unset.
        QTest::newRow("someone's link") << "" << "link" << false;
    }
    void folder()
    {
        QFETCH(QString, given);
        QFETCH(QString, planted);
        QFETCH(bool, made);
        QTemporaryDir temp;
        const QByteArray oldTemp = qgetenv("TMPDIR");
        // Pointed at the temporary folder so that the expected path is known and nothing outside
        // it is touched; it is restored at the end.
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        const QString expected = temp.path() + QStringLiteral("/runtime-") + QString::number(getuid());
        if (planted == QLatin1String("dir 755")) {
            QVERIFY(QDir().mkpath(expected));
            QVERIFY(QFile::setPermissions(expected, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                        | QFileDevice::ReadOther | QFileDevice::ExeOther));
        } else if (planted == QLatin1String("link")) {
            QVERIFY(QDir().mkpath(temp.path() + QStringLiteral("/elsewhere")));
            // The link points at a real folder, so only the link itself, not a missing target, can
            // be the reason for refusal.
            QVERIFY(QFile::link(temp.path() + QStringLiteral("/elsewhere"), expected));
        }
        if (given.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", given.toUtf8());

        const QString folder = G_PrepareRuntimeFolder();

        if (!given.isEmpty()) {
            // A variable that is set comes back unchanged, whether or not the folder exists.
            QCOMPARE(folder, given);
        } else if (made) {
            QCOMPARE(folder, expected);
            QCOMPARE(qEnvironmentVariable("XDG_RUNTIME_DIR"), expected);
            const QFileDevice::Permissions permissions = QFileInfo(expected).permissions();
            QVERIFY(permissions.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
            // No group or other bit may remain, even when the planted folder had some.
            QVERIFY(!(permissions & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                     | QFileDevice::WriteOther | QFileDevice::ExeOther)));
        } else {
            QCOMPARE(folder, QString());
            QVERIFY(qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"));
        }
        // Unset and restored so that the next row starts from the same environment.
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", oldTemp);
    }
};

QTEST_GUILESS_MAIN(TestRuntimeFolder)
#include "tst_runtimefolder.moc"
