#pragma once

#include "reportmodel.h"

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QPageLayout>
#include <QRawFont>

class QPainter;

/**
 * Paints report lines into the line slots of a page, on any device (PDF, printer, preview
 * image). A text that fits its cell is never cut; a left-aligned text may run on over
 * empty cells beside it before it is shortened with an ellipsis. Each distinct text is
 * shaped once, and all cells of a line go out as one glyph run per font, since the cost
 * of a PDF grows with the number of text items drawn.
 */
class ReportPainter
{
public:
    // The page every report is laid out on: A4, landscape beyond eight columns.
    static QPageLayout pageLayoutFor(const ReportFrame &frame);
    // The line slots of a page of that layout, the same at every resolution.
    static int slotsPerPage(const QPageLayout &layout);

    // `painter` is active on a device whose drawable area is the layout's paint rectangle.
    ReportPainter(const ReportFrame &frame, const QPageLayout &layout, QPainter &painter);

    void paintLine(const ReportLine &line, int slot);
    // The print date and time at the left, the page number (from 1) at the right.
    void paintFooter(int pageNumber, const QString &printed);

private:
    enum FontRole { Regular, Bold, Heading, FontRoles };
    struct Shaped
    {
        QList<QGlyphRun> runs;
        qreal width = 0;
    };
    struct Batch
    {
        QRawFont font;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };

    const Shaped &shaped(FontRole role, const QString &text);
    // The text as drawn in `width`: whole when it fits, else shortened with an ellipsis.
    const Shaped &fitted(FontRole role, const QString &text, qreal width);
    void queue(const Shaped &text, qreal x, qreal y);
    void flush();

    ReportFrame m_frame;
    QPainter &m_painter;
    QRectF m_body;          // device pixels inside the margins
    qreal m_lineHeight = 0;
    qreal m_pad = 0;
    QList<qreal> m_columnX; // left edge of each column, and the right edge last
    QFont m_fonts[FontRoles];
    qreal m_fontHeight[FontRoles] = {};
    QHash<QString, Shaped> m_shaped[FontRoles];
    QHash<QString, QString> m_elided[FontRoles];
    QList<Batch> m_batches;
};
