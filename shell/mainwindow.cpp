/*
 * Main window: a bar of checkable section buttons, a stacked content area and a footer with a
 * notice and two counters. ShowSection creates each section on first need through SectionRegistry
 * and caches it by section class. It calls the old section's leave hook and the new one's enter
 * hook. discardCachedSections deletes cached sections by flag but spares the current one.
 * initialize loads settings and language, takes the shared folder lock and connects the database;
 * it returns false when start-up cannot go on.
 */
#include "mainwindow.h"

#include "aboutdialog.h"
#include "admintexts.h"
#include "apppath.h"
#include "brdatabasedialog.h"
#include "datehelpers.h"
#include "dm.h"
#include "dmdevice.h"
#include "formtranslator.h"
#include "globallists.h"
#include "guidemode.h"
#include "language.h"
#include "listloaders.h"
#include "messagebox.h"
#include "passworddialog.h"
#include "pictures.h"
#include "programfolderlock.h"
#include "settingdialog.h"
#include "settings.h"
#include "skin.h"
#include "updaterlink.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Object name, which is the language key, and default caption of one section button; the index is
// its tag.
struct SectionButtonInfo
{
    const char *name;
    const char *caption;
};

const std::array<SectionButtonInfo, TfrmMain::SectionCount> sectionButtonInfo = {{
    {"btnS_Home", "Home"},
    {"btnS_Employee", "Employee"},
    {"btnS_Setting", "Scheduled"},
    {"btnS_Clock", "Holiday"},
    {"btnS_Abnormal", "Records"},
    {"btnS_Report", "Reports"},
    {"btnS_Test", "Devices"},
}};

// Dynamic property holding the picture number a button shows, so MarkSectionButton reloads only
// buttons that change.
const char *const pictureProperty = "picture";

// Returns false after a notice when the connection fails. The notice includes the schema report
// only when the layout was checked.
bool G_ConnectDatabase(QWidget *parent)
{
    SchemaUpgradeReport layout;
    QApplication::setOverrideCursor(Qt::WaitCursor); // an upgrade of a large database takes a while
    const bool connected = DM->connectTo(G_DBConnection, nullptr, &layout);
    QApplication::restoreOverrideCursor();
    if (!connected) {
        // A layout this program must not touch is worth saying why; a failed open is not.
        const bool layoutRefused = layout.outcome != SchemaUpgradeReport::Outcome::NotChecked;
        MessageBox::notice(parent, layoutRefused ? G_Msg(28) + QStringLiteral("\n\n") + layout.text() : G_Msg(28));
        return false;
    }
    // A successful upgrade is reported too.
    if (layout.outcome == SchemaUpgradeReport::Outcome::Upgraded)
        MessageBox::notice(parent, layout.text());
    // A failed department load is reported, but the connection still counts as made.
    if (const DbResult loaded = G_LoadDepartments(); !loaded)
        MessageBox::notice(parent, loaded.message());
    return true;
}

} // namespace

TfrmMain::TfrmMain(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Vantrella Rudu"));
    // The nominal size is the least one; the sections grow with the window.
    setMinimumSize(900, 586);
    resize(900, 586);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlSectionBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    buildSectionBar(bar);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("spnl2"));
    m_contentLayout = new QStackedLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);

    auto *footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("pnlFooter"));
    footer->setAttribute(Qt::WA_StyledBackground);
    buildFooter(footer);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_content, 1);
    layout->addWidget(footer);
    buildMenu();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::buildSectionBar(QWidget *bar)
{
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    m_logo = new QLabel(bar);
    m_logo->setMinimumWidth(180);
    layout->addWidget(m_logo);
    layout->addStretch(1);
    // A button's tag is both its index in m_sectionButtons and its "tag" property.
    for (int tag = 0; tag < SectionCount; ++tag) {
        auto *button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(sectionButtonInfo[tag].name));
        button->setText(QString::fromLatin1(sectionButtonInfo[tag].caption));
        button->setProperty("tag", tag);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setCheckable(true);
        button->setFixedSize(88, 63);
        button->setIconSize(QSize(36, 36));
        connect(button, &QToolButton::clicked, this, [this, tag] { sectionButtonClicked(tag); });
        layout->addWidget(button);
        m_sectionButtons[tag] = button;
    }
    // Home starts checked, before any section exists.
    m_sectionButtons[0]->setChecked(true);

    auto *menuButton = new QToolButton(bar);
    menuButton->setObjectName(QStringLiteral("btnMenu"));
    menuButton->setArrowType(Qt::DownArrow);
    menuButton->setAutoRaise(true);
    menuButton->setToolTip(QStringLiteral("Menu"));
    connect(menuButton, &QToolButton::clicked, this, [this, menuButton] {
        // Right-aligned under the button, as under the right end of the title bar.
        const QPoint anchor = menuButton->mapToGlobal(QPoint(menuButton->width(), menuButton->height()));
        // Shifting left by the menu's width hint aligns its right edge with the button's: corner
        // (900,70) and a 160-pixel menu open at (740,70).
        m_menu->popup(anchor - QPoint(m_menu->sizeHint().width(), 0));
    });
    layout->addWidget(menuButton, 0, Qt::AlignTop);
}

void TfrmMain::buildMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("pm1"));
    // The object names give menu items language keys; every call here passes enabled as true.
    auto addItem = [this](const char *name, const char *text, bool enabled) {
        QAction *action = m_menu->addAction(QString::fromLatin1(text));
        action->setObjectName(QString::fromLatin1(name));
        action->setEnabled(enabled);
        return action;
    };
    connect(addItem("mniSetting", "Setting", true), &QAction::triggered, this, &TfrmMain::showSettingDialog);
    connect(addItem("mniPassword", "Password", true), &QAction::triggered, this, &TfrmMain::showPasswordDialog);
    connect(addItem("mniBackup", "Backup/Restore", true), &QAction::triggered, this, &TfrmMain::showBackupDialog);
    // Upgrade starts the updater without arguments, start-up passes "1" and RestartProgram passes
    // "2".
    connect(addItem("mniUpgrade", "Upgrade", true), &QAction::triggered, this, [] { startUpdater({}); });
    m_menu->addSeparator();
    QAction *feedBack = addItem("mniFeedBack", "FeedBack", true);
    feedBack->setVisible(false);
    connect(feedBack, &QAction::triggered, this, &TfrmMain::RestartProgram);
    addItem("mniHelp", "Help", true)->setVisible(false);
    connect(addItem("mniAbout", "About", true), &QAction::triggered, this, &TfrmMain::showAboutDialog);
}

void TfrmMain::buildFooter(QWidget *footer)
{
    auto *layout = new QHBoxLayout(footer);
    layout->setContentsMargins(8, 2, 8, 2);
    m_notice = new QLabel(footer);
    // The window watches the notice's events, which makes the notice clickable (see eventFilter).
    m_notice->installEventFilter(this);
    layout->addWidget(m_notice, 1);
    m_employeeCount = new QToolButton(footer);
    m_employeeCount->setObjectName(QStringLiteral("btn1"));
    m_employeeCount->setAutoRaise(true);
    m_employeeCount->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_recordCount = new QToolButton(footer);
    m_recordCount->setObjectName(QStringLiteral("btn2"));
    m_recordCount->setAutoRaise(true);
    m_recordCount->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Counter clicks open tags 1 and 4, the Employee and Records buttons in sectionButtonInfo.
    connect(m_employeeCount, &QToolButton::clicked, this, [this] { footerCounterClicked(1); });
    connect(m_recordCount, &QToolButton::clicked, this, [this] { footerCounterClicked(4); });
    layout->addWidget(m_employeeCount);
    layout->addWidget(m_recordCount);
}

bool TfrmMain::initialize()
{
    G_InitGlobals();
    loadPictures();
    G_FirstRun();
    G_LoadSettings();
    G_LoadLanguage();
    G_ApplyDateFormat();
    // Held while the window lives, so the employee-number tool never renumbers under us.
    m_folderLock = std::make_unique<ProgramFolderLock>(G_AppPath, ProgramFolderLock::Mode::Shared);
    // Busy means the shared lock could not be had; the program stops before touching the database.
    if (m_folderLock->state() == ProgramFolderLock::State::Busy) {
        MessageBox::notice(this, G_AdminText(AdminText::RenumberingRuns));
        return false;
    }
    if (!G_ConnectDatabase(this))
        return false;
    G_ReplaceUpdater();
    // A list the database cannot give stays empty; the program still starts, and says why.
    for (const DbResult &loaded : {G_LoadDepartments(), G_LoadDevices(), G_LoadShifts()}) {
        if (!loaded) {
            MessageBox::notice(this, loaded.message());
            break;
        }
    }
    G_ApplySkin();
    return true;
}

void TfrmMain::loadPictures()
{
    m_logo->setPixmap(G_Picture(QStringLiteral("logo.png")));
    // Each button starts with its plain picture, whose number equals its tag.
    for (int tag = 0; tag < SectionCount; ++tag)
        setSectionPicture(m_sectionButtons[tag], tag);
    m_employeeCount->setIcon(QIcon(G_Picture(QStringLiteral("Footer/employees.png"))));
    m_recordCount->setIcon(QIcon(G_Picture(QStringLiteral("Footer/records.png"))));
}

void TfrmMain::showEvent(QShowEvent *event)
{
    // The base handler runs first; everything after runs on the first show only, so later shows
    // neither re-centre nor start the updater again.
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    if (const QScreen *screen = this->screen()) {
        // On a screen smaller than the nominal size the window still fits.
        const QSize available = screen->availableGeometry().size();
        // Both minimum and size shrink to the available area: an 800x560 area makes the window
        // 800x560.
        setMinimumSize(minimumSize().boundedTo(available));
        resize(size().boundedTo(available));
        move(screen->availableGeometry().center() - rect().center());
    }
    G_TranslateForm(this);
    m_notice->setText(G_Msg(6));
    m_notice->setCursor(Qt::ArrowCursor);
    // The device module is created once, owned by the window.
    if (!m_deviceModule)
        m_deviceModule = new TDMdevice(this);
    // Pressing button 0 shows Home and leaves only that button checked.
    pressSectionButton(0);
    if (m_current)
        m_current->RefreshCounters();
    startUpdater({QStringLiteral("1")});
    // With a newer version known, the notice looks like a link; a click on it starts the updater
    // through footerNoticeClicked.
    if (!G_NewVersion.isEmpty()) {
        m_notice->setText(G_Msg(32) + QLatin1Char(' ') + G_NewVersion);
        QFont font = m_notice->font();
        font.setUnderline(true);
        m_notice->setFont(font);
        m_notice->setCursor(Qt::PointingHandCursor);
    }
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // The current section's leave hook runs (Home stops its timer) and the devices close before
    // the window does.
    if (m_current)
        m_current->OnLeaveSection();
    if (m_deviceModule)
        m_deviceModule->CloseAll();
    QWidget::closeEvent(event);
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_notice && event->type() == QEvent::MouseButtonRelease)
        footerNoticeClicked();
    // The event is passed on, not consumed.
    return QWidget::eventFilter(watched, event);
}

void TfrmMain::setSectionPicture(QToolButton *button, int picture)
{
    // Picture n loads "Sections/n.png". Plain pictures use the tag, pressed ones tag +
    // SectionCount: tag 4 shows 4.png, and (4 + SectionCount).png while current.
    button->setIcon(QIcon(G_Picture(QStringLiteral("Sections/%1.png").arg(picture))));
    button->setProperty(pictureProperty, picture);
}

void TfrmMain::sectionButtonClicked(int tag)
{
    // One group: the pressed button goes down and the others up; a click on the button
    // that is already down raises it and shows its section again.
    for (int other = 0; other < SectionCount; ++other) {
        // A checkable button toggles itself on click; only the others are unchecked here.
        if (other != tag)
            m_sectionButtons[other]->setChecked(false);
    }
    ShowSection(tag);
}

void TfrmMain::pressSectionButton(int tag)
{
    for (int other = 0; other < SectionCount; ++other)
        m_sectionButtons[other]->setChecked(other == tag);
    ShowSection(tag);
}

void TfrmMain::ShowSection(int tag)
{
    if (m_current)
        m_current->OnLeaveSection();
    // The tag maps to a section class through G_SalaryType, so one button may open different forms
    // and the cache is keyed by class, not by tag.
    const SectionClass section = SectionRegistry::forTag(tag, G_SalaryType);
    QPointer<TFrmGuideMode> &cached = m_sections[static_cast<int>(section)];
    // QPointer turns null when the section is deleted, so a discarded section is built again on
    // the next visit.
    if (!cached) {
        cached = SectionRegistry::create(section, this, m_content);
        m_contentLayout->addWidget(cached);
    }
    // The old section's leave hook has already run; the new one's enter hook runs once it is
    // current and shown.
    m_current = cached;
    m_contentLayout->setCurrentWidget(cached);
    cached->show();
    cached->OnEnterSection();
    MarkSectionButton(tag);
}

void TfrmMain::MarkSectionButton(int tag)
{
    for (int other = 0; other < SectionCount; ++other) {
        QToolButton *button = m_sectionButtons[other];
        // The current button gets its pressed picture. Other buttons are reset only when their
        // stored picture differs, which avoids reloading unchanged icons.
        if (other == tag)
            setSectionPicture(button, tag + SectionCount);
        else if (button->property(pictureProperty).toInt() != other)
            setSectionPicture(button, other);
    }
}

TFrmGuideMode *TfrmMain::cachedSection(SectionClass section) const
{
    // Null when the section was never created or has been discarded.
    return m_sections[static_cast<int>(section)];
}

void TfrmMain::discardCachedSections(int flags)
{
    for (int i = 0; i < SectionClassCount; ++i) {
        QPointer<TFrmGuideMode> &cached = m_sections[i];
        // The section on screen is the one asking; it is never pulled from under itself.
        if (!cached || cached == m_current || !(flags & SectionRegistry::discardFlag(static_cast<SectionClass>(i))))
            continue;
        // The widget leaves the stacked layout before deletion and its cache slot is cleared.
        m_contentLayout->removeWidget(cached);
        delete cached.data();
        cached = nullptr;
    }
}

void TfrmMain::showCounters(const QString &employees, const QString &records)
{
    m_employeeCount->setText(employees);
    m_recordCount->setText(records);
}

void TfrmMain::rebuildDeviceTiles()
{
    // Nothing happens when the Devices section has not been created.
    if (TFrmGuideMode *devices = cachedSection(SectionClass::Devices))
        devices->OnDevicesReloaded();
}

void TfrmMain::footerCounterClicked(int tag)
{
    // Counters refresh on the section that just became current.
    pressSectionButton(tag);
    if (m_current)
        m_current->RefreshCounters();
}

void TfrmMain::footerNoticeClicked()
{
    if (!G_NewVersion.isEmpty())
        startUpdater({});
}

void TfrmMain::showPasswordDialog()
{
    // Each dialog is created on first use, owned by the window and reused afterwards.
    if (!m_passwordDialog)
        m_passwordDialog = new TfrmPassword(this);
    m_passwordDialog->exec();
}

// Settings and a restored database are read only at start-up: a dialog that changed them
// ends accepted, and the program starts again.
void TfrmMain::showSettingDialog()
{
    if (!m_settingDialog)
        m_settingDialog = new TfrmSetting(this);
    // A cancelled dialog leaves the program running as it is.
    if (m_settingDialog->exec() == QDialog::Accepted)
        RestartProgram();
}

void TfrmMain::showBackupDialog()
{
    if (!m_backupDialog)
        m_backupDialog = new TfrmBRdatabase(this);
    if (m_backupDialog->exec() == QDialog::Accepted)
        RestartProgram();
}

void TfrmMain::showAboutDialog()
{
    if (!m_aboutDialog)
        m_aboutDialog = new TfrmAbout(this);
    m_aboutDialog->exec();
}

void TfrmMain::RestartProgram()
{
    // The Restart setting is written first, then the updater starts with "2". Closing the window
    // runs closeEvent, which calls the current section's leave hook and closes the devices.
    G_WriteSetting(SettingKey::Restart, 1);
    startUpdater({QStringLiteral("2")});
    close();
}
