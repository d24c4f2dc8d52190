/*
 * Runs fingerprint enrollment as a windowless state machine over a run-time loaded scanner
 * library. open() prepares both finger slots from the stored templates and starts polling, and
 * poll() finds and opens the scanner. enroll() arms a two-press capture that step() advances one
 * sensor read at a time, and evaluate() turns two agreeing templates into the finger's record. The
 * owner reads polling() and stepping() after each changed() callback to decide which ticks to
 * send. The raw image, the library's scratch and both press templates live in a ScannerWorkspace,
 * and records stay in memory until fingersToStore() hands them to the save.
 */
#include "fingerenrollment.h"

#include "language.h"
#include "logs.h"
#include "scannerlibrary.h"
#include "scannerworkspace.h"

#include <cstdlib>
#include <cstring>

namespace {

// Index of the scanner given to every device call.
constexpr int16_t ScannerIndex = 0;
// Stored into the workspace whenever the device opens, and passed to every process() call from
// there.
constexpr int16_t ProcessParameter = 94;
// Level given to both match() calls in evaluate().
constexpr int16_t MatchLevel = 9;
// Error-log place for library load failures.
const QString LogPlace = QStringLiteral("TfrmEmployee.tmr1Timer");

} // namespace

// Uses the program-wide workspace, so every enrollment built this way works in the same buffers.
FingerEnrollment::FingerEnrollment(ScannerLibrary &library)
    : FingerEnrollment(library, ScannerWorkspace::shared())
{
}

FingerEnrollment::FingerEnrollment(ScannerLibrary &library, ScannerWorkspace &workspace)
    : m_library(library)
    , m_workspace(workspace)
    , m_picture(PictureWidth, PictureHeight, QImage::Format_RGB32)
{
    // Starts white so a panel shows an empty sensor before any image arrives.
    m_picture.fill(Qt::white);
}

void FingerEnrollment::resetFor(const QList<int> &storedFingers)
{
    // Cleared so the next open() reads the stored templates again and overwrites the records left
    // by the previous edit.
    m_panelOpened = false;
    // Only the stored flags change here; checked, checkEnabled and the records wait for open().
    for (const int finger : {1, 2})
        slot(finger).stored = storedFingers.contains(finger);
    notify();
}

void FingerEnrollment::open(const QList<FingerTemplate> &stored)
{
    // Reopening in the same edit must not lose a finger enrolled a moment ago.
    if (!m_panelOpened) {
        m_panelOpened = true;
        for (const int finger : {1, 2}) {
            Finger &f = slot(finger);
            // checkEnabled follows the stored state, so a finger with no stored template can only
            // be ticked after evaluate() enrolls it.
            f.checked = f.stored;
            f.checkEnabled = f.checked;
            // A zero-filled record of fixed size, so a missing or short stored template still
            // yields RecordBytes bytes.
            f.record = QByteArray(RecordBytes, '\0');
        }
        for (const FingerTemplate &print : stored) {
            if (print.finger == 1 || print.finger == 2) {
                // Longer data is cut to RecordBytes and shorter data overwrites only its own
                // length, e.g. 300 stored bytes leave the last 38 bytes zero.
                const QByteArray data = print.data.left(RecordBytes);
                slot(print.finger).record.replace(0, data.size(), data);
            }
        }
    }
    // Each opening forgets earlier session state: enroll buttons wait for a successful poll, and
    // an old library failure or finished result is cleared.
    m_enrollEnabled = false;
    m_libraryFailed = false;
    m_finished = false;
    clearPicture();
    setStatus(G_Msg(10), StatusTone::Red);
    // Only polling starts; stepping waits for enroll().
    m_polling = true;
    notify();
}

bool FingerEnrollment::libraryUsable()
{
    // Preset so that an absent file, which load() is never asked about, still leaves a reason for
    // libraryProblem().
    m_libraryProblem = m_library.path() + QStringLiteral(" does not exist");
    if (m_library.filePresent()) {
        // load() returns at once once loaded, so later poll ticks cost little; on failure it
        // replaces the preset reason.
        if (m_library.load(&m_libraryProblem) == ScannerLibrary::Outcome::Loaded)
            return true;
        // Only a file that exists but cannot be loaded is logged; an absent file is not.
        G_WriteErrLog(LogPlace, m_libraryProblem);
    }
    // Polling stops until the next open(), and the status names the library file.
    m_polling = false;
    m_libraryFailed = true;
    setStatus(ScannerLibrary::fileName() + QLatin1Char(' ') + G_Msg(25), StatusTone::Red);
    return false;
}

void FingerEnrollment::poll()
{
    if (!libraryUsable()) {
        notify();
        return;
    }
    const ScannerFunctions &scanner = m_library.functions();
    // Zeroed buffer for findDevice to fill; nothing here reads it afterwards.
    unsigned char area[MRV_FIND_AREA_BYTES] = {};
    if (scanner.findDevice(area) > 0 && scanner.openDevice(ScannerIndex, canvas()) >= 0) {
        m_workspace.parameter = ProcessParameter;
        scanner.openLed(ScannerIndex);
        // Only the red waiting message is replaced, so a result left by an enrollment stays
        // visible while polling goes on.
        if (m_statusText == G_Msg(10))
            setStatus(G_Msg(11), StatusTone::Green);
        // Once set, the enroll buttons stay enabled until the next open().
        m_enrollEnabled = true;
    } else {
        setStatus(G_Msg(10), StatusTone::Red);
    }
    notify();
}

void FingerEnrollment::enroll(int target)
{
    // Any target other than 2 means finger 1.
    m_target = target == 2 ? 2 : 1;
    // -1 means a finger may still lie on the sensor: step() waits for a clear sensor before it
    // takes the first press.
    m_step = -1;
    m_finished = false;
    setStatus(G_Msg(12), StatusTone::Default);
    m_stepping = true;
    notify();
}

void FingerEnrollment::step()
{
    m_polling = false; // no polling while a finger is being taken
    if (!m_library.isLoaded()) {
        // Only reachable when driven without a successful poll: nothing to read from.
        m_stepping = false;
        notify();
        return;
    }
    const ScannerFunctions &scanner = m_library.functions();
    int16_t present = 0;
    scanner.getImage(ScannerIndex, m_workspace.image.data(), &present);
    if (present != 0) {
        // Negative steps mean a press was taken and the finger must lift; a finger held down then
        // changes nothing.
        if (m_step == 1 || m_step == 2) {
            unsigned char *press = m_step == 1 ? m_workspace.firstPress.data() : m_workspace.secondPress.data();
            // A process result of 0 counts as a good template; otherwise the step stays and the
            // next tick tries the same press again.
            if (scanner.process(m_workspace.image.data(), press, m_workspace.work.data(), 1, 1, m_workspace.parameter) == 0) {
                clearPicture();
                scanner.showImage(canvas(), m_workspace.image.data(), 0, 0, PictureWidth, PictureHeight, 0, 18, PictureWidth, PictureHeight);
                // Marks the press as taken and waiting for the lift: 1 becomes -2 and 2 becomes
                // -3.
                m_step = -(m_step + 1);
                setStatus(G_Msg(16), StatusTone::Default);
            }
        }
    } else {
        // A clear sensor turns a waiting negative step positive. Trace: enroll gives -1, clear
        // gives 1, press gives -2, lift gives 2 (second-press message), press gives -3, lift gives
        // 3 and evaluate() runs.
        m_step = std::abs(m_step);
        if (m_step == 2)
            setStatus(G_Msg(13), StatusTone::Default);
        else if (m_step == 3)
            evaluate();
    }
    notify();
}

void FingerEnrollment::evaluate()
{
    const ScannerFunctions &scanner = m_library.functions();
    const unsigned char *first = m_workspace.firstPress.data();
    const unsigned char *second = m_workspace.secondPress.data();
    // A match result of 0 means the templates agree, so non-zero rejects the pair, and -1 restarts
    // at the first press once the sensor is clear.
    if (scanner.match(first, second, MatchLevel) != 0) {
        m_step = -1;
        setStatus(G_Msg(14), StatusTone::Red);
        return;
    }
    // The other finger is compared only when it is checked, so an unticked old print never blocks
    // enrolling.
    const Finger &other = slot(m_target == 1 ? 2 : 1);
    if (other.checked) {
        unsigned char scratch[MRV_TEMPLATE_BUFFER_BYTES] = {};
        // The other record is copied into a zeroed buffer of the library's template-buffer size,
        // so match() reads it like a press buffer.
        std::memcpy(scratch, other.record.constData(), MRV_TEMPLATE_BUFFER_BYTES - 1);
        // Agreement with the other finger means that finger was pressed again; the enrollment
        // restarts at -1.
        if (scanner.match(first, scratch, MatchLevel) == 0) {
            m_step = -1;
            setStatus(G_Msg(15), StatusTone::Default);
            return;
        }
    }
    Finger &enrolled = slot(m_target);
    // The record is the first press's template followed by the second's.
    enrolled.record = QByteArray(reinterpret_cast<const char *>(first), MRV_TEMPLATE_BYTES)
        + QByteArray(reinterpret_cast<const char *>(second), MRV_TEMPLATE_BYTES);
    enrolled.checked = true;
    enrolled.checkEnabled = true;
    setStatus(G_List(10).value(1), StatusTone::Green);
    m_finished = true;
    m_stepping = false;
    // Stepping ends and polling resumes; m_step stays 3 until the next enroll().
    m_polling = true;
}

void FingerEnrollment::setChecked(int finger, bool checked)
{
    // Finger numbers other than 2 change finger 1's slot, as slot() maps them.
    slot(finger).checked = checked;
    notify();
}

QString FingerEnrollment::fingerFieldText() const
{
    QString text;
    if (isChecked(1))
        text = QStringLiteral("1");
    // Example: both checked gives "1,2", only finger 2 gives "2", neither gives an empty string.
    if (isChecked(2))
        text += text.isEmpty() ? QStringLiteral("2") : QStringLiteral(",2");
    return text;
}

void FingerEnrollment::close()
{
    m_stepping = false;
    m_polling = false;
    // Without a loaded library there are no functions to call, so only the flags change.
    if (m_library.isLoaded()) {
        const ScannerFunctions &scanner = m_library.functions();
        scanner.closeLed(ScannerIndex);
        scanner.closeDevice(ScannerIndex);
    }
    notify();
}

std::optional<QList<FingerTemplate>> FingerEnrollment::fingersToStore() const
{
    // nullopt tells the save to leave the stored rows alone, while an empty list means no finger
    // is checked.
    if (!m_panelOpened)
        return std::nullopt;
    QList<FingerTemplate> prints;
    for (const int finger : {1, 2}) {
        if (isChecked(finger))
            prints.append({finger, record(finger)});
    }
    return prints;
}

void FingerEnrollment::setStatus(const QString &text, StatusTone tone)
{
    // Only records the status; callers run notify() themselves.
    m_statusText = text;
    m_statusTone = tone;
}

void FingerEnrollment::clearPicture()
{
    m_picture.fill(Qt::white);
}

MrvCanvas *FingerEnrollment::canvas()
{
    // bits() may move the pixels when a viewer still shares them, so ask every time.
    m_canvas.pixels = reinterpret_cast<uint32_t *>(m_picture.bits());
    m_canvas.width = m_picture.width();
    m_canvas.height = m_picture.height();
    // The stride comes from the image, which may pad its rows, rather than from width times four.
    m_canvas.stride = static_cast<int32_t>(m_picture.bytesPerLine());
    return &m_canvas;
}

void FingerEnrollment::notify()
{
    // changed may be empty, before the owner sets it or after the owner's destructor clears it.
    if (changed)
        changed();
}
