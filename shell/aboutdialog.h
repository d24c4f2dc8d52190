#pragma once

#include <QDialog>

class QLabel;

/**
 * The installed version and the web addresses of UpdateClient.ini. An address opens with
 * the desktop's handler when clicked; one that is not configured is not shown.
 */
class TfrmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget *parent = nullptr);

    QLabel *versionLabel() const { return m_version; }
    // 0 website, 1 support, 2 FAQ.
    QLabel *addressLabel(int n) const { return m_addresses[n]; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_logo;
    QLabel *m_version;
    QLabel *m_captions[3];
    QLabel *m_addresses[3];
    QLabel *m_notice;
};
