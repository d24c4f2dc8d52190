/*
 * Runs the Devices page: a strip of tiles for the records in G_DeviceList, buttons that act on the
 * checked terminals, buttons that move records and employees between a removable drive and the
 * database, a log memo and a progress gauge. Every action button carries an integer tag. RunAction
 * confirms when needed, logs the caption, collects the checked device IDs, opens communication for
 * terminal tags, hands each device to runOn and then discards the sections the action made stale.
 * Tiles are rebuilt on first show and whenever the devices are reloaded, and each record's tile
 * pointer is then set to its new tile.
 */
#include "devices.h"

#include "apppath.h"
#include "datehelpers.h"
#include "devicetexts.h"
#include "dm.h"
#include "dmdevice.h"
#include "formtranslator.h"
#include "glfeqinfo.h"
#include "glftip.h"
#include "globallists.h"
#include "language.h"
#include "messagebox.h"
#include "netinfo.h"
#include "newdevice.h"
#include "removabledrives.h"
#include "sectionhost.h"
#include "srdevice.h"
#include "terminalbusy.h"
#include "terminals.h"
#include "unitinfo.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <optional>

namespace {

// One button of the terminal panel: its object name, which UpdateButtonStates looks it up by, its
// Latin-1 caption and its action tag.
struct ActionButton
{
    const char *name;
    const char *caption;
    int tag;
};

// The ten terminal buttons at the right of the tiles, in two columns.
const ActionButton terminalButtons[] = {
    {"btn5", "Test Connect", 102},          {"btn4", "Open Door", 103},
    {"btn11", "Download New Records", 104}, {"btn10", "Download All Records", 105},
    {"btn13", "Backup Employee", 106},      {"btn12", "Restore Employee", 107},
    {"btn9", "Delete All Records", 108},    {"btn8", "Initialize", 109},
    {"btn6", "Device Info", 110},           {"btn7", "IP Configuration", 111},
};

// When the memo holds more blocks than this, AddLine empties it before appending.
constexpr int MemoLimit = 1000;

bool needsConfirmation(int tag)
{
    // Deleting a device (2) and tags 105 to 109 are asked about first: downloading all records,
    // backing up and restoring employees, deleting all records and initializing.
    return tag == 2 || (tag >= 105 && tag <= 109);
}

} // namespace

TfrmDevices::TfrmDevices(SectionHost *host, QWidget *parent)
    : TFrmGuideMode(host, parent)
{
    setObjectName(QStringLiteral("frmDevices"));
    setWindowTitle(QStringLiteral("Devices"));
    buildLayout();
}

TfrmDevices::~TfrmDevices()
{
    // The callback captures this page, so it is cleared before the page goes away.
    if (DMdevice)
        DMdevice->ProgressCallback = nullptr;
    qDeleteAll(m_tiles); // clears the records' tile pointers
}

void TfrmDevices::buildLayout()
{
    auto makeButton = [this](const char *name, const char *caption, QWidget *parent) {
        auto *b = new QPushButton(QString::fromLatin1(caption), parent);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };

    auto *deviceGroup = new QGroupBox(QStringLiteral("Device List"), this);
    deviceGroup->setObjectName(QStringLiteral("grpDeviceList"));
    auto *listButtons = new QHBoxLayout;
    QPushButton *add = makeButton("btn1", "Add Device", deviceGroup);
    QPushButton *modify = makeButton("btn2", "Modify Device", deviceGroup);
    QPushButton *remove = makeButton("btn3", "Delete Device", deviceGroup);
    for (QPushButton *b : {add, modify, remove})
        listButtons->addWidget(b);
    listButtons->addStretch(1);
    // The search dialog is created once, on the first click, and is reused as a child of this
    // page.
    connect(add, &QPushButton::clicked, this, [this] {
        if (!m_searchDialog)
            m_searchDialog = new TfrmSRdevice(this, deviceDialog(), this);
        m_searchDialog->exec();
    });
    connect(modify, &QPushButton::clicked, this, [this] { RunAction(1); });
    connect(remove, &QPushButton::clicked, this, [this] { RunAction(2); });

    m_scroll = new QScrollArea(deviceGroup);
    m_scroll->setObjectName(QStringLiteral("scrlbx1"));
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The minimum height fits one row of tiles plus the horizontal scroll bar and 4 pixels.
    m_scroll->setMinimumSize(574, TGlfEqInfo::TileHeight + m_scroll->horizontalScrollBar()->sizeHint().height() + 4);
    m_scroll->setWidgetResizable(true);
    m_tileStrip = new QWidget;
    m_tileLayout = new QHBoxLayout(m_tileStrip);
    m_tileLayout->setContentsMargins(0, 0, 0, 0);
    m_tileLayout->setSpacing(4);
    // This trailing stretch keeps the tiles to the left, and RebuildTiles inserts its tiles in
    // front of it.
    m_tileLayout->addStretch(1);
    m_scroll->setWidget(m_tileStrip);

    auto *terminalPanel = new QGridLayout;
    int at = 0;
    for (const ActionButton &info : terminalButtons) {
        QPushButton *b = makeButton(info.name, info.caption, deviceGroup);
        // The tag property lets RunAction find a caption by tag when it has no button sender.
        b->setProperty("tag", info.tag);
        const int tag = info.tag;
        connect(b, &QPushButton::clicked, this, [this, tag] { RunAction(tag); });
        // Buttons fill two columns row by row: entry 0 goes to row 0, column 0, entry 1 to row 0,
        // column 1, and so on, making five rows.
        terminalPanel->addWidget(b, at / 2, at % 2);
        ++at;
    }
    // These tags let RunAction find the captions for actions 1 and 2 when it has no button sender.
    modify->setProperty("tag", 1);
    remove->setProperty("tag", 2);
    // The stretch in row 5, below the five button rows, keeps them packed at the top.
    terminalPanel->setRowStretch(5, 1);

    auto *deviceLayout = new QGridLayout(deviceGroup);
    deviceLayout->addLayout(listButtons, 0, 0);
    deviceLayout->addWidget(m_scroll, 1, 0);
    deviceLayout->addLayout(terminalPanel, 0, 1, 2, 1);
    deviceLayout->setColumnStretch(0, 1);

    auto *diskGroup = new QGroupBox(QStringLiteral("U Disk"), this);
    diskGroup->setObjectName(QStringLiteral("grpUDisk"));
    auto *diskLabel = new QLabel(QStringLiteral("U Disk"), diskGroup);
    diskLabel->setObjectName(QStringLiteral("lbl1"));
    m_drives = new QComboBox(diskGroup);
    m_drives->setObjectName(QStringLiteral("cbb1"));
    m_drives->setMinimumWidth(160);
    QPushButton *refresh = makeButton("btn14", "Refresh", diskGroup);
    QPushButton *readRecords = makeButton("btn15", "Read Records from U Disk", diskGroup);
    QPushButton *restore = makeButton("btn16", "Restore Employee from U Disk", diskGroup);
    QPushButton *backup = makeButton("btn17", "Backup Employee to U Disk", diskGroup);
    auto *diskLayout = new QHBoxLayout(diskGroup);
    diskLayout->addWidget(diskLabel);
    diskLayout->addWidget(m_drives);
    for (QPushButton *b : {refresh, readRecords, restore, backup})
        diskLayout->addWidget(b);
    diskLayout->addStretch(1);
    connect(refresh, &QPushButton::clicked, this, &TfrmDevices::RefreshDrives);
    connect(readRecords, &QPushButton::clicked, this, &TfrmDevices::ReadRecordsFromDisk);
    connect(restore, &QPushButton::clicked, this, &TfrmDevices::RestoreEmployeesFromDisk);
    connect(backup, &QPushButton::clicked, this, &TfrmDevices::BackupEmployeesToDisk);

    auto *progressGroup = new QGroupBox(QStringLiteral("Progress"), this);
    progressGroup->setObjectName(QStringLiteral("grpProgress"));
    m_memo = new QPlainTextEdit(progressGroup);
    m_memo->setObjectName(QStringLiteral("mmo1"));
    m_memo->setReadOnly(true);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *progressLayout = new QVBoxLayout(progressGroup);
    progressLayout->addWidget(m_memo);

    m_gauge = new QProgressBar(this);
    m_gauge->setObjectName(QStringLiteral("sgGauge1"));
    m_gauge->setRange(0, 100);
    m_gauge->setValue(0);
    m_gauge->setFormat(QStringLiteral("%p%"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(deviceGroup);
    layout->addWidget(diskGroup);
    layout->addWidget(progressGroup, 1);
    layout->addWidget(m_gauge);
}

QPushButton *TfrmDevices::button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

TfrmNewDevice *TfrmDevices::deviceDialog()
{
    // The device dialog is created on first use and shared by the search dialog and the modify
    // action.
    if (!m_deviceDialog)
        m_deviceDialog = new TfrmNewDevice(this, this);
    return m_deviceDialog;
}

void TfrmDevices::showEvent(QShowEvent *event)
{
    TFrmGuideMode::showEvent(event);
    // Only the first show translates the form, creates the tip window, builds the tiles and lists
    // the drives.
    if (m_shown)
        return;
    m_shown = true;
    G_TranslateForm(this);
    if (!m_tip)
        m_tip = new TGlfTipFrm(this);
    RebuildTiles();
    RefreshDrives();
}

void TfrmDevices::OnEnterSection()
{
    if (DMdevice)
        DMdevice->ProgressCallback = [this](int done, int total) { showProgress(done, total); };
}

void TfrmDevices::OnLeaveSection()
{
    if (DMdevice)
        DMdevice->ProgressCallback = nullptr;
}

void TfrmDevices::OnDevicesReloaded()
{
    RebuildTiles();
}

void TfrmDevices::showProgress(int done, int total)
{
    // Integer percentage. For example, 3 of 8 shows 37, and a total of 0 shows 0.
    m_gauge->setValue(total > 0 ? done * 100 / total : 0);
    // Only the gauge moves while a terminal works; the operator's clicks wait.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmDevices::RebuildTiles()
{
    QList<TGlfEqInfo *> tiles;
    const QString pictures = G_AppPath + QStringLiteral("Images/Devices/");
    for (const auto &device : G_DeviceList) {
        auto *tile = new TGlfEqInfo(m_tileStrip);
        tile->setGEqHint(QString());
        tile->setGTipShow(m_tip);
        tile->setGEqId(device->id);
        tile->setGEqNum(device->set.deviceNumber);
        tile->setGEqName(device->set.name);
        tile->setGEqImg(pictures);
        tile->setGEqSN(device->sn.text);
        tile->setGEqCon(device->connected);
        // A new tile takes the checked state of the old tile with the same ID, so the selection
        // survives a reload.
        for (const TGlfEqInfo *old : std::as_const(m_tiles)) {
            if (old->gEqId() == device->id)
                tile->setGChecked(old->gChecked());
        }
        // The hint is computed from the device record each time it is asked for, so it shows the
        // current state.
        tile->gHint = [this](TGlfEqInfo *t) { t->setGEqHint(TipText(t->gEqId())); };
        tile->gClick = [this](TGlfEqInfo *) { UpdateButtonStates(); };
        tiles << tile;
    }
    // This must be read before the old tiles are deleted. Only a build with no earlier tiles
    // checks the first device.
    const bool firstBuild = m_tiles.isEmpty();
    qDeleteAll(m_tiles);
    m_tiles = tiles;
    // The old tiles are gone only now, so the records point at the new ones.
    for (int i = 0; i < m_tiles.size(); ++i)
        G_DeviceList.at(i)->tile = m_tiles.at(i);
    if (firstBuild && !m_tiles.isEmpty())
        m_tiles.first()->setGChecked(true);
    // Inserting at index i keeps list order and places every tile before the trailing stretch.
    for (int i = 0; i < m_tiles.size(); ++i)
        m_tileLayout->insertWidget(i, m_tiles.at(i));
    UpdateButtonStates();
}

void TfrmDevices::UpdateButtonStates()
{
    int checked = 0;
    for (const TGlfEqInfo *tile : std::as_const(m_tiles))
        checked += tile->gChecked() ? 1 : 0;
    // Modify, Device Info and IP Configuration need exactly one checked tile, and the buttons
    // below need at least one.
    for (const char *name : {"btn2", "btn6", "btn7"})
        button(QString::fromLatin1(name))->setEnabled(checked == 1);
    for (const char *name : {"btn3", "btn5", "btn4", "btn8", "btn9", "btn10", "btn11", "btn12", "btn13"})
        button(QString::fromLatin1(name))->setEnabled(checked >= 1);
}

QString TfrmDevices::TipText(int id) const
{
    const TDeviceInfo *device = G_FindDevice(QString::number(id), FindById);
    if (!device)
        return QString();
    const QStringList &labels = G_List(11);
    const QStringList &words = G_List(10);
    // Each line is a label from list 11 followed by a value, and the firmware line comes before
    // the machine type.
    const QStringList lines = {
        labels.value(0) + words.value(device->connected ? 1 : 0),
        labels.value(1) + QString::number(device->stat.answeringNumber),
        labels.value(3) + device->para1.firmware.trimmed(),
        labels.value(2) + device->machineType.text.trimmed(),
        labels.value(4) + device->sn.text.trimmed(),
        labels.value(5) + G_DateToText(0, device->lastConnected),
    };
    return lines.join(QLatin1Char('\n'));
}

void TfrmDevices::AddLine(const QString &line)
{
    if (m_memo->blockCount() > MemoLimit)
        m_memo->clear();
    m_memo->appendPlainText(line);
}

void TfrmDevices::RunAction(int tag)
{
    if (needsConfirmation(tag) && !MessageBox::confirm(this, G_Msg(2)))
        return;
    // The caption comes from the clicked button or, failing that, from the button whose tag
    // property matches. The last match wins.
    const QPushButton *source = qobject_cast<QPushButton *>(sender());
    QString caption = source ? source->text() : QString();
    if (caption.isEmpty()) {
        for (QPushButton *b : findChildren<QPushButton *>()) {
            if (b->property("tag").toInt() == tag)
                caption = b->text();
        }
    }
    // Each action starts its log block with the current time and the caption.
    AddLine(G_DateToText(0, DateTimeValue::current()) + QLatin1Char(' ') + caption);

    // The list may be reloaded by an action (a device edited); work from the IDs.
    QList<int> checkedIds;
    // The list is walked from the end, so devices are handled in reverse list order. Records
    // without a tile, or whose tile is unchecked, are left out.
    for (int i = static_cast<int>(G_DeviceList.size()) - 1; i >= 0; --i) {
        const TDeviceInfo *device = G_DeviceList.at(i).get();
        const auto *tile = dynamic_cast<const TGlfEqInfo *>(device->tile);
        if (tile && tile->gChecked())
            checkedIds << device->id;
    }
    const QString fail = G_List(10).value(0);
    const QString success = G_List(10).value(1);
    auto because = [](const QString &why) { return why.isEmpty() ? QString() : QStringLiteral(" (") + why + QLatin1Char(')'); };
    for (const int id : std::as_const(checkedIds)) {
        // Each device is looked up again by ID. One that an earlier step removed is skipped
        // without a log line.
        TDeviceInfo *device = G_FindDevice(QString::number(id), FindById);
        if (!device)
            continue;
        const QString name = device->set.name;
        bool opened = true;
        // Tags 11 and above talk to a terminal, so communication is opened first, under the busy
        // indicator. The list actions 1 and 2 skip this step.
        if (tag >= 11) {
            const TerminalBusy busy;
            opened = DMdevice && DMdevice->OpenComm(device);
        }
        if (!opened) {
            AddLine(name + QLatin1Char(':') + fail + because(G_DeviceFailureText(*device)));
            continue;
        }
        QString detail;
        const bool ok = runOn(tag, device, &detail);
        // A failed terminal action that gave no reason of its own reports the device's failure
        // text.
        if (!ok && detail.isEmpty() && tag >= 11)
            detail = G_DeviceFailureText(*device);
        AddLine(name + QLatin1Char(':') + (ok ? success : fail) + because(detail));
    }
    // After all devices are done, a deletion announces the changed device list, and downloads
    // discard the cached record or employee sections.
    switch (tag) {
    case 2:
        DevicesChanged();
        break;
    case 104:
    case 105:
        DiscardSections(SectionFlag::Records);
        break;
    case 106:
        DiscardSections(SectionFlag::AfterEmployeeDownload);
        break;
    default:
        break;
    }
}

bool TfrmDevices::runOn(int tag, TDeviceInfo *device, QString *detail)
{
    // Dialogs wait for the operator; only the work with a terminal shows the busy cursor.
    std::optional<TerminalBusy> busy;
    // Tags 102 to 109 show the busy cursor. The dialogs of 1, 110 and 111 do not, because they
    // wait for the operator.
    if (tag >= 102 && tag <= 109)
        busy.emplace();
    switch (tag) {
    case 1:
        return deviceDialog()->editDevice(device->id);
    case 2: {
        const DbResult removed = Terminals(DM->con1()).remove(device->id);
        if (!removed)
            AddLine(removed.message());
        return removed.ok();
    }
    case 102:
        device->sn.fetched = false;
        return DMdevice->GetSN(device);
    case 103:
        return DMdevice->OpenDoor(device);
    case 104:
        return DMdevice->TDownRecord(device, false);
    case 105:
        return DMdevice->TDownRecord(device, true);
    case 106:
        // Fingerprints are downloaded only if the user download succeeded.
        return DMdevice->DownloadUsers(device) && DMdevice->DownloadFingers(device);
    case 107: {
        int sent = 0;
        if (!DMdevice->UploadUsers(device, 0, &sent))
            return false;
        // "Success" alone would not tell that nobody went to the terminal.
        *detail = G_DeviceText(DeviceText::EmployeesSent).arg(sent);
        if (sent == 0)
            *detail += QStringLiteral("; ") + G_DeviceText(DeviceText::NoneAssigned);
        // Fingerprints are uploaded even when no employee was sent, and the action's result is the
        // result of the fingerprint upload.
        return DMdevice->UploadAllFingers(device);
    }
    case 108:
        return DMdevice->ClearRecords(device, 0);
    case 109:
        return DMdevice->InitDevice(device);
    case 110:
        if (!m_infoDialog)
            m_infoDialog = new TFrmUnitInfo(this);
        return m_infoDialog->showFor(device->id);
    case 111:
        if (!m_netDialog)
            m_netDialog = new TFrmNetInfo(this);
        return m_netDialog->showFor(device->id);
    default:
        return false;
    }
}

void TfrmDevices::RefreshDrives()
{
    m_drives->clear();
    // The list is rebuilt from scratch, and its first drive is selected when there is one.
    m_drives->addItems(G_RemovableDrives());
    if (m_drives->count() > 0)
        m_drives->setCurrentIndex(0);
}

QString TfrmDevices::selectedDrive() const
{
    // When the list is empty, the result is empty, and every disk action returns without doing
    // anything.
    return m_drives->currentIndex() >= 0 ? m_drives->currentText() : QString();
}

void TfrmDevices::importFiles(int pass, const QString &kind, int message, const std::function<bool(const QString &)> &import)
{
    QStringList files;
    QStringList skipped;
    // Skipped directory entries are logged before any file is imported.
    TDMdevice::ListDiskFiles(selectedDrive(), files, pass, kind, &skipped);
    for (const QString &entry : std::as_const(skipped))
        AddLine(G_DeviceText(DeviceText::SkippedEntry) + QLatin1Char(' ') + entry);
    for (const QString &file : std::as_const(files)) {
        if (import(file))
            AddLine(G_Msg(message) + QLatin1Char(':') + file);
        else
            AddLine(G_Msg(message) + QLatin1Char(':') + file + QLatin1Char(' ') + G_List(10).value(0) + QStringLiteral(" (")
                    + DMdevice->DiskError() + QLatin1Char(')'));
    }
}

void TfrmDevices::ReadRecordsFromDisk()
{
    if (selectedDrive().isEmpty() || !DMdevice)
        return;
    const TerminalBusy busy;
    // Every file found in each of the two passes is imported through the same routine.
    for (int pass = 0; pass < 2; ++pass)
        importFiles(pass, QStringLiteral("kq"), 9, [](const QString &file) { return DMdevice->ImportRecordsFromDisk(file); });
    DiscardSections(SectionFlag::Records);
}

void TfrmDevices::RestoreEmployeesFromDisk()
{
    if (selectedDrive().isEmpty() || !DMdevice)
        return;
    const TerminalBusy busy;
    for (int pass = 0; pass < 2; ++pass) {
        // Within each pass, employees are imported before fingerprints.
        importFiles(pass, QStringLiteral("yg"), 7, [this](const QString &file) { return DMdevice->ImportUsersFromDisk(file, selectedDrive()); });
        importFiles(pass, QStringLiteral("zw"), 8, [](const QString &file) { return DMdevice->ImportFingersFromDisk(file); });
    }
    DiscardSections(SectionFlag::AfterEmployeeDownload);
}

void TfrmDevices::BackupEmployeesToDisk()
{
    if (selectedDrive().isEmpty() || !DMdevice)
        return;
    const QStringList &words = G_List(10);
    // The reason is shown only after a failure, and only when the disk error text is not empty.
    auto outcome = [&words](bool ok) {
        const QString &why = DMdevice->DiskError();
        return words.value(ok ? 1 : 0) + (ok || why.isEmpty() ? QString() : QStringLiteral(" (") + why + QLatin1Char(')'));
    };
    const TerminalBusy busy;
    // Employees are exported before fingerprints, and the fingerprint export runs even when the
    // employee export failed.
    AddLine(G_Msg(7) + QLatin1Char(' ') + outcome(DMdevice->ExportUsersToDisk(selectedDrive())));
    AddLine(G_Msg(8) + QLatin1Char(' ') + outcome(DMdevice->ExportFingersToDisk(selectedDrive())));
}
