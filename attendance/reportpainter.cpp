/*
 * Draws report lines and page footers onto a QPainter in device pixels derived from a point-based
 * page layout. The constructor scales points to the device, divides the body between the margins
 * into columns by their relative widths and prepares three fonts. paintLine() and paintFooter()
 * shape each text through a per-font cache, shorten it with an ellipsis when it does not fit,
 * queue its glyphs into one batch per raw font, and flush each batch as one glyph run.
 * slotsPerPage() uses the same margins and line height in points, so the paginator's slots match
 * the painted rows at any resolution.
 */
#include "reportpainter.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

constexpr qreal BasePoints = 8;
constexpr qreal HeadingPoints = 12;
// A slot is 12.8 points high.
constexpr qreal LineHeightPoints = BasePoints * 1.6;
// Caches are emptied when they grow past this many texts (names are the only unbounded kind).
constexpr int CacheLimit = 20000;

qreal marginOf(qreal width)
{
    // The margin on every side is a twenty-fifth of the page width: about 23.8 points on A4
    // portrait, which is 595.3 points wide.
    return width / 25;
}

} // namespace

QPageLayout ReportPainter::pageLayoutFor(const ReportFrame &frame)
{
    // The layout itself has zero margins; the painter keeps its own margins inside the paint
    // rectangle.
    return QPageLayout(QPageSize(QPageSize::A4), frame.columnCount() > 8 ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

int ReportPainter::slotsPerPage(const QPageLayout &layout)
{
    const QRectF paint = layout.paintRect(QPageLayout::Point);
    // Example, A4 portrait: 841.9 - 2 * 23.8 = 794.3 points of body; 794.3 / 12.8 = 62.05 rounds
    // down to 62, and one slot is left for the footer, giving 61.
    const qreal body = paint.height() - 2 * marginOf(paint.width());
    // The last slot holds the page footer.
    return static_cast<int>(std::floor(body / LineHeightPoints)) - 1;
}

ReportPainter::ReportPainter(const ReportFrame &frame, const QPageLayout &layout, QPainter &painter)
    : m_frame(frame)
    , m_painter(painter)
{
    const QRectF paintPoints = layout.paintRect(QPageLayout::Point);
    // Scale is device pixels per point, taken from the widths; a 2480-pixel-wide A4 image gives
    // about 4.17.
    const qreal scale = painter.device()->width() / paintPoints.width();
    const qreal margin = marginOf(paintPoints.width()) * scale;
    m_body = QRectF(margin, margin, painter.device()->width() - 2 * margin, paintPoints.height() * scale - 2 * margin);
    m_lineHeight = LineHeightPoints * scale;
    m_pad = m_lineHeight / 5;
    int total = 0;
    for (int w : m_frame.columnWidths)
        total += w;
    qreal x = m_body.left();
    m_columnX << x;
    for (int w : m_frame.columnWidths) {
        // Columns share the body by their widths: widths 1 and 3 on a 400-pixel body put the edges
        // at 100 and 400 from the left. If every width is zero, every column collapses onto the
        // left edge.
        x += total > 0 ? m_body.width() * w / total : 0;
        m_columnX << x;
    }
    // The last edge is pinned to the body's right so that fractional shares leave no gap.
    m_columnX.last() = m_body.right();

    QFont regular(QStringLiteral("DejaVu Sans"));
    regular.setPointSizeF(BasePoints);
    QFont bold = regular;
    bold.setBold(true);
    QFont heading = bold;
    heading.setPointSizeF(HeadingPoints);
    m_fonts[Regular] = regular;
    m_fonts[Bold] = bold;
    m_fonts[Heading] = heading;
    for (int role = 0; role < FontRoles; ++role)
        m_fontHeight[role] = QFontMetricsF(m_fonts[role], painter.device()).height();
}

const ReportPainter::Shaped &ReportPainter::shaped(FontRole role, const QString &text)
{
    QHash<QString, Shaped> &cache = m_shaped[role];
    auto known = cache.constFind(text);
    if (known != cache.constEnd())
        return *known;
    // A full cache is emptied as a whole. A returned reference stays valid only until a later
    // lookup may clear or grow the cache, so callers use each result at once.
    if (cache.size() >= CacheLimit)
        cache.clear();
    QString oneLine = text;
    // Line breaks become spaces so that the text shapes as a single line.
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    QTextLayout layout(oneLine, m_fonts[role], m_painter.device());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    Shaped result;
    // When no valid line is made, the result has no runs and a width of zero.
    if (line.isValid()) {
        result.runs = layout.glyphRuns();
        result.width = line.naturalTextWidth();
    }
    return *cache.insert(text, result);
}

const ReportPainter::Shaped &ReportPainter::fitted(FontRole role, const QString &text, qreal width)
{
    const Shaped &whole = shaped(role, text);
    if (whole.width <= width)
        return whole;
    QHash<QString, QString> &cache = m_elided[role];
    // The key joins the text, a separator character and the width in whole pixels, so widths that
    // differ only by a fraction share one shortened text.
    const QString key = text + QChar(0x1F) + QString::number(static_cast<int>(width));
    auto known = cache.constFind(key);
    if (known == cache.constEnd()) {
        if (cache.size() >= CacheLimit)
            cache.clear();
        known = cache.insert(key, QFontMetricsF(m_fonts[role], m_painter.device()).elidedText(text, Qt::ElideRight, width));
    }
    // The shortened text is shaped through the same cache, so repeated shortenings reuse its
    // glyphs.
    return shaped(role, *known);
}

void ReportPainter::queue(const Shaped &text, qreal x, qreal y)
{
    for (const QGlyphRun &run : text.runs) {
        const QRawFont font = run.rawFont();
        Batch *batch = nullptr;
        // Batches are matched by raw font, so a text whose runs use another font opens one more
        // batch.
        for (Batch &b : m_batches) {
            if (b.font == font)
                batch = &b;
        }
        if (!batch) {
            m_batches.append({font, {}, {}});
            batch = &m_batches.last();
        }
        // Run positions are relative to the text; adding x and y puts them on the page, which is
        // why flush() draws at the origin.
        batch->glyphs += run.glyphIndexes();
        for (const QPointF &p : run.positions())
            batch->positions.append(QPointF(p.x() + x, p.y() + y));
    }
}

void ReportPainter::flush()
{
    for (Batch &batch : m_batches) {
        if (batch.glyphs.isEmpty())
            continue;
        QGlyphRun run;
        run.setRawFont(batch.font);
        run.setGlyphIndexes(batch.glyphs);
        run.setPositions(batch.positions);
        m_painter.drawGlyphRun(QPointF(0, 0), run);
        // Batches are emptied but kept, so the next line reuses their fonts without searching
        // again.
        batch.glyphs.clear();
        batch.positions.clear();
    }
}

void ReportPainter::paintLine(const ReportLine &line, int slot)
{
    const qreal y = m_body.top() + slot * m_lineHeight;
    if (line.kind == ReportLine::Title || line.kind == ReportLine::Subtitle) {
        const FontRole role = line.kind == ReportLine::Title ? Heading : Regular;
        // A title fills two slots and is centred both across the body and within its height.
        const qreal height = m_lineHeight * (line.kind == ReportLine::Title ? 2 : 1);
        QStringList words = line.texts();
        const QString text = words.join(QLatin1Char(' ')).trimmed();
        const Shaped &drawn = fitted(role, text, m_body.width());
        queue(drawn, m_body.left() + (m_body.width() - drawn.width) / 2, y + (height - m_fontHeight[role]) / 2);
        flush();
        return;
    }
    const FontRole role = line.kind == ReportLine::Detail ? Regular : Bold;
    const qreal top = y + (m_lineHeight - m_fontHeight[role]) / 2;
    const int columns = std::min(static_cast<int>(line.cells.size()), m_frame.columnCount());
    const bool flows = line.flows();
    qreal end = m_body.left() - m_pad; // where the last text drawn ends, on a flowing line
    for (int c = 0; c < columns; ++c) {
        const ReportCell &cell = line.cells.at(c);
        if (cell.isEmpty())
            continue;
        const QString text = cell.toText();
        if (flows) {
            // A flowing text starts at its own column or two pads after the previous text,
            // whichever lies further right. Example: column edge 100, previous text ending at 150,
            // pad 5: max(105, 160) gives 160.
            const qreal left = std::max(m_columnX.at(c) + m_pad, end + 2 * m_pad);
            const Shaped &drawn = fitted(role, text, std::max<qreal>(0, m_body.right() - m_pad - left));
            queue(drawn, left, top);
            end = left + drawn.width;
            continue;
        }
        const bool right = m_frame.isNumeric(c);
        int last = c;
        if (!right) {
            // A left-aligned text widens over the empty cells after it: with columns 3 and 4
            // empty, a text in column 2 may reach the left edge of column 5. Numeric texts stay
            // within their own cell.
            while (last + 1 < columns && line.cells.at(last + 1).isEmpty())
                ++last;
        }
        const qreal left = m_columnX.at(c) + m_pad;
        const qreal width = m_columnX.at(last + 1) - m_columnX.at(c) - 2 * m_pad;
        const Shaped &drawn = fitted(role, text, width);
        // Numeric texts end one pad inside the cell's right edge.
        queue(drawn, right ? left + width - drawn.width : left, top);
    }
    flush();
    if (line.kind == ReportLine::ColumnHeads || line.kind == ReportLine::Totals) {
        // Column heads get a rule below their slot, and totals get a rule above theirs.
        const qreal ruleY = line.kind == ReportLine::Totals ? y : y + m_lineHeight;
        m_painter.drawLine(QPointF(m_body.left(), ruleY), QPointF(m_body.right(), ruleY));
    }
}

void ReportPainter::paintFooter(int pageNumber, const QString &printed)
{
    // The footer sits in the body's last line height, the slot that slotsPerPage() leaves free.
    const qreal top = m_body.bottom() - m_lineHeight + (m_lineHeight - m_fontHeight[Regular]) / 2;
    // The print date may use at most half the width, and the page number ends at the right edge.
    const Shaped &date = fitted(Regular, printed, m_body.width() / 2);
    queue(date, m_body.left(), top);
    const Shaped &number = shaped(Regular, QString::number(pageNumber));
    queue(number, m_body.right() - number.width, top);
    flush();
}
