/*
 * Implements a rest-day picker made of a read-only text field, a drop button and a popup check
 * list. The int mask is the state: setMask and toggleDay change it, and syncChecks pushes it into
 * both the checks and the text. The button toggles the popup. A click on an item toggles that day,
 * and losing focus hides the list.
 */
#include "weekdaypicker.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

WeekdayPicker::WeekdayPicker(QWidget *parent)
    : QWidget(parent)
    , m_text(new QLineEdit(this))
    , m_drop(new QToolButton(this))
    , m_list(new QListWidget(this))
{
    m_text->setReadOnly(true);
    m_drop->setArrowType(Qt::DownArrow);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_drop);
    // Qt::Popup makes the list a separate top-level window. The event filter hides it when it
    // loses focus.
    m_list->setWindowFlags(Qt::Popup);
    m_list->installEventFilter(this);
    connect(m_drop, &QToolButton::clicked, this, [this] { showList(!m_list->isVisible()); });
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { toggleDay(m_list->row(item)); });
}

void WeekdayPicker::setDayNames(const QStringList &names)
{
    m_names = names;
    m_list->clear();
    for (const QString &name : names) {
        auto *item = new QListWidgetItem(name, m_list);
        // Items are not user-checkable, so Qt does not flip the check itself; the click would
        // otherwise toggle twice together with toggleDay.
        item->setFlags(Qt::ItemIsEnabled); // the click handler toggles the check
    }
    syncChecks();
}

QString WeekdayPicker::textFor(int mask, const QStringList &names)
{
    QString text;
    // Only bits below the number of names count: with 7 names, mask 65 (bits 0 and 6) gives the
    // first and the last name.
    for (int i = 0; i < names.size(); ++i) {
        if (mask & (1 << i))
            text += names.at(i) + QLatin1Char(',');
    }
    return text;
}

void WeekdayPicker::setMask(int mask)
{
    m_mask = mask;
    syncChecks();
}

QString WeekdayPicker::text() const
{
    return m_text->text();
}

void WeekdayPicker::syncChecks()
{
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setCheckState(m_mask & (1 << i) ? Qt::Checked : Qt::Unchecked);
    m_text->setText(textFor(m_mask, m_names));
}

void WeekdayPicker::toggleDay(int day)
{
    // An index outside the list is ignored and the mask is left unchanged.
    if (day < 0 || day >= m_list->count())
        return;
    QListWidgetItem *item = m_list->item(day);
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    // The mask is rebuilt from the checks, not patched.
    int mask = 0;
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->checkState() == Qt::Checked)
            mask += 1 << i;
    }
    m_mask = mask;
    m_text->setText(textFor(m_mask, m_names));
}

void WeekdayPicker::showList(bool shown)
{
    if (!shown) {
        m_list->hide();
        return;
    }
    syncChecks();
    m_list->setFixedWidth(width());
    // The height is one row's size hint times the row count (at least one row) plus 4 pixels of
    // frame.
    m_list->setFixedHeight(m_list->sizeHintForRow(0) * qMax(1, m_list->count()) + 4);
    // The popup opens directly below the widget, in screen coordinates.
    m_list->move(mapToGlobal(QPoint(0, height())));
    m_list->show();
    m_list->setFocus();
}

bool WeekdayPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::FocusOut)
        m_list->hide();
    return QWidget::eventFilter(watched, event);
}
