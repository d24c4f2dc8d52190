/*
 * Tests the device tiles of the Devices section. It checks which tiles are ticked on first build
 * and after a rebuild, and which action buttons stay enabled for the number ticked. It also checks
 * which picture file a tile picks from its serial number, and the tip text built from a device's
 * state. Panel tests go through PanelBench; the picture test only needs a TestHome with images
 * written into it.
 */
#include "glfeqinfo.h"
#include "panelbench.h"

#include <QFile>
#include <QImage>
#include <QPushButton>

class TestTiles : public QObject
{
    Q_OBJECT

private:
    // Checks btn2 to btn13 in a fixed order and returns the enabled ones, so comparisons also pin
    // that order.
    static QStringList enabledButtons(TfrmDevices *panel)
    {
        QStringList names;
        for (const char *name : {"btn2", "btn3", "btn4", "btn5", "btn6", "btn7", "btn8", "btn9", "btn10", "btn11", "btn12", "btn13"}) {
            if (panel->button(QString::fromLatin1(name))->isEnabled())
                names << QString::fromLatin1(name);
        }
        return names;
    }

private slots:
    void firstBuildChecksTheFirstTileAndRebuildsKeepChecks()
    {
        PanelBench bench;
        bench.addDevice(1, QStringLiteral("Gate"), 1);
        bench.addDevice(2, QStringLiteral("Yard"), 1);
        bench.addDevice(3, QStringLiteral("Hall"), 0);
        TfrmDevices *panel = bench.showPanel();
        QCOMPARE(panel->tiles().size(), 3);
        QVERIFY(panel->tiles().at(0)->gChecked());
        QCOMPARE(enabledButtons(panel).size(), 12); // one checked: everything
        // Ticking a second tile: the one-terminal buttons go grey.
        QTest::mouseClick(panel->tiles().at(2), Qt::LeftButton);
        // With two tiles ticked, btn2, btn6 and btn7 are the three buttons that turn off.
        QCOMPARE(enabledButtons(panel), (QStringList{"btn3", "btn4", "btn5", "btn8", "btn9", "btn10", "btn11", "btn12", "btn13"}));

        bench.addDevice(4, QStringLiteral("Dock"), 1);
        panel->DevicesChanged(); // reload and rebuild
        QCOMPARE(panel->tiles().size(), 4);
        QList<bool> checks;
        for (const TGlfEqInfo *tile : panel->tiles())
            checks << tile->gChecked();
        // Gate and Hall keep their ticks through the rebuild, and the new Dock tile starts
        // unticked.
        QCOMPARE(checks, (QList<bool>{true, false, true, false}));
        // Each device's tile pointer must refer to the tile built for it in the new set, not to
        // one from before the rebuild.
        QCOMPARE(G_DeviceList.at(3)->tile, static_cast<DeviceTile *>(panel->tiles().at(3)));

        for (TGlfEqInfo *tile : panel->tiles())
            tile->setGChecked(false);
        // The buttons are refreshed by hand after setGChecked; with nothing ticked, every listed
        // button is off.
        panel->UpdateButtonStates();
        QCOMPARE(enabledButtons(panel), QStringList());
    }

    void pictureFollowsTheSerialNumber_data()
    {
        QTest::addColumn<QString>("sn");
        QTest::addColumn<QString>("picture");
        QTest::newRow("eight characters") << "F7A00123" << "F7A.png";
        // Only the eight-character serial finds F7A.png; the bare F7A and the unknown ZZZ both
        // fall back to Default.png.
        QTest::newRow("three characters") << "F7A" << "Default.png";
        QTest::newRow("no picture of that kind") << "ZZZ00001" << "Default.png";
    }
    void pictureFollowsTheSerialNumber()
    {
        QFETCH(QString, sn);
        QFETCH(QString, picture);
        TestHome home;
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(Qt::gray);
        for (const char *name : {"Default.png", "F7A.png", "connect.png", "disconnect.png"}) {
            // The placeholder file creates the folder first, because QImage::save does not create
            // missing directories.
            home.writeFile(QStringLiteral("Images/Devices/.keep"), "");
            QVERIFY(image.save(home.path() + QStringLiteral("Images/Devices/") + QString::fromLatin1(name)));
        }
        TGlfEqInfo tile;
        tile.setGEqImg(home.path() + QStringLiteral("Images/Devices/"));
        tile.setGEqSN(sn);
        QCOMPARE(tile.devicePictureFile(), home.path() + QStringLiteral("Images/Devices/") + picture);
    }

    void tipTellsWhatTheTerminalLastSaid()
    {
        PanelBench bench;
        bench.addDevice(5, QStringLiteral("Gate"), 1);
        TfrmDevices *panel = bench.showPanel();
        TDeviceInfo *device = G_DeviceList.front().get();
        device->connected = true;
        device->stat.answeringNumber = 5;
        device->sn.text = QStringLiteral(" SN123 ");
        device->lastConnected = DateTimeValue::fromDbText(QStringLiteral("2026-05-01 10:11:12")).value();
        // The tip shows answeringNumber as SID and the serial without its surrounding spaces;
        // firmware and machine type stay empty.
        QCOMPARE(panel->TipText(device->id),
                 QStringLiteral("Connected:Success\nSID:5\nFirmVer:\nMachineType:\nSN:SN123\nLstTime:2026-05-01 10:11:12"));
    }
};

QTEST_MAIN(TestTiles)
#include "tst_tiles.moc"
