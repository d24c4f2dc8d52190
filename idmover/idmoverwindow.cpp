/*
 * Builds the renumbering window and turns its controls into RenumberParameters, one run at a time.
 * Save checks the fill text, clears and shows the error list, and runs the renumbering in place,
 * with callbacks that write status, progress and unchangeable numbers into the window and let
 * paint events through. While a run is under way, m_running stops Save, Close and closing the
 * window from acting, because the window and the data module it borrows must outlive the run.
 */
#include "idmoverwindow.h"

#include "formtranslator.h"
#include "idmovertexts.h"
#include "messagebox.h"
#include "renumberdatabase.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

template <typename Control>
Control *named(Control *control, const char *name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

QLabel *label(const char *name, const QString &text)
{
    return named(new QLabel(text), name);
}

QComboBox *padCombo(const char *name)
{
    auto *combo = named(new QComboBox, name);
    // Takes at most two items from the translated "front,behind" text and adds English items for
    // any that are missing, so there are always exactly two, index 0 for front and 1 for behind;
    // for example, a translation without a comma gives its one item followed by "behind".
    combo->addItems(G_IdmoverText(IdmoverText::PadSides).split(QLatin1Char(',')).mid(0, 2));
    while (combo->count() < 2)
        combo->addItem(combo->count() == 0 ? QStringLiteral("front") : QStringLiteral("behind"));
    return combo;
}

QLineEdit *fillEdit(const char *name)
{
    auto *edit = named(new QLineEdit(QStringLiteral("1")), name);
    edit->setMaximumWidth(60);
    return edit;
}

} // namespace

TfrmIdmover::TfrmIdmover(const IdmoverSettings &settings, TDM &dm, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmIdmover"));
    setWindowTitle(QStringLiteral("Zodu Update ID On Device"));
    resize(640, 520);

    auto *layout = new QVBoxLayout(this);
    auto *procedure = named(new QGroupBox, "gb1");
    auto *steps = new QVBoxLayout(procedure);
    steps->addWidget(label("lbl1", QStringLiteral("1.All the employee information , fingerprint templates and attendance record on equipment back to the local")));
    steps->addWidget(label("lbl2", QStringLiteral("2.Initialize all equipment")));
    steps->addWidget(label("lbl3", QStringLiteral("3.Set the batch update employee information configuration file and save the update")));
    steps->addWidget(label("lbl4", QStringLiteral("4.Upload employee information and the fingerprint template to related equipment")));
    for (QLabel *line : procedure->findChildren<QLabel *>())
        line->setWordWrap(true);
    layout->addWidget(procedure);

    auto *lengthRow = new QHBoxLayout;
    lengthRow->addWidget(label("lbl5", QStringLiteral("The Length ID On Device:")));
    m_length = named(new QSpinBox, "edt1");
    // The device length is limited to the range the parameters accept.
    m_length->setRange(RenumberParameters::ShortestLength, RenumberParameters::LongestLength);
    lengthRow->addWidget(m_length);
    lengthRow->addStretch();
    layout->addLayout(lengthRow);

    auto *rules = named(new QGroupBox, "gb2");
    auto *grid = new QGridLayout(rules);
    m_ruleFirst = named(new QRadioButton(QStringLiteral("Starting from the first interception")), "rb1");
    m_ruleLast = named(new QRadioButton(QStringLiteral("Starting from the last interception")), "rb2");
    m_ruleFrom = named(new QRadioButton(QStringLiteral("Starting from ")), "rb3");
    m_padFirst = padCombo("cbb1");
    m_padLast = padCombo("cbb2");
    m_padFrom = padCombo("cbb3");
    m_fillFirst = fillEdit("edt2");
    m_fillLast = fillEdit("edt5");
    m_fillFrom = fillEdit("edt7");
    m_start = named(new QSpinBox, "edt6");
    // The start position counts from 1 and the interception length from 0; limitSpinners then
    // narrows both to the chosen length.
    m_start->setRange(1, RenumberParameters::LongestLength);
    m_interception = named(new QSpinBox, "edt8");
    m_interception->setRange(0, RenumberParameters::LongestLength - 1);
    grid->addWidget(label("lbl6", QStringLiteral("Fill side")), 0, 2);
    grid->addWidget(label("lbl7", QStringLiteral("Fill character")), 0, 3);
    grid->addWidget(m_ruleFirst, 1, 0, 1, 2);
    grid->addWidget(m_padFirst, 1, 2);
    grid->addWidget(m_fillFirst, 1, 3);
    grid->addWidget(m_ruleLast, 2, 0, 1, 2);
    grid->addWidget(m_padLast, 2, 2);
    grid->addWidget(m_fillLast, 2, 3);
    auto *fromRow = new QHBoxLayout;
    fromRow->addWidget(m_ruleFrom);
    fromRow->addWidget(m_start);
    fromRow->addWidget(label("lbl8", QStringLiteral("Interception length")));
    fromRow->addWidget(m_interception);
    fromRow->addStretch();
    grid->addLayout(fromRow, 3, 0, 1, 2);
    grid->addWidget(m_padFrom, 3, 2);
    grid->addWidget(m_fillFrom, 3, 3);
    // Each question gets its own button group, so exactly one cut rule and one repeat handling can
    // be checked.
    auto *ruleGroup = new QButtonGroup(this);
    for (QRadioButton *button : {m_ruleFirst, m_ruleLast, m_ruleFrom})
        ruleGroup->addButton(button);
    m_ruleFirst->setChecked(true);
    layout->addWidget(rules);

    m_repeatNumber = named(new QRadioButton(QStringLiteral("Repeat usercode automatic numbering")), "rb4");
    m_repeatKeep = named(new QRadioButton(QStringLiteral("Repeat usercode don't do processing (without the support of the employee cannot be uploaded to the device)")), "rb5");
    auto *repeatGroup = new QButtonGroup(this);
    repeatGroup->addButton(m_repeatNumber);
    repeatGroup->addButton(m_repeatKeep);
    m_repeatNumber->setChecked(true);
    layout->addWidget(m_repeatNumber);
    layout->addWidget(m_repeatKeep);

    m_progress = named(new QProgressBar, "sg1");
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    layout->addWidget(m_progress);
    m_status = named(new QLabel, "lbl39");
    layout->addWidget(m_status);

    m_errorPanel = named(new QGroupBox(QStringLiteral("Error List")), "spnl8");
    auto *panel = new QVBoxLayout(m_errorPanel);
    m_errorList = named(new QPlainTextEdit, "mmo1");
    m_errorList->setReadOnly(true);
    panel->addWidget(m_errorList);
    // The error list stays hidden until Save is pressed.
    m_errorPanel->hide();
    layout->addWidget(m_errorPanel, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_save = named(new QPushButton(QStringLiteral("Save")), "btn1");
    m_close = named(new QPushButton(QStringLiteral("Close")), "btn2");
    buttons->addWidget(m_save);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    // Changing the length or the start position re-limits the two dependent spinners.
    connect(m_length, &QSpinBox::valueChanged, this, &TfrmIdmover::limitSpinners);
    connect(m_start, &QSpinBox::valueChanged, this, &TfrmIdmover::limitSpinners);
    connect(m_save, &QPushButton::clicked, this, &TfrmIdmover::btn1Click);
    connect(m_close, &QPushButton::clicked, this, &TfrmIdmover::btn2Click);
}

void TfrmIdmover::showEvent(QShowEvent *event)
{
    G_TranslateForm(this);
    // Setting the length triggers limitSpinners only when the value actually changes, so it is
    // also called directly.
    m_length->setValue(RenumberParameters::LongestLength);
    limitSpinners();
    QWidget::showEvent(event);
}

void TfrmIdmover::closeEvent(QCloseEvent *event)
{
    // The run lets events through to repaint; the window must outlive it.
    if (m_running) {
        // Ignoring the event keeps the window open; closed() is emitted only when the window
        // really closes.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    emit closed();
}

void TfrmIdmover::limitSpinners()
{
    // The start cannot pass the length, and start plus interception cannot exceed it; for example,
    // length 6 and start 4 allow an interception of at most 2. Qt pulls a current value above a
    // new maximum down to that maximum.
    const int length = m_length->value();
    m_start->setMaximum(length);
    m_interception->setMaximum(qMax(0, length - m_start->value()));
}

QLineEdit *TfrmIdmover::chosenFill() const
{
    // Returns the fill edit beside the checked rule; when neither of the last two rules is
    // checked, the first rule's edit is used.
    if (m_ruleLast->isChecked())
        return m_fillLast;
    if (m_ruleFrom->isChecked())
        return m_fillFrom;
    return m_fillFirst;
}

RenumberParameters TfrmIdmover::parameters() const
{
    RenumberParameters parameters;
    parameters.length = m_length->value();
    parameters.start = m_start->value();
    // Index 1 of a side combo means behind; any other index means front.
    auto side = [](const QComboBox *combo) { return combo->currentIndex() == 1 ? PadSide::Behind : PadSide::Front; };
    if (m_ruleLast->isChecked()) {
        parameters.rule = CutRule::Last;
        parameters.pad = side(m_padLast);
    } else if (m_ruleFrom->isChecked()) {
        parameters.rule = CutRule::From;
        // This rule fills on the side its "Interception length" gives: none means in front.
        parameters.pad = m_interception->value() <= 0 ? PadSide::Front : PadSide::Behind;
    } else {
        parameters.rule = CutRule::First;
        parameters.pad = side(m_padFirst);
    }
    const QString fill = chosenFill()->text();
    // Only the first character of the fill text is used; an empty text gives a null character.
    parameters.fill = fill.isEmpty() ? QChar() : fill.at(0);
    parameters.repeat = m_repeatKeep->isChecked() ? RepeatHandling::Keep : RepeatHandling::AutomaticNumbering;
    return parameters;
}

void TfrmIdmover::btn1Click()
{
    // Ignores a click that is delivered while a run is under way.
    if (m_running)
        return;
    const QString fill = chosenFill()->text();
    bool whole = false;
    // The text must be a whole number and must begin with a digit; for example, "7" and "12" pass
    // (only their first character is used), while "+5", "-3" and "a" are refused.
    fill.toLongLong(&whole);
    // The first character fills the number, so it must be a digit, not a sign or a blank.
    const QChar first = fill.isEmpty() ? QChar() : fill.at(0);
    if (!whole || first < QLatin1Char('0') || first > QLatin1Char('9')) {
        MessageBox::notice(this, G_IdmoverText(IdmoverText::Incomplete));
        return;
    }
    m_errorList->clear();
    m_errorPanel->show();
    run(parameters());
}

void TfrmIdmover::btn2Click()
{
    if (m_running)
        return;
    // When the error list is shown, Close first hides it; only a click with the list hidden closes
    // the window.
    if (m_errorPanel->isVisible())
        m_errorPanel->hide();
    else
        close();
}

void TfrmIdmover::run(const RenumberParameters &parameters)
{
    // Set before anything can process events, so closeEvent and the buttons see the run; both
    // buttons stay disabled until it ends.
    m_running = true;
    m_save->setEnabled(false);
    m_close->setEnabled(false);
    RenumberCallbacks callbacks;
    // Repaints and other queued events run between steps, while user input such as clicks and keys
    // is held back until events are next processed without this flag.
    auto letEventsRun = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    callbacks.status = [this, letEventsRun](const QString &text) {
        m_status->setText(text);
        letEventsRun();
    };
    callbacks.progress = [this, letEventsRun](int percent) {
        m_progress->setValue(percent);
        letEventsRun();
    };
    // Moving only sets the text, which is painted at the next status or progress call.
    callbacks.moving = [this](qint64 to, qint64 from) { m_status->setText(Renumbering::moveText(to, from)); };
    // Each number that could not be changed is appended as its own line.
    callbacks.unchangeable = [this](qint64 number) { m_errorList->appendPlainText(QString::number(number)); };
    // An older database of ours is brought up to date on opening; say so while it happens.
    const SchemaProgress upgrade = [this, letEventsRun](const QString &line) {
        m_status->setText(line);
        letEventsRun();
    };
    // The result is kept, and the window shows Done or the run's error once the run returns.
    m_lastResult = Renumbering(parameters, callbacks).run(G_RenumberOpener(m_settings, m_dm, upgrade));
    m_running = false;
    m_save->setEnabled(true);
    m_close->setEnabled(true);
    MessageBox::notice(this, m_lastResult.ok ? G_IdmoverText(IdmoverText::Done) : m_lastResult.error);
}
