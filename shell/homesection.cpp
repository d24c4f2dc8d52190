/*
 * Home section: a picture above a clock made of digit images. The pictures are read once, on the
 * first show, and applied again on every show. While Home is current, a half-second timer passes
 * the clock function's time to showTime. showTime maps each character of "HHmmss" to one of ten
 * digit images and reveals the separators. The clock is a replaceable function, so the time shown
 * can be set from outside.
 */
#include "homesection.h"

#include "admintexts.h"
#include "apppath.h"
#include "formtranslator.h"
#include "messagebox.h"
#include "pictures.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Half a second, so a change of second shows at most half a second late.
constexpr int TickMs = 500;
// Hours and minutes use the large size and seconds the small; separators are half the large width.
const QSize largeDigit(52, 82);
const QSize smallDigit(25, 42);

// Scaled contents stretch any picture to the fixed size.
QLabel *pictureLabel(const QString &name, const QSize &size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFixedSize(size);
    label->setScaledContents(true);
    return label;
}

// "7" gives "Clock/7.png"; the separator uses the name "00".
QString clockPicture(const QString &name)
{
    return QStringLiteral("Clock/") + name + QStringLiteral(".png");
}

} // namespace

TfrmHome::TfrmHome(SectionHost *host, QWidget *parent)
    : TFrmGuideMode(host, parent)
    , m_clock([] { return QTime::currentTime(); })
{
    setObjectName(QStringLiteral("frmHome"));
    setWindowTitle(QStringLiteral("Home"));

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("img1"));
    m_picture->setAlignment(Qt::AlignCenter);
    // Named labels count as own controls for G_TranslateForm.
    static const char *const digitNames[] = {"imgHour1", "imgHour2", "imgMinute1", "imgMinute2", "imgSecond1", "imgSecond2"};
    for (int i = 0; i < 6; ++i)
        m_digits[i] = pictureLabel(QString::fromLatin1(digitNames[i]), i < 4 ? largeDigit : smallDigit, this);
    for (int i = 0; i < 2; ++i) {
        m_separators[i] = pictureLabel(QStringLiteral("imgColon%1").arg(i + 1), QSize(largeDigit.width() / 2, largeDigit.height()), this);
        // The separators stay hidden until showTime first runs.
        m_separators[i]->hide();
    }

    auto *clock = new QHBoxLayout;
    clock->setSpacing(4);
    clock->addStretch(1);
    clock->addWidget(m_digits[0], 0, Qt::AlignBottom);
    clock->addWidget(m_digits[1], 0, Qt::AlignBottom);
    clock->addWidget(m_separators[0], 0, Qt::AlignBottom);
    clock->addWidget(m_digits[2], 0, Qt::AlignBottom);
    clock->addWidget(m_digits[3], 0, Qt::AlignBottom);
    clock->addWidget(m_separators[1], 0, Qt::AlignBottom);
    clock->addWidget(m_digits[4], 0, Qt::AlignBottom);
    clock->addWidget(m_digits[5], 0, Qt::AlignBottom);
    clock->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 24);
    layout->addWidget(m_picture, 1);
    layout->addLayout(clock);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("tmr1"));
    m_timer->setInterval(TickMs);
    connect(m_timer, &QTimer::timeout, this, &TfrmHome::tmr1Timer);
}

void TfrmHome::showEvent(QShowEvent *event)
{
    G_TranslateForm(this);
    // Pictures load once per section object, so the missing-picture notice appears at most once.
    if (!m_loaded)
        loadPictures();
    // Translating sets every named label's text, which takes its picture away.
    applyPictures();
    TFrmGuideMode::showEvent(event);
}

void TfrmHome::loadPictures()
{
    m_loaded = true;
    QStringList missing;
    // A picture that cannot be read is listed with its full path, such as G_AppPath +
    // "Images/Clock/3.png". It is still stored as a null pixmap, so that digit shows blank.
    auto load = [&missing](const QString &name) {
        const QPixmap picture = G_Picture(clockPicture(name));
        if (picture.isNull())
            missing << G_AppPath + QStringLiteral("Images/") + clockPicture(name);
        return picture;
    };
    for (int d = 0; d < 10; ++d)
        m_digitImages[d] = load(QString::number(d));
    m_separatorImage = load(QStringLiteral("00"));
    if (!missing.isEmpty())
        MessageBox::notice(this, G_AdminText(AdminText::PictureMissing).arg(missing.join(QStringLiteral(", "))));
}

void TfrmHome::applyPictures()
{
    m_picture->setPixmap(G_Picture(QStringLiteral("home.png")));
    for (QLabel *separator : m_separators)
        separator->setPixmap(m_separatorImage);
    // The last time shown is drawn again so the digits get their pictures back before the next
    // tick; before any time was shown, they stay empty.
    if (m_shown.isValid())
        showTime(m_shown);
}

void TfrmHome::OnEnterSection()
{
    m_timer->start();
    // The clock shows the time at once rather than half a second late.
    tmr1Timer();
}

void TfrmHome::OnLeaveSection()
{
    m_timer->stop();
}

void TfrmHome::tmr1Timer()
{
    showTime(m_clock());
}

void TfrmHome::showTime(const QTime &time)
{
    m_shown = time;
    // 09:05:31 gives "090531": m_digits[0] gets image 0 and m_digits[5] gets image 1.
    const QString digits = time.toString(QStringLiteral("HHmmss"));
    for (int i = 0; i < 6; ++i) {
        // A character that is not a digit yields -1 and clears that picture.
        const int d = digits.at(i).digitValue();
        m_digits[i]->setPixmap(d >= 0 ? m_digitImages[d] : QPixmap());
    }
    for (QLabel *separator : m_separators)
        separator->show();
}
