#pragma once

#include "fingerprints.h"
#include "mrvscanner.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class ScannerLibrary;
struct ScannerWorkspace;

// The colour of the status line.
enum class StatusTone { Default, Red, Green };

/**
 * Enrolling fingerprints 1 and 2 of the employee being edited with the scanner library,
 * without any window: the fingerprint panel and punchctl drive it with the same ticks
 * (poll() every PollInterval ms while polling(), step() every StepInterval ms while
 * stepping()) and show what it reports.
 *
 * An enrollment takes two presses of one finger: the sensor must be clear, then a press,
 * a lift, a second press and a lift. The two templates must match each other and must not
 * match the employee's other checked fingerprint. The records live in memory until the
 * employee is saved (fingersToStore()).
 */
class FingerEnrollment
{
public:
    static constexpr int RecordBytes = 338;  // the template of each press, one after the other
    static constexpr int PollInterval = 2000;
    static constexpr int StepInterval = 50;
    static constexpr int PictureWidth = 200;
    static constexpr int PictureHeight = 260;

    explicit FingerEnrollment(ScannerLibrary &library);
    FingerEnrollment(ScannerLibrary &library, ScannerWorkspace &workspace);

    // Called after every operation that may have changed what a panel shows.
    std::function<void()> changed;

    // A new edit: the employee shown, or an Add begun, with the finger numbers stored for it.
    void resetFor(const QList<int> &storedFingers);
    // True until the panel has been opened in this edit; only then are the stored templates read.
    bool needsStoredTemplates() const { return !m_panelOpened; }
    /**
     * Opens the panel. The first opening in an edit takes the employee's stored templates
     * (fingers 1 and 2; others are ignored); a later one keeps the records and check boxes
     * as they were left. Polling starts.
     */
    void open(const QList<FingerTemplate> &stored);
    // Looks for the scanner and opens it (tmr1).
    void poll();
    // Starts enrolling fingerprint 1 or 2 ("Enroll").
    void enroll(int target);
    // Reads the sensor once and moves the enrollment on (tmr2).
    void step();
    // The operator ticked or unticked a fingerprint.
    void setChecked(int finger, bool checked);
    // "1", "2", "1,2" or empty: the checked fingerprints, for the "FP" field.
    QString fingerFieldText() const;
    // Closes the panel: both timers stop and the scanner is closed. Records and check boxes stay.
    void close();
    // What the employee's Save stores: nothing (keep the rows) unless the panel was opened
    // in this edit, else exactly the checked fingerprints.
    std::optional<QList<FingerTemplate>> fingersToStore() const;

    bool panelOpened() const { return m_panelOpened; }
    bool isStored(int finger) const { return slot(finger).stored; }
    bool isChecked(int finger) const { return slot(finger).checked; }
    bool isCheckEnabled(int finger) const { return slot(finger).checkEnabled; }
    QByteArray record(int finger) const { return slot(finger).record; }
    bool enrollEnabled() const { return m_enrollEnabled; }
    bool polling() const { return m_polling; }
    bool stepping() const { return m_stepping; }
    int target() const { return m_target; }
    int currentStep() const { return m_step; }
    // The last enrollment ended with a record.
    bool finished() const { return m_finished; }
    // Polling stopped because the library is missing or could not be used.
    bool libraryFailed() const { return m_libraryFailed; }
    // Why the library could not be used (also written to the error log).
    QString libraryProblem() const { return m_libraryProblem; }
    QString statusText() const { return m_statusText; }
    StatusTone statusTone() const { return m_statusTone; }
    // The last picture of the sensor (white when cleared), PictureWidth x PictureHeight.
    const QImage &picture() const { return m_picture; }

private:
    struct Finger
    {
        bool stored = false;
        bool checked = false;
        bool checkEnabled = false;
        QByteArray record = QByteArray(RecordBytes, '\0');
    };

    Finger &slot(int finger) { return m_fingers[finger == 2 ? 1 : 0]; }
    const Finger &slot(int finger) const { return m_fingers[finger == 2 ? 1 : 0]; }
    bool libraryUsable();
    void evaluate();
    void setStatus(const QString &text, StatusTone tone);
    void clearPicture();
    MrvCanvas *canvas();
    void notify();

    ScannerLibrary &m_library;
    ScannerWorkspace &m_workspace;
    Finger m_fingers[2];
    bool m_panelOpened = false;
    bool m_enrollEnabled = false;
    bool m_polling = false;
    bool m_stepping = false;
    bool m_finished = false;
    bool m_libraryFailed = false;
    int m_target = 1;
    int m_step = -1;
    QString m_libraryProblem;
    QString m_statusText;
    StatusTone m_statusTone = StatusTone::Default;
    QImage m_picture;
    MrvCanvas m_canvas{};
};
