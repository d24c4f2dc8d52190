#include "reportwriters.h"

#include "csvwriter.h"
#include "reportmodel.h"

#include <QDateTime>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>

#include <xlsxwriter.h>

QString G_ReportToCsv(const ReportDocument &doc)
{
    QString text;
    for (const ReportLine &line : doc.lines)
        text += G_CsvLine(line.cells);
    return text;
}

bool G_WriteReportXlsx(const ReportDocument &doc, const QString &path, QString *error)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *workbook = workbook_new(file.constData());
    if (!workbook) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(path);
        return false;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format *title = workbook_add_format(workbook);
    format_set_bold(title);
    format_set_font_size(title, 14);
    for (int c = 0; c < doc.columnCount(); ++c)
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), 6.0 * doc.columnWidths.at(c), nullptr);
    lxw_row_t row = 0;
    for (const ReportLine &line : doc.lines) {
        lxw_format *format = line.kind == ReportLine::Title ? title
            : (line.kind == ReportLine::Detail || line.kind == ReportLine::Subtitle) ? nullptr
                                                                                     : bold;
        for (int c = 0; c < line.cells.size(); ++c) {
            const QString &cell = line.cells.at(c);
            if (cell.isEmpty())
                continue;
            bool isNumber = false;
            const double value = cell.toDouble(&isNumber);
            // Figures stay numbers, so a spreadsheet can add them up.
            if (isNumber && doc.numericColumns.contains(c) && (line.kind == ReportLine::Detail || line.kind == ReportLine::Totals))
                worksheet_write_number(sheet, row, static_cast<lxw_col_t>(c), value, format);
            else
                worksheet_write_string(sheet, row, static_cast<lxw_col_t>(c), cell.toUtf8().constData(), format);
        }
        ++row;
    }
    const lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        if (error)
            *error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    return true;
}

namespace {

struct PageGeometry
{
    QRect area;
    QList<int> columnX; // left edge of each column, and the right edge last
    int lineHeight = 0;
};

PageGeometry geometryFor(const ReportDocument &doc, const QPainter &painter, const QRect &page)
{
    PageGeometry g;
    g.area = page;
    int total = 0;
    for (int w : doc.columnWidths)
        total += w;
    int x = page.left();
    g.columnX << x;
    for (int w : doc.columnWidths) {
        x += total > 0 ? page.width() * w / total : 0;
        g.columnX << x;
    }
    g.columnX.last() = page.right();
    g.lineHeight = painter.fontMetrics().height() * 13 / 10;
    return g;
}

void paintLine(QPainter &p, const ReportDocument &doc, const PageGeometry &g, const ReportLine &line, int y)
{
    QFont font = p.font();
    const bool strong = line.kind != ReportLine::Detail && line.kind != ReportLine::Subtitle;
    font.setBold(strong);
    const qreal baseSize = font.pointSizeF();
    if (line.kind == ReportLine::Title)
        font.setPointSizeF(baseSize * 1.5);
    p.setFont(font);
    if (line.kind == ReportLine::Title || line.kind == ReportLine::Subtitle) {
        const QRect whole(g.area.left(), y, g.area.width(), g.lineHeight * (line.kind == ReportLine::Title ? 2 : 1));
        p.drawText(whole, Qt::AlignHCenter | Qt::AlignVCenter, line.cells.join(QLatin1Char(' ')).trimmed());
    } else {
        const int pad = g.lineHeight / 5;
        for (int c = 0; c < line.cells.size() && c < doc.columnCount(); ++c) {
            const QRect cell(g.columnX.at(c) + pad, y, g.columnX.at(c + 1) - g.columnX.at(c) - 2 * pad, g.lineHeight);
            const bool right = doc.numericColumns.contains(c) && line.kind != ReportLine::GroupHeader && line.kind != ReportLine::BandHeads;
            p.drawText(cell, (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                       p.fontMetrics().elidedText(line.cells.at(c), Qt::ElideRight, cell.width()));
        }
        if (line.kind == ReportLine::ColumnHeads || line.kind == ReportLine::Totals)
            p.drawLine(g.area.left(), line.kind == ReportLine::Totals ? y : y + g.lineHeight, g.area.right(),
                       line.kind == ReportLine::Totals ? y : y + g.lineHeight);
    }
    font.setPointSizeF(baseSize);
    font.setBold(false);
    p.setFont(font);
}

int lineSpan(const ReportLine &line)
{
    return line.kind == ReportLine::Title ? 2 : 1;
}

} // namespace

int G_PaintReport(const ReportDocument &doc, QPagedPaintDevice &device)
{
    QPainter p(&device);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(8);
    p.setFont(font);
    const QRect page = p.viewport();
    const int margin = page.width() / 25;
    const QRect body = page.adjusted(margin, margin, -margin, -margin);
    const PageGeometry g = geometryFor(doc, p, body);
    const int footerTop = body.bottom() - g.lineHeight;
    const QString printed = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    int pages = 1;
    int y = body.top();
    auto footer = [&] {
        p.drawText(QRect(body.left(), footerTop, body.width(), g.lineHeight), Qt::AlignLeft | Qt::AlignVCenter, printed);
        p.drawText(QRect(body.left(), footerTop, body.width(), g.lineHeight), Qt::AlignRight | Qt::AlignVCenter, QString::number(pages));
    };
    auto newPage = [&] {
        footer();
        device.newPage();
        ++pages;
        y = body.top();
        if (doc.repeatHeadsOnEachPage) {
            paintLine(p, doc, g, doc.pageHeads, y);
            y += g.lineHeight;
        }
    };
    for (int i = 0; i < doc.lines.size(); ++i) {
        const ReportLine &line = doc.lines.at(i);
        const int height = g.lineHeight * lineSpan(line);
        if ((line.pageBreakBefore && y > body.top()) || y + height > footerTop)
            newPage();
        paintLine(p, doc, g, line, y);
        y += height;
    }
    footer();
    return pages;
}

bool G_WriteReportPdf(const ReportDocument &doc, const QString &path, QString *error)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(doc.columnCount() > 8 ? QPageLayout::Landscape : QPageLayout::Portrait);
    writer.setResolution(300);
    writer.setTitle(doc.lines.isEmpty() ? QString() : doc.lines.first().cells.value(0));
    G_PaintReport(doc, writer);
    if (!QFile::exists(path)) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}
