#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
class SearchResultModel;
class TFrmGuideMode;
class TfrmNewDevice;

// Finds terminals on the LAN, changes their network settings and adds them to the list.
class TfrmSRdevice : public QDialog
{
    Q_OBJECT

public:
    TfrmSRdevice(TFrmGuideMode *section, TfrmNewDevice *deviceDialog, QWidget *parent = nullptr);

    void search();
    // Sends the edits to the terminal of the grid's row; true when it accepted.
    bool applySettings();
    void saveSetting();
    void saveAndAdd();
    void manuallyAdd();
    void rowToEdits(int row);

    QTableView *grid() const { return m_grid; }
    QLineEdit *edit(const QString &name) const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void waitForFirstRow();
    // The first edit whose text the network setting cannot carry, or nullptr.
    QLineEdit *invalidEdit() const;

    TFrmGuideMode *m_section;
    TfrmNewDevice *m_deviceDialog;
    SearchResultModel *m_model;
    QTableView *m_grid;
    QTimer *m_timer;
};
