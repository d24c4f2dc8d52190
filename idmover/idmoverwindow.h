#pragma once

#include "idmoversettings.h"
#include "renumbering.h"

#include <QWidget>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TDM;

/**
 * The employee-number tool's window: the procedure, the length on the terminals, the three
 * cutting rules with their fill side and character, what happens to a number that is
 * taken, and "Save", which runs the renumbering and lists under "Error List" the numbers
 * that could not be shortened.
 */
class TfrmIdmover : public QWidget
{
    Q_OBJECT

public:
    // `dm` opens a database of our layout and must outlive the window.
    TfrmIdmover(const IdmoverSettings &settings, TDM &dm, QWidget *parent = nullptr);

    // The parameters the controls hold now.
    RenumberParameters parameters() const;
    // The text box with the fill character of the chosen rule.
    QLineEdit *chosenFill() const;
    bool running() const { return m_running; }
    const RenumberResult &lastResult() const { return m_lastResult; }

    void btn1Click(); // Save
    void btn2Click(); // Close

signals:
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void limitSpinners();
    void run(const RenumberParameters &parameters);

    IdmoverSettings m_settings;
    TDM &m_dm;
    bool m_running = false;
    RenumberResult m_lastResult;

    QSpinBox *m_length;
    QRadioButton *m_ruleFirst;
    QRadioButton *m_ruleLast;
    QRadioButton *m_ruleFrom;
    QComboBox *m_padFirst;
    QComboBox *m_padLast;
    QComboBox *m_padFrom;
    QLineEdit *m_fillFirst;
    QLineEdit *m_fillLast;
    QLineEdit *m_fillFrom;
    QSpinBox *m_start;
    QSpinBox *m_interception;
    QRadioButton *m_repeatNumber;
    QRadioButton *m_repeatKeep;
    QProgressBar *m_progress;
    QLabel *m_status;
    QGroupBox *m_errorPanel;
    QPlainTextEdit *m_errorList;
    QPushButton *m_save;
    QPushButton *m_close;
};
