#pragma once

#include "fingerenrollment.h"
#include "scannerlibrary.h"

#include <QGroupBox>
#include <QTimer>

#include <optional>

class FingerPicture;
class QCheckBox;
class QLabel;
class QPushButton;

/**
 * The "Enroll FP" panel of the Employee section. It takes the place of the edit panel
 * while open, enrolls fingerprints 1 and 2 with the scanner and keeps them in memory
 * until the employee is saved. The scanner library is bound at the first poll.
 */
class EnrollPanel : public QGroupBox
{
    Q_OBJECT

public:
    // `editPanel` is the panel this one stands in for while it is open.
    EnrollPanel(QWidget *editPanel, QWidget *parent = nullptr);
    ~EnrollPanel() override;

    // A new edit: the employee shown, or an Add begun, with its stored finger numbers. An
    // open panel closes first.
    void resetFor(const QList<int> &storedFingers);
    /**
     * Opens the panel for the employee being edited (none when adding). Returns false,
     * after saying why, when its stored fingerprints cannot be read; the panel then stays
     * closed and the Save keeps the stored rows.
     */
    bool open(std::optional<qint64> userCode);
    // Closes the panel: the edit panel comes back, both timers stop, the scanner is closed.
    void cancel();
    // For the employee's Save: what replaces its fingerprint rows, or nothing to change.
    std::optional<QList<FingerTemplate>> fingersToStore() const { return m_enrollment.fingersToStore(); }

    FingerEnrollment &enrollment() { return m_enrollment; }
    QCheckBox *check(int finger) const { return finger == 2 ? m_check2 : m_check1; }
    QPushButton *enrollButton(int finger) const { return finger == 2 ? m_enroll2 : m_enroll1; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *statusLabel() const { return m_status; }
    FingerPicture *picture() const { return m_picture; }
    QTimer *pollTimer() { return &m_pollTimer; }
    QTimer *stepTimer() { return &m_stepTimer; }

signals:
    // "Save" on the panel: the text of the "FP" field for the checked fingerprints.
    void fingerFieldChosen(const QString &text);

private:
    void buildLayout();
    void save();
    void refresh();
    void showStatus();

    QWidget *m_editPanel;
    ScannerLibrary m_library;
    FingerEnrollment m_enrollment;
    QCheckBox *m_check1;
    QCheckBox *m_check2;
    QPushButton *m_enroll1;
    QPushButton *m_enroll2;
    QLabel *m_status;
    FingerPicture *m_picture;
    QPushButton *m_save;
    QPushButton *m_cancel;
    QTimer m_pollTimer; // tmr1: looks for the scanner
    QTimer m_stepTimer; // tmr2: reads the sensor during an enrollment
};
