/*
 * Builds the tip window: a fixed-size widget holding a pale bordered panel with one centred label.
 * setHintText keeps the text both as the widget's tooltip and in the label. showEvent translates
 * the form, then copies the tooltip back into the label.
 */
#include "glftip.h"

#include "formtranslator.h"

#include <QLabel>
#include <QVBoxLayout>

TGlfTipFrm::TGlfTipFrm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("GlfTipFrm"));
    setWindowTitle(QStringLiteral("Tip"));
    setFixedSize(228, 128);
    // Mouse events pass through to whatever lies beneath the tip.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlTip"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#pnlTip { background: #ffffe1; border: 1px solid #a0a0a0; border-radius: 4px; }"));
    m_label = new QLabel(panel);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setFixedSize(193, 105);
    QFont font = m_label->font();
    font.setPixelSize(13);
    m_label->setFont(font);
    auto *inner = new QVBoxLayout(panel);
    inner->addWidget(m_label, 0, Qt::AlignCenter);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    hide();
}

void TGlfTipFrm::setHintText(const QString &text)
{
    setToolTip(text);
    m_label->setText(text);
}

QString TGlfTipFrm::hintText() const
{
    return m_label->text();
}

void TGlfTipFrm::showEvent(QShowEvent *event)
{
    G_TranslateForm(this);
    // Translation may overwrite the label, so the hint is restored from the tooltip.
    m_label->setText(toolTip());
    QWidget::showEvent(event);
}
