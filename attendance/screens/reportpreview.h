#pragma once

#include "reportmodel.h"
#include "reportpages.h"

#include <QAbstractScrollArea>
#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QList>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

/**
 * The pages of a report one under another. A page is painted only when it comes into
 * view, and a few painted pages are kept, so a report of thousands of pages opens at once.
 */
class ReportPageView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    ReportPageView(const ReportPages &pages, QString printed, QWidget *parent = nullptr);

    // Points on the page to pixels on the screen; 0 fits the page width to the view.
    void setZoom(qreal pixelsPerPoint);
    qreal scale() const;
    int currentPage() const;
    void showPage(int page);
    // How many pages were painted so far.
    int paintedPages() const { return m_painted; }

signals:
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QSizeF pageSize() const; // in pixels at the current scale
    qreal pageTop(int page) const;
    QImage pageImage(int page);
    void updateScrollBars();

    const ReportPages &m_pages;
    QString m_printed;
    qreal m_zoom = 0;
    QHash<int, QImage> m_images;
    QList<int> m_imageOrder; // oldest first
    qreal m_imageScale = 0;
    int m_painted = 0;
    int m_lastPage = -1;
};

/**
 * The preview of a report, with page moves, zoom, find, print and saving as PDF.
 * It keeps the report it shows.
 */
class TfrmReportPreview : public QDialog
{
    Q_OBJECT

public:
    TfrmReportPreview(ReportDocument doc, QWidget *parent = nullptr);
    ~TfrmReportPreview() override;

    int pageCount() const { return m_pages->count(); }
    ReportPageView *view() const { return m_view; }
    const ReportDocument &document() const { return m_doc; }
    // Moves to the next page that holds the text, after the current one; false when none.
    bool find(const QString &text);
    // Prints every page on the printer as it is set up; returns the pages printed.
    int printOn(class QPrinter &printer);

private:
    void print();
    void savePdf();
    void pageChanged(int page);

    ReportDocument m_doc;
    QDateTime m_printedAt;
    std::unique_ptr<ReportPages> m_pages;
    ReportPageView *m_view;
    QSpinBox *m_page;
    QLabel *m_pageCount;
    QComboBox *m_zoom;
    QLineEdit *m_findText;
    int m_foundLine = -1;
};
