/*
 * Wraps FingerEnrollment in a group box that takes the place of the employee edit panel while it
 * is open. Buttons and check boxes call into the enrollment, and its changed() callback brings
 * every widget back in line through refresh(). Two QTimers feed the enrollment's poll() and
 * step(), and refresh() starts and stops them from polling() and stepping(). Save reports the
 * checked fingers as the field text through fingerFieldChosen and then closes like Cancel, which
 * restores the edit panel and closes the scanner.
 */
#include "enrollpanel.h"

#include "apppath.h"
#include "dm.h"
#include "fingerpicture.h"
#include "fingerprints.h"
#include "messagebox.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Gives a new widget its object name and returns it, so creating and naming fit in one expression.
template<typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

EnrollPanel::EnrollPanel(QWidget *editPanel, QWidget *parent)
    : QGroupBox(QStringLiteral("Enroll FP"), parent)
    , m_editPanel(editPanel)
    , m_library(G_AppPath)
    , m_enrollment(m_library)
{
    setObjectName(QStringLiteral("spnl5"));
    buildLayout();
    m_pollTimer.setObjectName(QStringLiteral("tmr1"));
    m_pollTimer.setInterval(FingerEnrollment::PollInterval);
    m_stepTimer.setObjectName(QStringLiteral("tmr2"));
    m_stepTimer.setInterval(FingerEnrollment::StepInterval);
    // Timer ticks go straight to the enrollment; its changed() then runs refresh().
    connect(&m_pollTimer, &QTimer::timeout, this, [this] { m_enrollment.poll(); });
    connect(&m_stepTimer, &QTimer::timeout, this, [this] { m_enrollment.step(); });
    // Set before the first refresh() so every later state change reaches the widgets.
    m_enrollment.changed = [this] { refresh(); };
    // Starts hidden, and the first refresh() shows the reset state with both timers stopped.
    hide();
    refresh();
}

EnrollPanel::~EnrollPanel()
{
    // A section discarded in the middle of an enrollment still leaves the scanner closed.
    m_enrollment.changed = nullptr;
    // With changed cleared just above, close() drops the flags and closes the scanner without
    // calling refresh() on a widget being destroyed.
    m_enrollment.close();
}

void EnrollPanel::buildLayout()
{
    m_check1 = named(new QCheckBox(QStringLiteral("Fingerprint 1"), this), "chk1");
    m_check2 = named(new QCheckBox(QStringLiteral("Fingerprint 2"), this), "chk2");
    m_enroll1 = named(new QPushButton(QStringLiteral("Enroll"), this), "btn3");
    m_enroll2 = named(new QPushButton(QStringLiteral("Enroll"), this), "btn4");
    // The tag carries the finger number, so both buttons share one handler.
    m_enroll1->setProperty("tag", 1);
    m_enroll2->setProperty("tag", 2);
    m_status = named(new QLabel(this), "lbl3");
    m_status->setWordWrap(true);
    auto *frame = named(new QFrame(this), "spnl6");
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_picture = named(new FingerPicture(frame), "img1");
    auto *frameLayout = new QHBoxLayout(frame);
    frameLayout->setContentsMargins(2, 2, 2, 2);
    frameLayout->addWidget(m_picture, 0, Qt::AlignCenter);
    m_save = named(new QPushButton(QStringLiteral("Save"), this), "btn1");
    m_cancel = named(new QPushButton(QStringLiteral("Cancel"), this), "btn2");

    auto *fingers = new QGridLayout;
    fingers->addWidget(m_check1, 0, 0);
    fingers->addWidget(m_enroll1, 0, 1);
    fingers->addWidget(m_check2, 1, 0);
    fingers->addWidget(m_enroll2, 1, 1);
    // The check box column takes the spare width.
    fingers->setColumnStretch(0, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fingers);
    layout->addWidget(m_status);
    layout->addWidget(frame, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    layout->addLayout(buttons);

    for (QPushButton *button : {m_enroll1, m_enroll2})
        connect(button, &QPushButton::clicked, this, [this, button] { m_enrollment.enroll(button->property("tag").toInt()); });
    connect(m_check1, &QCheckBox::toggled, this, [this](bool on) { m_enrollment.setChecked(1, on); });
    connect(m_check2, &QCheckBox::toggled, this, [this](bool on) { m_enrollment.setChecked(2, on); });
    connect(m_save, &QPushButton::clicked, this, &EnrollPanel::save);
    connect(m_cancel, &QPushButton::clicked, this, &EnrollPanel::cancel);
}

void EnrollPanel::resetFor(const QList<int> &storedFingers)
{
    // "Add" and "Modify" can start a new edit beside the open panel; what it showed belongs
    // to the old edit, and an enrollment in it would never be saved.
    if (!isHidden())
        cancel();
    m_enrollment.resetFor(storedFingers);
}

bool EnrollPanel::open(std::optional<qint64> userCode)
{
    QList<FingerTemplate> stored;
    // Stored templates are read only for an existing employee, when a code is given, and only on
    // the first opening in the edit; an Add opens with none.
    if (userCode && m_enrollment.needsStoredTemplates()) {
        if (const DbResult read = Fingerprints(DM->con1()).templatesOf(*userCode, &stored); !read) {
            // On a read failure the edit panel stays in place and the caller gets false.
            MessageBox::notice(this, read.message());
            return false;
        }
    }
    // The panel takes the edit panel's place before open() starts polling.
    m_editPanel->hide();
    show();
    m_enrollment.open(stored);
    return true;
}

void EnrollPanel::save()
{
    // The text goes out before cancel(), which closes the scanner but leaves the records for the
    // employee's Save.
    emit fingerFieldChosen(m_enrollment.fingerFieldText());
    cancel();
}

void EnrollPanel::cancel()
{
    hide();
    m_editPanel->show();
    m_enrollment.close();
}

void EnrollPanel::refresh()
{
    for (const int finger : {1, 2}) {
        QCheckBox *box = check(finger);
        // Blocks toggled while the box is set from the enrollment, so refresh() does not feed back
        // into setChecked().
        const QSignalBlocker quiet(box);
        box->setChecked(m_enrollment.isChecked(finger));
        // checkEnabled comes from the stored fingers on opening and is set by a successful
        // enrollment.
        box->setEnabled(m_enrollment.isCheckEnabled(finger));
        enrollButton(finger)->setEnabled(m_enrollment.enrollEnabled());
    }
    showStatus();
    // Copying the image only when it differs spares the viewer needless updates.
    if (m_picture->picture() != m_enrollment.picture())
        m_picture->setPicture(m_enrollment.picture());
    // The timers run exactly when the enrollment wants their ticks; a running one keeps its rhythm.
    if (m_enrollment.polling() != m_pollTimer.isActive())
        m_enrollment.polling() ? m_pollTimer.start() : m_pollTimer.stop();
    if (m_enrollment.stepping() != m_stepTimer.isActive())
        m_enrollment.stepping() ? m_stepTimer.start() : m_stepTimer.stop();
}

void EnrollPanel::showStatus()
{
    m_status->setText(m_enrollment.statusText());
    const StatusTone tone = m_enrollment.statusTone();
    // The skin colours the label by its section; without a skin the palette does.
    const char *section = tone == StatusTone::Red ? "FONT_RED" : tone == StatusTone::Green ? "FONT_GREE" : "";
    // Only a change of tone restyles the label; a new text alone skips this.
    if (m_status->property("skinSection").toString() != QLatin1String(section)) {
        m_status->setProperty("skinSection", QString::fromLatin1(section));
        // Starts from the panel's own palette each time, so going back to Default drops the
        // earlier colour.
        QPalette palette = this->palette();
        if (tone != StatusTone::Default)
            palette.setColor(QPalette::WindowText, tone == StatusTone::Red ? QColor(0xC6, 0x28, 0x28) : QColor(0x2E, 0x7D, 0x32));
        m_status->setPalette(palette);
        // Unpolish and polish make the style read the changed property again.
        m_status->style()->unpolish(m_status);
        m_status->style()->polish(m_status);
    }
}
