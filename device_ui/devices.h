#pragma once

#include "guidemode.h"

#include <QList>

#include <functional>
#include <QPointer>

class QComboBox;
class QHBoxLayout;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class TDMdevice;
struct TDeviceInfo;
class TFrmNetInfo;
class TFrmUnitInfo;
class TGlfEqInfo;
class TGlfTipFrm;
class TfrmNewDevice;
class TfrmSRdevice;

/**
 * The Devices section: one tile per terminal, the buttons that run terminal operations on
 * the checked tiles (one memo line per terminal), and the flash-drive exchange.
 */
class TfrmDevices : public TFrmGuideMode
{
    Q_OBJECT

public:
    explicit TfrmDevices(SectionHost *host, QWidget *parent = nullptr);
    ~TfrmDevices() override;

    void OnEnterSection() override;
    void OnLeaveSection() override;
    void OnDevicesReloaded() override;

    // Rebuilds the tiles from the device list, keeping the checks by terminal ID.
    void RebuildTiles();
    void UpdateButtonStates();
    // Runs the operation of a tagged button on every checked terminal.
    void RunAction(int tag);
    // Fills the drive list with the removable drives.
    void RefreshDrives();
    void ReadRecordsFromDisk();
    void RestoreEmployeesFromDisk();
    void BackupEmployeesToDisk();
    void AddLine(const QString &line);
    QString TipText(int id) const;

    QList<TGlfEqInfo *> tiles() const { return m_tiles; }
    QPushButton *button(const QString &name) const;
    QComboBox *driveList() const { return m_drives; }
    QPlainTextEdit *memo() const { return m_memo; }
    QProgressBar *gauge() const { return m_gauge; }
    TfrmNewDevice *deviceDialog();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildLayout();
    // *detail gets what the result line adds after the outcome word.
    bool runOn(int tag, TDeviceInfo *device, QString *detail);
    void showProgress(int done, int total);
    QString selectedDrive() const;
    void importFiles(int pass, const QString &kind, int message, const std::function<bool(const QString &)> &import);

    QList<TGlfEqInfo *> m_tiles;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_tileStrip = nullptr;
    QHBoxLayout *m_tileLayout = nullptr;
    QComboBox *m_drives = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    QProgressBar *m_gauge = nullptr;
    TGlfTipFrm *m_tip = nullptr;
    QPointer<TfrmNewDevice> m_deviceDialog;
    QPointer<TFrmUnitInfo> m_infoDialog;
    QPointer<TFrmNetInfo> m_netDialog;
    QPointer<TfrmSRdevice> m_searchDialog;
    bool m_shown = false;
};

