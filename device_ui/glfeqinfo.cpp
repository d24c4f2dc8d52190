/*
 * Paints and handles one terminal tile. Setters store a value and repaint. setGEqImg and setGEqSN
 * choose pictures through loadDevicePicture, which reloads only when the chosen file changes.
 * Mouse moves mark the tile hovered and restart a timer whose timeout runs showTip, and leaving
 * stops the timer and hides the tip. A left release toggles the check. The destructor clears every
 * device record's pointer to this tile.
 */
#include "glfeqinfo.h"

#include "globallists.h"
#include "glftip.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace {

const QColor normalFill(255, 255, 255);
const QColor normalBorder(172, 172, 172);
const QColor hoverFill(232, 239, 247);
const QColor hoverBorder(164, 206, 249);
const QColor checkMark(158, 186, 225);
// Margin is the inset of the tile frame from the widget edges, and HoverMs is how long the mouse
// must rest before the tip appears.
constexpr int Margin = 10;
constexpr int HoverMs = 500;

} // namespace

TGlfEqInfo::TGlfEqInfo(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(TileWidth, TileHeight);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    m_hoverTimer.setSingleShot(true);
    m_hoverTimer.setInterval(HoverMs);
    connect(&m_hoverTimer, &QTimer::timeout, this, &TGlfEqInfo::showTip);
}

TGlfEqInfo::~TGlfEqInfo()
{
    // A record must not point at a tile that is gone.
    for (const auto &device : G_DeviceList) {
        if (device->tile == this)
            device->tile = nullptr;
    }
    if (m_tip)
        m_tip->hide();
}

void TGlfEqInfo::setGEqId(int id)
{
    m_id = id;
    update();
}

void TGlfEqInfo::setGEqNum(int number)
{
    m_number = number;
    update();
}

void TGlfEqInfo::setGEqName(const QString &name)
{
    m_name = name;
    update();
}

void TGlfEqInfo::setGEqCon(bool connected)
{
    m_connected = connected;
    update();
}

void TGlfEqInfo::setGChecked(bool checked)
{
    m_checked = checked;
    update();
}

void TGlfEqInfo::setGEqImg(const QString &folder)
{
    m_folder = folder;
    const QString connect = folder + QStringLiteral("connect.png");
    const QString disconnect = folder + QStringLiteral("disconnect.png");
    // The state pictures are replaced only when both files exist. Otherwise the previous pair
    // stays, possibly empty, and no state mark is drawn for an empty one.
    if (QFileInfo::exists(connect) && QFileInfo::exists(disconnect)) {
        m_connectPicture.load(connect);
        m_disconnectPicture.load(disconnect);
    }
    loadDevicePicture();
}

void TGlfEqInfo::setGEqSN(const QString &sn)
{
    if (sn == m_sn)
        return;
    m_sn = sn;
    loadDevicePicture();
    update();
}

void TGlfEqInfo::loadDevicePicture()
{
    QString file;
    // The folder is joined without a separator. With folder "img/" and SN "ABC123", img/ABC.png is
    // tried, then img/Default.png. A serial of 3 or fewer characters goes straight to Default.png,
    // and with neither file the picture is cleared.
    if (m_sn.size() > 3 && QFileInfo::exists(m_folder + m_sn.left(3) + QStringLiteral(".png")))
        file = m_folder + m_sn.left(3) + QStringLiteral(".png");
    else if (QFileInfo::exists(m_folder + QStringLiteral("Default.png")))
        file = m_folder + QStringLiteral("Default.png");
    if (file == m_pictureFile)
        return;
    m_pictureFile = file;
    m_picture = file.isEmpty() ? QPixmap() : QPixmap(file);
}

void TGlfEqInfo::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_picture.isNull())
        return;
    const int w = width();
    const int h = height();
    const QColor fill = m_hover ? hoverFill : normalFill;
    const QColor border = m_hover ? hoverBorder : normalBorder;
    QPainter p(this);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRect(QRect(QPoint(Margin, Margin), QPoint(w - Margin, h - Margin)));
    p.drawRect(QRect(QPoint(w - 32, 12), QPoint(w - 12, 32)));

    QFont font = p.font();
    font.setPointSize(9);
    font.setBold(true);
    p.setFont(font);
    p.setPen(border);
    const QFontMetrics metrics(font);
    p.drawText(QPoint(15, 15 + metrics.ascent()), QStringLiteral("ID:") + QString::number(m_number));
    // The name stops short of the connected mark in the corner.
    const int markWidth = qMax(m_connectPicture.width(), m_disconnectPicture.width());
    // With w = 125 and a 16-pixel mark, 125 - 20 - 15 - 16 - 4 = 70 pixels remain for the name,
    // which starts at x = 20.
    const int nameWidth = w - 20 - 15 - markWidth - 4;
    p.drawText(QRect(20, h - 29, nameWidth, metrics.height()), Qt::AlignLeft | Qt::AlignTop,
               metrics.elidedText(m_name, Qt::ElideRight, nameWidth));

    if (m_checked) {
        // The check mark points are relative to the corner box. With w = 125, the point (9, 10)
        // lands at (97, 21).
        static const QPoint points[] = {{9, 10}, {13, 14}, {22, 5}, {23, 7}, {13, 17}, {8, 12}};
        QPolygon mark;
        for (const QPoint &point : points)
            mark << QPoint(w - 37 + point.x(), 11 + point.y());
        p.setPen(checkMark);
        p.setBrush(checkMark);
        p.drawPolygon(mark);
    }
    p.drawPixmap((w - m_picture.width()) / 2, (h - m_picture.height()) / 2, m_picture);
    const QPixmap &state = m_connected ? m_connectPicture : m_disconnectPicture;
    if (!state.isNull())
        p.drawPixmap(w - 15 - state.width(), h - 12 - state.height(), state);
}

void TGlfEqInfo::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_hover) {
        m_hover = true;
        update();
    }
    m_hoverTimer.start();
    QWidget::mouseMoveEvent(event);
}

void TGlfEqInfo::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // The check flips before gClick runs, so the callback sees the new state.
        setGChecked(!m_checked);
        if (gClick)
            gClick(this);
    }
    QWidget::mouseReleaseEvent(event);
}

void TGlfEqInfo::leaveEvent(QEvent *event)
{
    m_hoverTimer.stop();
    if (m_tip)
        m_tip->hide();
    if (m_hover) {
        m_hover = false;
        update();
    }
    QWidget::leaveEvent(event);
}

void TGlfEqInfo::showTip()
{
    if (!m_tip)
        return;
    // gHint runs first so it can set m_hint through setGEqHint before the text is copied into the
    // tip.
    if (gHint)
        gHint(this);
    m_tip->setHintText(m_hint);
    QWidget *host = m_tip->parentWidget();
    const QPoint cursor = QCursor::pos() + QPoint(10, 10);
    // A tip with a parent is a child widget, so the cursor point is mapped into the parent's
    // coordinates. A parentless tip is placed at screen coordinates.
    m_tip->move(host ? host->mapFromGlobal(cursor) : cursor);
    m_tip->show();
    m_tip->raise();
}
