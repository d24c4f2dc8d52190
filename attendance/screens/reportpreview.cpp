/*
 * Shows a held ReportDocument as pages, with ReportPages splitting it into pages and
 * ReportPageView drawing them stacked in a scroll area. The view paints a page into an image
 * through ReportPainter only when it is visible and keeps a limited number of these images,
 * dropping them all when the scale changes. The dialog's page buttons, page spin box and zoom box
 * drive the view's showPage and setZoom, and the view reports scrolling back through
 * currentPageChanged so the spin box follows. Find, print and saving as PDF work on the held
 * document rather than on the painted images.
 */
#include "reportpreview.h"

#include "filedialogs.h"
#include "formtranslator.h"
#include "messagebox.h"
#include "reportmessages.h"
#include "reportpainter.h"
#include "reportwriters.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int Gap = 12;           // pixels around pages
constexpr int KeptImages = 8;     // painted pages kept for scrolling back

template<typename T>
T *named(T *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

ReportPageView::ReportPageView(const ReportPages &pages, QString printed, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_pages(pages)
    , m_printed(std::move(printed))
{
    setObjectName(QStringLiteral("sbPages"));
    // paintEvent fills the whole viewport itself, so the automatic fill would only be painted
    // over.
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);
}

void ReportPageView::setZoom(qreal pixelsPerPoint)
{
    // The page in view is read before the zoom changes, since currentPage depends on the old
    // scale; after the scroll ranges are resized, the same page is brought back to the top.
    const int page = currentPage();
    m_zoom = pixelsPerPoint;
    updateScrollBars();
    showPage(page);
    viewport()->update();
}

qreal ReportPageView::scale() const
{
    // A zoom of 0 fits the page width plus a Gap on each side into the view; e.g. an 800-pixel
    // viewport and a 500-point printable width give (800 - 24) / 500 = 1.552 pixels per point. The
    // floor of 0.1 keeps a very narrow view from giving a zero or negative scale.
    if (m_zoom > 0)
        return m_zoom;
    const qreal width = m_pages.layout().paintRect(QPageLayout::Point).width();
    return std::max<qreal>(0.1, (viewport()->width() - 2 * Gap) / width);
}

QSizeF ReportPageView::pageSize() const
{
    return m_pages.layout().paintRect(QPageLayout::Point).size() * scale();
}

qreal ReportPageView::pageTop(int page) const
{
    // Pages stack with a Gap above the first page and between pages; at a page height of 1000
    // pixels, page 2 starts at 12 + 2 * 1012 = 2036.
    return Gap + page * (pageSize().height() + Gap);
}

int ReportPageView::currentPage() const
{
    const qreal step = pageSize().height() + Gap;
    // The current page is the one under a point a third of the way down the view, so a page counts
    // as current once it fills most of the upper part; e.g. with a 600-pixel view and a step of
    // 1012, scroll value 850 gives (850 + 200) / 1012 = page 1.
    const int page = static_cast<int>((verticalScrollBar()->value() + viewport()->height() / 3) / step);
    // With no pages the result is 0.
    return std::clamp(page, 0, std::max(0, m_pages.count() - 1));
}

void ReportPageView::showPage(int page)
{
    // The page's top gap is aligned with the top of the view; the scroll bar keeps the value
    // within its range, so the last pages may stop short of the top.
    verticalScrollBar()->setValue(static_cast<int>(pageTop(std::clamp(page, 0, m_pages.count() - 1)) - Gap));
}

void ReportPageView::updateScrollBars()
{
    const QSizeF page = pageSize();
    const qreal height = Gap + m_pages.count() * (page.height() + Gap);
    // The range ends where the bottom of the last page meets the bottom of the view, and is never
    // negative, so a view taller than all pages does not scroll.
    verticalScrollBar()->setRange(0, std::max(0, static_cast<int>(height) - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    // The horizontal range covers the page width plus a Gap on each side.
    horizontalScrollBar()->setRange(0, std::max(0, static_cast<int>(page.width()) + 2 * Gap - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void ReportPageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void ReportPageView::scrollContentsBy(int, int)
{
    // The viewport paints pages from the scroll bar values itself, so nothing is scrolled and a
    // repaint is all that is needed; the signal fires only when the current page actually changes.
    viewport()->update();
    const int page = currentPage();
    if (page != m_lastPage) {
        m_lastPage = page;
        emit currentPageChanged(page);
    }
}

QImage ReportPageView::pageImage(int page)
{
    // The cache is keyed on scale times the screen's pixel ratio, so a new zoom, a new view width
    // in fit mode, or a move to a screen of another density drops every cached image.
    const qreal pixels = scale() * devicePixelRatioF();
    if (pixels != m_imageScale) {
        m_images.clear();
        m_imageOrder.clear();
        m_imageScale = pixels;
    }
    const auto known = m_images.constFind(page);
    if (known != m_images.constEnd())
        return *known;
    const QSizeF size = m_pages.layout().paintRect(QPageLayout::Point).size() * pixels;
    QImage image(size.toSize(), QImage::Format_RGB32);
    // Point sizes of the report's fonts follow the image's resolution.
    const int dotsPerMeter = qRound(72 * pixels / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        ReportPainter reportPainter(m_pages.document().frame, m_pages.layout(), painter);
        m_pages.paint(page, reportPainter, m_printed);
    }
    // The ratio is set after painting so that drawImage shows the image at its logical size on a
    // high-density screen.
    image.setDevicePixelRatio(devicePixelRatioF());
    ++m_painted;
    m_images.insert(page, image);
    m_imageOrder.append(page);
    // Pages are evicted in the order they were painted, not the order they were last shown, so a
    // page taken from the cache keeps its place in the queue.
    if (m_imageOrder.size() > KeptImages)
        m_images.remove(m_imageOrder.takeFirst());
    return image;
}

void ReportPageView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    if (m_pages.count() == 0)
        return;
    const QSizeF page = pageSize();
    const qreal top = verticalScrollBar()->value();
    // A page narrower than the view with its gaps is centred and the horizontal scroll bar is
    // ignored; a wider page starts a Gap from the left, shifted by the scroll value.
    const qreal left = page.width() + 2 * Gap < viewport()->width() ? (viewport()->width() - page.width()) / 2
                                                                     : Gap - horizontalScrollBar()->value();
    // The loop starts at the first page that can reach the top of the view and stops at the first
    // page starting below its bottom, so only visible pages are painted.
    const int first = std::max(0, static_cast<int>((top - Gap) / (page.height() + Gap)));
    for (int p = first; p < m_pages.count(); ++p) {
        const qreal y = pageTop(p) - top;
        if (y > viewport()->height())
            break;
        painter.drawImage(QPointF(left, y), pageImage(p));
    }
}

// m_pages is built from m_doc in the initializer list, which works because m_doc is declared, and
// so constructed, before m_pages.
TfrmReportPreview::TfrmReportPreview(ReportDocument doc, QWidget *parent)
    : QDialog(parent)
    , m_doc(std::move(doc))
    , m_printedAt(QDateTime::currentDateTime())
    , m_pages(std::make_unique<ReportPages>(m_doc, ReportPainter::pageLayoutFor(m_doc.frame)))
{
    setObjectName(QStringLiteral("frmReportPreview"));
    setWindowTitle(QStringLiteral("Preview"));
    m_view = new ReportPageView(*m_pages, G_PrintedText(m_printedAt), this);
    auto *first = named(new QPushButton(QStringLiteral("First"), this), QStringLiteral("btnFirst"));
    auto *previous = named(new QPushButton(QStringLiteral("Previous"), this), QStringLiteral("btnPrevious"));
    m_page = named(new QSpinBox(this), QStringLiteral("edtPage"));
    // The minimum of 1 keeps the spin box range valid for a report with no pages.
    m_page->setRange(1, std::max(1, m_pages->count()));
    m_pageCount = new QLabel(this); // a figure, not a text of the language file
    m_pageCount->setText(QStringLiteral("/ %1").arg(m_pages->count()));
    auto *next = named(new QPushButton(QStringLiteral("Next"), this), QStringLiteral("btnNext"));
    auto *last = named(new QPushButton(QStringLiteral("Last"), this), QStringLiteral("btnLast"));
    m_zoom = named(new QComboBox(this), QStringLiteral("cbbZoom"));
    // The entry's data 0 selects fit-to-width; the other entries carry a percentage.
    m_zoom->addItem(QStringLiteral("↔"), 0);
    for (int percent : {50, 75, 100, 150, 200})
        m_zoom->addItem(QStringLiteral("%1%").arg(percent), percent);
    m_findText = named(new QLineEdit(this), QStringLiteral("edtFind"));
    auto *findButton = named(new QPushButton(QStringLiteral("Find"), this), QStringLiteral("btnFind"));
    auto *printButton = named(new QPushButton(QStringLiteral("Print"), this), QStringLiteral("btnPrint"));
    auto *saveButton = named(new QPushButton(QStringLiteral("Save PDF"), this), QStringLiteral("btnSavePdf"));
    auto *closeButton = named(new QPushButton(QStringLiteral("Close"), this), QStringLiteral("btnClose"));

    auto *tools = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{first, previous, m_page, m_pageCount, next, last, m_zoom, m_findText, findButton})
        tools->addWidget(w);
    tools->addStretch(1);
    tools->addWidget(printButton);
    tools->addWidget(saveButton);
    tools->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(m_view, 1);

    connect(first, &QPushButton::clicked, this, [this] { m_view->showPage(0); });
    connect(previous, &QPushButton::clicked, this, [this] { m_view->showPage(m_view->currentPage() - 1); });
    connect(next, &QPushButton::clicked, this, [this] { m_view->showPage(m_view->currentPage() + 1); });
    connect(last, &QPushButton::clicked, this, [this] { m_view->showPage(m_pages->count() - 1); });
    // The view is moved only when the spin box differs from its current page, and pageChanged
    // blocks the spin box's signals, so the two never feed back into each other.
    connect(m_page, &QSpinBox::valueChanged, this, [this](int page) {
        if (page - 1 != m_view->currentPage())
            m_view->showPage(page - 1);
    });
    connect(m_view, &ReportPageView::currentPageChanged, this, &TfrmReportPreview::pageChanged);
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this] {
        const int percent = m_zoom->currentData().toInt();
        // 100% shows a point at 1/72 inch at the screen's logical resolution; e.g. at 96 dpi, 100%
        // gives 96 / 72 = 1.333 pixels per point, while the fit entry gives 0.
        m_view->setZoom(percent * logicalDpiX() / 72.0 / 100.0);
    });
    connect(m_findText, &QLineEdit::returnPressed, this, [this] { find(m_findText->text()); });
    connect(findButton, &QPushButton::clicked, this, [this] { find(m_findText->text()); });
    connect(printButton, &QPushButton::clicked, this, &TfrmReportPreview::print);
    connect(saveButton, &QPushButton::clicked, this, &TfrmReportPreview::savePdf);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    G_TranslateForm(this);
    // The report's title, when it has one, replaces the window title after the form is translated.
    if (!m_doc.frame.title.isEmpty())
        setWindowTitle(m_doc.frame.title);
    resize(1000, 720);
}

TfrmReportPreview::~TfrmReportPreview() = default;

void TfrmReportPreview::pageChanged(int page)
{
    // Blocking the spin box's signals stops this update from moving the view back through
    // valueChanged.
    const QSignalBlocker quiet(m_page);
    m_page->setValue(page + 1);
}

bool TfrmReportPreview::find(const QString &text)
{
    if (text.isEmpty())
        return false;
    const int lines = m_doc.lineCount();
    // With no lines the loop never runs, so there is no modulo by zero.
    for (int step = 1; step <= lines; ++step) {
        const int index = (m_foundLine + step) % lines;
        const ReportLine line = m_doc.line(index);
        for (const ReportCell &cell : line.cells) {
            if (cell.toText().contains(text, Qt::CaseInsensitive)) {
                m_foundLine = index;
                // The match moves the view to the page that holds the line, not to the line
                // itself.
                m_view->showPage(m_pages->pageOfLine(index));
                return true;
            }
        }
    }
    QApplication::beep();
    return false;
}

int TfrmReportPreview::printOn(QPrinter &printer)
{
    // No progress callback is passed, so this printing cannot be stopped part way.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int pages = G_PaintReport(m_doc, printer, m_printedAt);
    QApplication::restoreOverrideCursor();
    return pages;
}

void TfrmReportPreview::print()
{
    QPrinter printer(QPrinter::HighResolution);
    // The printer starts with the orientation of the report's pages; the print dialog may still
    // change it.
    printer.setPageOrientation(ReportPainter::pageLayoutFor(m_doc.frame).orientation());
    printer.setDocName(m_doc.frame.title);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        printOn(printer);
}

void TfrmReportPreview::savePdf()
{
    // The report's title is offered as the file name.
    const QString path = FileDialogs::saveFileName(this, QStringLiteral("PDF File (*.pdf)"), QStringLiteral("pdf"), m_doc.frame.title);
    if (path.isEmpty())
        return;
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = G_WriteReportPdf(m_doc, path, m_printedAt, &error);
    QApplication::restoreOverrideCursor();
    MessageBox::notice(this, written ? G_ReportMessage(ReportMessage::Saved).arg(QDir::toNativeSeparators(path))
                                     : G_ReportMessage(ReportMessage::NotSaved).arg(error));
}
