/*
 * Walks a form's own named controls and rewrites each text from the language file section named
 * after the form, using the current text as the default. formTexts builds one list of key, current
 * text and setter. G_TranslateForm applies the looked-up text from that list, and G_FormTexts
 * reports the defaults from it, so both see the same keys in the same order. A grid's column
 * titles travel as one comma-joined string. Date edits also get their calendar's first weekday
 * from G_WeekStart.
 */
#include "formtranslator.h"

#include "datehelpers.h"
#include "language.h"
#include "settings.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTextCharFormat>
#include <QWidget>

#include <functional>

namespace {

// Key of the form's window title, kept in the same section as the keys of its controls.
const QString captionKey = QStringLiteral("_Caption");

// A control without an object name has no key, and neither does one Qt names for its internal
// children (prefix "qt_"); both are skipped.
bool isOwnControl(const QObject *object)
{
    const QString name = object->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// Titles are trimmed and joined with commas: headers "Name" and " Date " give "Name,Date". A
// model-less grid gives an empty string.
QString gridTitles(const QTableView *grid)
{
    QStringList titles;
    const QAbstractItemModel *model = grid->model();
    if (!model)
        return QString();
    for (int c = 0; c < model->columnCount(); ++c)
        titles << model->headerData(c, Qt::Horizontal).toString().trimmed();
    return titles.join(QLatin1Char(','));
}

// Titles are set by position. Extra titles are ignored, and columns past the list keep their
// title: "A,B" on three columns retitles only columns 0 and 1.
void setGridTitles(QTableView *grid, const QString &text)
{
    QAbstractItemModel *model = grid->model();
    if (!model)
        return;
    const QStringList titles = text.split(QLatin1Char(','));
    for (int c = 0; c < model->columnCount() && c < titles.size(); ++c)
        model->setHeaderData(c, Qt::Horizontal, titles.at(c));
    // A title in another language or a longer word would be cut at the designed width; the
    // column grows to it instead (the last one is usually stretched and fits anyway).
    QHeaderView *header = grid->horizontalHeader();
    for (int c = 0; c < model->columnCount(); ++c) {
        // Hidden and untitled columns keep whatever width they have.
        if (header->isSectionHidden(c) || model->headerData(c, Qt::Horizontal).toString().isEmpty())
            continue;
        if (header->stretchLastSection() && c == model->columnCount() - 1)
            continue;
        // Columns only grow; a column already wider than its header hint stays as it is.
        const int wanted = header->sectionSizeHint(c);
        if (grid->columnWidth(c) < wanted)
            grid->setColumnWidth(c, wanted);
    }
}

// One translatable text of a form: its key, its current text, and how to set it.
struct FormText
{
    // The language-file key, which is the control's object name or captionKey.
    QString key;
    // Serves as the lookup default in G_TranslateForm and as the reported default in G_FormTexts.
    QString current;
    // Writes a text to the control captured in the lambda.
    std::function<void(const QString &)> apply;
};

// The caption comes first, then the children in findChildren order. The first matching cast
// decides the kind, and a child of none of the five kinds is left out.
QList<FormText> formTexts(QWidget *form)
{
    QList<FormText> texts;
    texts.append({captionKey, form->windowTitle(), [form](const QString &t) { form->setWindowTitle(t); }});
    for (QObject *child : form->findChildren<QObject *>()) {
        if (!isOwnControl(child))
            continue;
        const QString key = child->objectName();
        if (auto *button = qobject_cast<QAbstractButton *>(child))
            texts.append({key, button->text(), [button](const QString &t) { button->setText(t); }});
        else if (auto *label = qobject_cast<QLabel *>(child))
            texts.append({key, label->text(), [label](const QString &t) { label->setText(t); }});
        else if (auto *group = qobject_cast<QGroupBox *>(child))
            texts.append({key, group->title(), [group](const QString &t) { group->setTitle(t); }});
        else if (auto *action = qobject_cast<QAction *>(child))
            texts.append({key, action->text(), [action](const QString &t) { action->setText(t); }});
        else if (auto *grid = qobject_cast<QTableView *>(child))
            texts.append({key, gridTitles(grid), [grid](const QString &t) { setGridTitles(grid, t); }});
    }
    return texts;
}

// The calendar starts on the configured day and shows only that day in the weekend colour.
void applyWeekStart(QDateTimeEdit *edit)
{
    QCalendarWidget *calendar = edit->calendarWidget();
    if (!calendar)
        return;
    // Out-of-range values fall back to 0. Qt numbers the days Monday=1 to Sunday=7, so 0 is mapped
    // to 7 (Sunday) and 1 to 6 pass through: G_WeekStart 1 gives Qt::Monday.
    const int start = (G_WeekStart >= 0 && G_WeekStart <= 6) ? G_WeekStart : 0;
    const auto first = static_cast<Qt::DayOfWeek>(start == 0 ? 7 : start);
    calendar->setFirstDayOfWeek(first);
    calendar->setMinimumWidth(250);
    // Both formats are read before any is rewritten, so the style's own Saturday and Monday looks
    // are captured; the loop then gives the Saturday look to the first day only.
    const QTextCharFormat weekend = calendar->weekdayTextFormat(Qt::Saturday);
    const QTextCharFormat normal = calendar->weekdayTextFormat(Qt::Monday);
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        calendar->setWeekdayTextFormat(static_cast<Qt::DayOfWeek>(day), day == first ? weekend : normal);
}

} // namespace

void G_TranslateForm(QWidget *form)
{
    // Only the family changes; the size and style of the form's font stay.
    QFont font = form->font();
    font.setFamily(G_LngFont.face);
    form->setFont(font);
    // The section is the form's object name, so a form must carry its name before it is
    // translated.
    const QString section = form->objectName();
    for (const FormText &text : formTexts(form))
        text.apply(G_ReadLngString(section, text.key, text.current));
    for (QDateTimeEdit *edit : form->findChildren<QDateTimeEdit *>())
        applyWeekStart(edit);
}

void G_TranslateGrid(const QString &section, QTableView *grid)
{
    // The grid's current titles are the default, so a missing key keeps them; columns may still
    // widen.
    setGridTitles(grid, G_ReadLngString(section, grid->objectName(), gridTitles(grid)));
}

QList<QPair<QString, QString>> G_FormTexts(QWidget *form)
{
    QList<QPair<QString, QString>> pairs;
    for (const FormText &text : formTexts(form))
        pairs.append({text.key, text.current});
    return pairs;
}

void G_EnableControls(QWidget *container, bool enabled)
{
    // findChildren reaches every depth; labels, group boxes and other widgets keep their own
    // state.
    for (QWidget *child : container->findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(child) || qobject_cast<QAbstractSpinBox *>(child) || qobject_cast<QComboBox *>(child)
            || qobject_cast<QAbstractButton *>(child))
            child->setEnabled(enabled);
    }
    container->setEnabled(enabled);
}

void G_ClearEdits(QWidget *container)
{
    // children() gives direct children only, so edits inside nested panels or group boxes are not
    // cleared.
    for (QObject *child : container->children()) {
        if (auto *edit = qobject_cast<QLineEdit *>(child)) {
            if (!edit->isReadOnly())
                edit->clear();
        } else if (auto *combo = qobject_cast<QComboBox *>(child)) {
            if (combo->count() > 0)
                combo->setCurrentIndex(0);
        }
    }
}
