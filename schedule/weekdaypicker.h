#pragma once

#include <QWidget>

class QLineEdit;
class QListWidget;
class QToolButton;

/**
 * Picks rest days: a text field with a drop-down check list of the seven day names.
 * The mask has bit i set for weekday i (bit 0 Sunday ... bit 6 Saturday).
 */
class WeekdayPicker : public QWidget
{
    Q_OBJECT

public:
    explicit WeekdayPicker(QWidget *parent = nullptr);

    void setDayNames(const QStringList &names);
    int mask() const { return m_mask; }
    void setMask(int mask);
    QString text() const;
    // The checked names in list order, each followed by a comma ("Sun,Sat," for 65).
    static QString textFor(int mask, const QStringList &names);
    void toggleDay(int day);
    void showList(bool shown);
    QListWidget *list() const { return m_list; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void syncChecks();

    QLineEdit *m_text;
    QToolButton *m_drop;
    QListWidget *m_list;
    QStringList m_names;
    int m_mask = 0;
};
