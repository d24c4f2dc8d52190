// Draws the program's own pictures into an Images/ folder: the logo, the section pictures
// (picture t for section t, t + 7 while the section is the current one), the device tile,
// the footer, the Home picture and the clock's digits.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

using Glyph = std::function<void(QPainter &, const QRectF &)>;

// Draws outlines only: a roof from the left middle to the top centre and down to the right middle,
// a body from 18% to 82% of the width below the middle, and a door 16% wide and 28% tall centred
// on the bottom edge.
void home(QPainter &p, const QRectF &r)
{
    QPainterPath roof;
    roof.moveTo(r.left(), r.center().y());
    roof.lineTo(r.center().x(), r.top());
    roof.lineTo(r.right(), r.center().y());
    p.drawPath(roof);
    p.drawRect(QRectF(r.left() + r.width() * 0.18, r.center().y(), r.width() * 0.64, r.height() * 0.5));
    p.drawRect(QRectF(r.center().x() - r.width() * 0.08, r.bottom() - r.height() * 0.28, r.width() * 0.16, r.height() * 0.28));
}

void people(QPainter &p, const QRectF &r)
{
    // Sizes scale with the width only, so the rect is taken as square. Each chord starts at 0 and
    // spans 180*16 (Qt counts sixteenths of a degree), so only its upper half is drawn, as
    // shoulders. With w = 36, the first shoulder runs from 18 to 30.6 px below r.top.
    const double w = r.width();
    p.drawEllipse(QPointF(r.left() + w * 0.35, r.top() + w * 0.28), w * 0.15, w * 0.15);
    p.drawEllipse(QPointF(r.left() + w * 0.68, r.top() + w * 0.33), w * 0.12, w * 0.12);
    p.drawChord(QRectF(r.left() + w * 0.08, r.top() + w * 0.5, w * 0.55, w * 0.7), 0, 180 * 16);
    p.drawChord(QRectF(r.left() + w * 0.48, r.top() + w * 0.52, w * 0.45, w * 0.6), 0, 180 * 16);
}

void calendar(QPainter &p, const QRectF &r)
{
    // The page starts 12% below the top, and its header line sits a quarter of the way down it.
    const QRectF page = r.adjusted(0, r.height() * 0.12, 0, 0);
    p.drawRoundedRect(page, 3, 3);
    p.drawLine(QPointF(page.left(), page.top() + page.height() * 0.25), QPointF(page.right(), page.top() + page.height() * 0.25));
    // Draws a 3 by 4 grid of dots: columns at 18, 40, 62 and 84% of the page width, rows at 45, 65
    // and 85% of its height.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            const QPointF at(page.left() + page.width() * (0.18 + col * 0.22), page.top() + page.height() * (0.45 + row * 0.2));
            p.drawPoint(at);
        }
    }
}

void star(QPainter &p, const QRectF &r)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        // Ten points alternate between the outer radius (half the width) and the inner one (0.22
        // of it). They are 36 degrees apart, starting at -90 degrees, which points straight up
        // because y grows downward.
        const double radius = (i % 2 ? 0.22 : 0.5) * r.width();
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(r.center().x() + radius * std::cos(angle), r.center().y() + radius * std::sin(angle));
        // The first point starts the path and the rest extend it; closeSubpath then joins the
        // tenth point back to the first.
        i ? path.lineTo(point) : path.moveTo(point);
    }
    path.closeSubpath();
    p.drawPath(path);
}

void list(QPainter &p, const QRectF &r)
{
    // The page is inset 10% on each side. Four text lines sit at 22, 41, 60 and 79% of the height,
    // each running from 25% to 75% of the width.
    p.drawRoundedRect(r.adjusted(r.width() * 0.1, 0, -r.width() * 0.1, 0), 3, 3);
    for (int i = 0; i < 4; ++i) {
        const double y = r.top() + r.height() * (0.22 + i * 0.19);
        p.drawLine(QPointF(r.left() + r.width() * 0.25, y), QPointF(r.right() - r.width() * 0.25, y));
    }
}

void chart(QPainter &p, const QRectF &r)
{
    p.drawLine(r.bottomLeft(), r.bottomRight());
    const double heights[] = {0.45, 0.8, 0.6, 0.95};
    for (int i = 0; i < 4; ++i) {
        // Each bar is 0.8 of a fifth of the width, with 1.1 fifths between starts, so bar i begins
        // at 10% + 22%·i and the last ends at 92%. Heights are fractions of the rect, measured up
        // from the bottom line.
        const double w = r.width() / 5;
        p.drawRect(QRectF(r.left() + w * 0.5 + i * w * 1.1, r.bottom() - r.height() * heights[i], w * 0.8, r.height() * heights[i]));
    }
}

void terminal(QPainter &p, const QRectF &r)
{
    // The body is inset 15% at the sides. The screen covers 10% to 45% of the body's height, and
    // the sensor circle sits at 75% with a radius of 18% of the body's width.
    const QRectF body = r.adjusted(r.width() * 0.15, 0, -r.width() * 0.15, 0);
    p.drawRoundedRect(body, 5, 5);
    p.drawRect(body.adjusted(body.width() * 0.15, body.height() * 0.1, -body.width() * 0.15, -body.height() * 0.55));
    p.drawEllipse(QPointF(body.center().x(), body.bottom() - body.height() * 0.25), body.width() * 0.18, body.width() * 0.18);
}

QImage sectionPicture(const Glyph &glyph, bool current)
{
    // Makes a 48 by 48 transparent picture. The glyph box starts 6 px in, so the 3 px round-capped
    // strokes stay inside the image.
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = current ? QColor(0xFF, 0xC8, 0x3D) : QColor(0xFF, 0xFF, 0xFF);
    p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // With no brush, the closed shapes (heads, chords, star, sensor) stay outlines.
    p.setBrush(Qt::NoBrush);
    glyph(p, QRectF(6, 6, 36, 36));
    return image;
}

// Small footer pictures beside the two counters.
QImage footerPicture(const Glyph &glyph)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x23, 0x47, 0x66), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A 1.5 px margin keeps the 1.5 px strokes inside the 16 px image. The brush stays at
    // QPainter's default of none, so shapes are outlines here too.
    glyph(p, QRectF(1.5, 1.5, 13, 13));
    return image;
}

// The device tile's picture of a terminal: a screen above a round sensor.
QImage terminalPicture()
{
    QImage image(78, 112, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The body gradient runs diagonally from the image's top-left corner to its bottom-right
    // corner.
    QLinearGradient body(0, 0, 78, 112);
    body.setColorAt(0, QColor(0x4a, 0x55, 0x63));
    body.setColorAt(1, QColor(0x2b, 0x33, 0x3d));
    p.setPen(QPen(QColor(0x1d, 0x23, 0x2a), 1.5));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(3, 2, 72, 108), 10, 10);
    p.setBrush(QColor(0x8f, 0xd3, 0xff));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(12, 12, 54, 36), 3, 3);
    p.setPen(QPen(QColor(0x23, 0x47, 0x66), 2));
    p.drawText(QRectF(12, 12, 54, 36), Qt::AlignCenter, QStringLiteral("08:30"));
    p.setPen(QPen(QColor(0xb8, 0xc2, 0xcc), 2));
    p.setBrush(QColor(0x11, 0x16, 0x1c));
    p.drawEllipse(QPointF(39, 78), 15, 15);
    // Fingerprint ridges: nested arches open at the bottom.
    p.setPen(QPen(QColor(0x3d, 0xa5, 0xff), 1.2, Qt::SolidLine, Qt::RoundCap));
    // Draws five arches, r = 3, 5, 7, 9, 11, each the upper half of an ellipse 2r wide and 2.6r
    // tall, with its top r above y 80. For example, r = 11 spans x 28 to 50 with its top at y 69,
    // inside the sensor circle whose top is at y 63.
    for (int r = 3; r <= 11; r += 2)
        p.drawArc(QRectF(39 - r, 80 - r, 2 * r, 2.6 * r), 0, 180 * 16);
    return image;
}

// The connected and disconnected marks of a tile.
QImage linkMark(bool connected)
{
    QImage image(14, 14, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(connected ? QColor(0x2e, 0xa0, 0x43) : QColor(0xb0, 0xb0, 0xb0));
    p.drawEllipse(QRectF(0.5, 0.5, 13, 13));
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (connected) {
        p.drawLine(QPointF(3.8, 7.3), QPointF(6, 9.5));
        p.drawLine(QPointF(6, 9.5), QPointF(10.2, 4.5));
    } else {
        p.drawLine(QPointF(4.5, 4.5), QPointF(9.5, 9.5));
        p.drawLine(QPointF(9.5, 4.5), QPointF(4.5, 9.5));
    }
    return image;
}

QImage logo()
{
    QImage image(180, 56, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // A dark badge, so the logo reads on the dark section bar and on light dialogs alike.
    p.setBrush(QColor(0x23, 0x47, 0x66));
    p.drawRoundedRect(QRectF(0.5, 2.5, 179, 51), 10, 10);
    p.setBrush(QColor(0xFF, 0xC8, 0x3D));
    // The yellow disc is centred at (28, 28), where both hands start: one goes 13 px straight up,
    // the other to (37, 33).
    p.drawEllipse(QRectF(8, 8, 40, 40));
    p.setPen(QPen(QColor(0x23, 0x47, 0x66), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(28, 28), QPointF(28, 15));
    p.drawLine(QPointF(28, 28), QPointF(37, 33));
    QFont font = p.font();
    font.setPixelSize(17);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    // The text box starts at x 56, just right of the disc, which ends at x 48.
    p.drawText(QRectF(56, 0, 120, 56), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Punchbook"));
    return image;
}

// One digit of the Home clock in seven segments, lit segments bright on a dark face.
QImage clockDigit(int digit)
{
    // Segments a (top), b, c (right, top to bottom), d (bottom), e, f (left, bottom to top), g (middle).
    static const char *const lit[] = {"abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg"};
    QImage image(52, 82, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1d, 0x2b, 0x38));
    p.drawRoundedRect(QRectF(0.5, 0.5, 51, 81), 6, 6);
    // Sets the segment frame: vertical segments are centred on x 10 and 42, horizontal ones on y
    // 9, 41 and 73, all 6 px thick.
    const double left = 10, right = 42, top = 9, middle = 41, bottom = 73, thick = 6;
    // Each bar is shortened by 3 px at both ends so horizontal and vertical bars do not overlap at
    // the corners; segment a, for example, covers x 13 to 39 and y 6 to 12.
    const QRectF segments[7] = {
        {left + 3, top - thick / 2, right - left - 6, thick},       // a
        {right - thick / 2, top + 3, thick, middle - top - 6},      // b
        {right - thick / 2, middle + 3, thick, bottom - middle - 6}, // c
        {left + 3, bottom - thick / 2, right - left - 6, thick},    // d
        {left - thick / 2, middle + 3, thick, bottom - middle - 6},  // e
        {left - thick / 2, top + 3, thick, middle - top - 6},       // f
        {left + 3, middle - thick / 2, right - left - 6, thick},    // g
    };
    // digit indexes the ten-entry table, so it must be 0 to 9.
    const QString on = QString::fromLatin1(lit[digit]);
    for (int s = 0; s < 7; ++s) {
        // Segment s stands for the letter 'a' + s, so s = 6 tests for 'g'; digit 1 lights only b
        // and c.
        const bool isLit = on.contains(QLatin1Char(static_cast<char>('a' + s)));
        // Unlit segments are still drawn, in a dim colour, so every digit shows the full
        // figure-eight behind its lit segments.
        p.setBrush(isLit ? QColor(0xFF, 0xC8, 0x3D) : QColor(0x2c, 0x3e, 0x4f));
        p.drawRoundedRect(segments[s], thick / 2, thick / 2);
    }
    return image;
}

// The clock's separator: two dots.
QImage clockSeparator()
{
    // Matches a digit's 82 px height so it lines up with them, with its dots at y 28 and 56.
    QImage image(26, 82, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xC8, 0x3D));
    p.drawEllipse(QPointF(13, 28), 4.5, 4.5);
    p.drawEllipse(QPointF(13, 56), 4.5, 4.5);
    return image;
}

// The large picture of the Home section: a banner with a clock face and the program's name.
QImage homePicture()
{
    QImage image(860, 300, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor(0x2f, 0x5d, 0x86));
    sky.setColorAt(1, QColor(0x23, 0x47, 0x66));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRoundedRect(QRectF(0.5, 0.5, 859, 299), 18, 18);
    const QPointF centre(170, 150);
    p.setBrush(QColor(0xFF, 0xC8, 0x3D));
    // The ring is the 13 px band left between the yellow disc of radius 105 and the face of radius
    // 92 drawn over it.
    p.drawEllipse(centre, 105, 105);
    p.setBrush(QColor(0xfd, 0xf6, 0xe3));
    p.drawEllipse(centre, 92, 92);
    p.setPen(QPen(QColor(0x23, 0x47, 0x66), 4, Qt::SolidLine, Qt::RoundCap));
    for (int hour = 0; hour < 12; ++hour) {
        // Hour h sits at h·30 degrees. The direction (sin, -cos) makes hour 0 point up and hour 3
        // point right, since y grows downward. Each tick runs from radius 76 to 86.
        const double angle = hour * M_PI / 6;
        const QPointF direction(std::sin(angle), -std::cos(angle));
        p.drawLine(centre + direction * 76, centre + direction * 86);
    }
    p.setPen(QPen(QColor(0x23, 0x47, 0x66), 8, Qt::SolidLine, Qt::RoundCap));
    // Draws two hands from the centre: one 58 px straight up, the other to 44 px right and 26 px
    // down.
    p.drawLine(centre, centre + QPointF(0, -58));
    p.drawLine(centre, centre + QPointF(44, 26));
    QFont font = p.font();
    font.setPixelSize(54);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(320, 70, 520, 90), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Punchbook"));
    font.setPixelSize(24);
    font.setBold(false);
    p.setFont(font);
    p.setPen(QColor(0xd6, 0xe4, 0xf0));
    p.drawText(QRectF(322, 160, 520, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Time attendance"));
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        fprintf(stderr, "usage: picturegen IMAGES_FOLDER\n");
        return 2;
    }
    const QDir images(QString::fromLocal8Bit(argv[1]));
    // Creates the four subfolders the pictures are saved into; mkpath also succeeds when a folder
    // already exists.
    images.mkpath(QStringLiteral("Sections"));
    images.mkpath(QStringLiteral("Footer"));
    images.mkpath(QStringLiteral("Devices"));
    images.mkpath(QStringLiteral("Clock"));
    bool ok = logo().save(images.filePath(QStringLiteral("logo.png")));
    const Glyph glyphs[] = {home, people, calendar, star, list, chart, terminal};
    for (int tag = 0; tag < 7; ++tag) {
        // Calling save before && ok means every picture is still attempted after a failure; ok
        // only records that one failed. Section t goes to t.png and its current form to (t +
        // 7).png, e.g. the calendar, tag 2, goes to 2.png and 9.png.
        ok = sectionPicture(glyphs[tag], false).save(images.filePath(QStringLiteral("Sections/%1.png").arg(tag))) && ok;
        ok = sectionPicture(glyphs[tag], true).save(images.filePath(QStringLiteral("Sections/%1.png").arg(tag + 7))) && ok;
    }
    ok = terminalPicture().save(images.filePath(QStringLiteral("Devices/Default.png"))) && ok;
    ok = linkMark(true).save(images.filePath(QStringLiteral("Devices/connect.png"))) && ok;
    ok = linkMark(false).save(images.filePath(QStringLiteral("Devices/disconnect.png"))) && ok;
    ok = footerPicture(people).save(images.filePath(QStringLiteral("Footer/employees.png"))) && ok;
    ok = footerPicture(list).save(images.filePath(QStringLiteral("Footer/records.png"))) && ok;
    ok = homePicture().save(images.filePath(QStringLiteral("home.png"))) && ok;
    for (int digit = 0; digit < 10; ++digit)
        ok = clockDigit(digit).save(images.filePath(QStringLiteral("Clock/%1.png").arg(digit))) && ok;
    // The separator is saved as 00.png, beside the digits 0.png to 9.png.
    ok = clockSeparator().save(images.filePath(QStringLiteral("Clock/00.png"))) && ok;
    // Exit code 1 means at least one picture failed to save; 2 means the folder argument was
    // missing.
    return ok ? 0 : 1;
}
