/*
 * Section form that shows only its translated caption, centred in large type.
 */
#include "placeholdersection.h"

#include "formtranslator.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderSection::PlaceholderSection(const QString &formName, const QString &caption, SectionHost *host, QWidget *parent)
    : TFrmGuideMode(host, parent)
{
    setObjectName(formName);
    setWindowTitle(caption);
    m_title = new QLabel(this);
    m_title->setAlignment(Qt::AlignCenter);
    QFont font = m_title->font();
    // Twice the label's default point size.
    font.setPointSize(font.pointSize() * 2);
    m_title->setFont(font);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
}

void PlaceholderSection::showEvent(QShowEvent *event)
{
    G_TranslateForm(this);
    // Read after G_TranslateForm, so the label shows the translated window title on every showing.
    m_title->setText(windowTitle());
    TFrmGuideMode::showEvent(event);
}
