#pragma once

#include "deviceinfo.h"

#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "glftip.h"

/**
 * The tile of one terminal on the device panel: its picture, number, name, a connected
 * mark and a check box, painted by hand. A click toggles the check; resting the mouse on
 * it for half a second shows the tip window.
 */
class TGlfEqInfo : public QWidget, public DeviceTile
{
    Q_OBJECT

public:
    explicit TGlfEqInfo(QWidget *parent = nullptr);
    ~TGlfEqInfo() override;

    int gEqId() const { return m_id; }
    void setGEqId(int id);
    int gEqNum() const { return m_number; }
    void setGEqNum(int number);
    QString gEqName() const { return m_name; }
    void setGEqName(const QString &name);
    QString gEqSN() const { return m_sn; }
    // A serial number of more than 3 characters picks "<first 3>.png" when it exists.
    void setGEqSN(const QString &sn);
    QString gEqImg() const { return m_folder; }
    // Loads connect.png, disconnect.png and Default.png from the folder.
    void setGEqImg(const QString &folder);
    bool gEqCon() const { return m_connected; }
    void setGEqCon(bool connected);
    bool gChecked() const { return m_checked; }
    void setGChecked(bool checked);
    QString gEqHint() const { return m_hint; }
    void setGEqHint(const QString &hint) { m_hint = hint; }
    void setGTipShow(TGlfTipFrm *tip) { m_tip = tip; }

    // Called before the tip is shown, to fill gEqHint.
    std::function<void(TGlfEqInfo *)> gHint;
    // Called after a left click toggled the check.
    std::function<void(TGlfEqInfo *)> gClick;

    // The picture file the tile shows ("" when none).
    QString devicePictureFile() const { return m_pictureFile; }
    bool isHovered() const { return m_hover; }
    void showTip();

    void setConnected(bool connected) override { setGEqCon(connected); }
    void setSerialNumber(const QString &sn) override { setGEqSN(sn); }

    static constexpr int TileWidth = 125;
    static constexpr int TileHeight = 220;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void loadDevicePicture();

    int m_id = 0;
    int m_number = 0;
    QString m_name;
    QString m_sn;
    QString m_folder;
    bool m_connected = false;
    bool m_checked = false;
    bool m_hover = false;
    QString m_hint;
    QPointer<TGlfTipFrm> m_tip;
    QPixmap m_picture;
    QString m_pictureFile;
    QPixmap m_connectPicture;
    QPixmap m_disconnectPicture;
    QTimer m_hoverTimer;
};
