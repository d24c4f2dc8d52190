#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

/**
 * The four user settings: language, date format, salary type and first day of the week.
 * They take effect in the next run, so a save ends with the dialog accepted and the
 * caller restarting the program. A change of salary type first gives every employee the
 * default rule of the new kind.
 */
class TfrmSetting : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSetting(QWidget *parent = nullptr);

    // cbb1 languages, cbb2 salary types, cbb3 date formats, cbb4 first days of the week.
    QComboBox *list(int n) const;
    QPushButton *saveButton() const { return m_save; }
    QLabel *notice() const { return m_notice; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void saveClicked();

    QComboBox *m_languages;
    QComboBox *m_salaryTypes;
    QComboBox *m_dateFormats;
    QComboBox *m_weekStarts;
    QPushButton *m_save;
    QLabel *m_notice;
};
