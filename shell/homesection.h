#pragma once

#include "guidemode.h"

#include <QPixmap>
#include <QTime>

#include <array>
#include <functional>

class QLabel;
class QTimer;

/**
 * The Home section: a large picture and a digital clock of six digit pictures (hours and
 * minutes large, seconds small) with two separators. The clock runs only while Home is
 * the current section.
 */
class TfrmHome : public TFrmGuideMode
{
    Q_OBJECT

public:
    using Clock = std::function<QTime()>;

    explicit TfrmHome(SectionHost *host, QWidget *parent = nullptr);

    void OnEnterSection() override;
    void OnLeaveSection() override;

    // The time the clock shows; the current time unless a test sets another.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // Shows the time: the six characters of "HHmmss" choose the digit pictures.
    void showTime(const QTime &time);

    QTimer *timer() const { return m_timer; }
    // 0 and 1 the hours, 2 and 3 the minutes, 4 and 5 the seconds.
    QLabel *digit(int n) const { return m_digits[n]; }
    QLabel *separator(int n) const { return m_separators[n]; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void tmr1Timer();
    // Reads the eleven clock pictures; reports those that cannot be read, once.
    void loadPictures();
    void applyPictures();

    Clock m_clock;
    QTimer *m_timer;
    QLabel *m_picture;
    std::array<QLabel *, 6> m_digits{};
    std::array<QLabel *, 2> m_separators{};
    std::array<QPixmap, 10> m_digitImages;
    QPixmap m_separatorImage;
    QTime m_shown;
    bool m_loaded = false;
};
