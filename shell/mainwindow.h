#pragma once

#include "sectionhost.h"
#include "sectionregistry.h"

#include "guidemode.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class ProgramFolderLock;
class QLabel;
class QMenu;
class QStackedLayout;
class QToolButton;
class TDMdevice;
class TfrmAbout;
class TfrmBRdatabase;
class TfrmPassword;
class TfrmSetting;

/**
 * The main window: the section bar, the content panel in which the current section form
 * is embedded, the footer with the notice and the two counters, and the menu.
 */
class TfrmMain : public QWidget, public SectionHost
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // The start-up steps of the window's creation: globals, first run, settings, language,
    // date format, database, updater replacement, the shared lists and the skin. Returns
    // false after showing "Database connect error" when the database cannot be opened.
    bool initialize();

    void ShowSection(int tag);
    void MarkSectionButton(int tag);
    // Restarts the program through the updater; the next start skips the login once.
    void RestartProgram();

    TFrmGuideMode *currentSection() const { return m_current; }
    TFrmGuideMode *cachedSection(SectionClass section) const;
    QToolButton *sectionButton(int tag) const { return m_sectionButtons.at(tag); }
    QMenu *menu() const { return m_menu; }
    QLabel *notice() const { return m_notice; }

    void discardCachedSections(int flags) override;
    void showCounters(const QString &employees, const QString &records) override;
    void rebuildDeviceTiles() override;

    static constexpr int SectionCount = 7;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildSectionBar(QWidget *bar);
    void buildMenu();
    void buildFooter(QWidget *footer);
    void pressSectionButton(int tag);
    void sectionButtonClicked(int tag);
    void footerCounterClicked(int tag);
    void footerNoticeClicked();
    void showPasswordDialog();
    void showSettingDialog();
    void showBackupDialog();
    void showAboutDialog();
    void setSectionPicture(QToolButton *button, int picture);
    // Pictures come from the program folder, which is known once the globals are set.
    void loadPictures();

    std::array<QToolButton *, SectionCount> m_sectionButtons{};
    std::array<QPointer<TFrmGuideMode>, SectionClassCount> m_sections{};
    QPointer<TFrmGuideMode> m_current;
    std::unique_ptr<ProgramFolderLock> m_folderLock;
    QWidget *m_content = nullptr;
    QStackedLayout *m_contentLayout = nullptr;
    QLabel *m_logo = nullptr;
    QLabel *m_notice = nullptr;
    QToolButton *m_employeeCount = nullptr;
    QToolButton *m_recordCount = nullptr;
    QMenu *m_menu = nullptr;
    TfrmPassword *m_passwordDialog = nullptr;
    TfrmSetting *m_settingDialog = nullptr;
    TfrmBRdatabase *m_backupDialog = nullptr;
    TfrmAbout *m_aboutDialog = nullptr;
    TDMdevice *m_deviceModule = nullptr;
    bool m_shownOnce = false;
};
