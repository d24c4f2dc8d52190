/*
 * A dialog for terminals found on the LAN. Showing it starts a search, and a timer waits for the
 * first result and copies it into the edits; clicking a grid row copies that row instead. Save
 * Setting checks the edits, writes them into the search result with the same MAC (held in a hidden
 * edit), sends them over UDP and then searches again. Save & Add does the same send and then has
 * the new-device dialog add the terminal without being shown. Manually Add only fills and opens
 * that dialog, and ending the dialog stops the timer and the search.
 */
#include "srdevice.h"

#include "bytefields.h"
#include "devicetexts.h"
#include "dmdevice.h"
#include "formtranslator.h"
#include "guidemode.h"
#include "language.h"
#include "messagebox.h"
#include "newdevice.h"
#include "searchresultmodel.h"
#include "settings.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

TfrmSRdevice::TfrmSRdevice(TFrmGuideMode *section, TfrmNewDevice *deviceDialog, QWidget *parent)
    : QDialog(parent)
    , m_section(section)
    , m_deviceDialog(deviceDialog)
    , m_model(new SearchResultModel(DMdevice, this))
    , m_grid(new QTableView(this))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("frmSRdevice"));
    setWindowTitle(QStringLiteral("Search Device"));
    resize(860, 460);
    m_grid->setObjectName(QStringLiteral("sdbgrdDB_User"));
    m_grid->setModel(m_model);
    TFrmGuideMode::SetupGrid(m_grid, QAbstractItemView::SingleSelection);

    auto *edits = new QGridLayout;
    struct EditInfo
    {
        const char *name;
        const char *label;
        const char *caption;
    };
    const EditInfo shown[] = {{"edt1", "lbl1", "DevId"},         {"edt2", "lbl2", "Port"},      {"edt5", "lbl5", "IP"},
                              {"edt3", "lbl3", "Mask"},          {"edt4", "lbl4", "Gate"},      {"edt10", "lbl10", "Terminal Name"},
                              {"edt7", "lbl7", "User name"},     {"edt8", "lbl8", "PassWord"}};
    int at = 0;
    for (const EditInfo &info : shown) {
        auto *label = new QLabel(QString::fromLatin1(info.caption), this);
        label->setObjectName(QString::fromLatin1(info.label));
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(info.name));
        label->setBuddy(edit);
        // The label is kept on the edit so that a failed check can name the field by its
        // translated caption.
        edit->setProperty("label", QVariant::fromValue<QObject *>(label));
        // Eight pairs fill two rows of four label and edit columns; for example, the sixth entry
        // (at 5) lands in row 1, columns 2 and 3.
        edits->addWidget(label, at / 4, (at % 4) * 2);
        edits->addWidget(edit, at / 4, (at % 4) * 2 + 1);
        ++at;
    }
    edit(QStringLiteral("edt8"))->setEchoMode(QLineEdit::Password);
    // The MAC and the server address live in edits that are never shown. They must exist before
    // the lines below look them up by name, because edit() returns nullptr for a missing name.
    for (const char *hidden : {"edt9", "edt6"}) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(hidden));
        edit->hide();
    }
    // The server address has no edit of its own: its row's column names it.
    edit(QStringLiteral("edt6"))->setProperty("caption", QStringLiteral("ServerIP"));
    auto *hint = new QLabel(QStringLiteral("The Default authentication is :User name:0 Password:90417"), this);
    hint->setObjectName(QStringLiteral("lbl11"));

    auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *searchButton = button("btn1", "Search");
    QPushButton *manual = button("btn2", "Manually Add");
    QPushButton *save = button("btn3", "Save Setting");
    QPushButton *saveAdd = button("btn5", "Save && Add to list");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(hint, 1);
    for (QPushButton *b : {searchButton, manual, save, saveAdd})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(edits);
    layout->addLayout(buttons);

    m_timer->setObjectName(QStringLiteral("tmr1"));
    // The timer polls every 100 ms until the list has a row. search() starts it, and
    // waitForFirstRow, done and closeEvent stop it.
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &TfrmSRdevice::waitForFirstRow);
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &index) { rowToEdits(index.row()); });
    connect(searchButton, &QPushButton::clicked, this, &TfrmSRdevice::search);
    connect(manual, &QPushButton::clicked, this, &TfrmSRdevice::manuallyAdd);
    connect(save, &QPushButton::clicked, this, &TfrmSRdevice::saveSetting);
    connect(saveAdd, &QPushButton::clicked, this, &TfrmSRdevice::saveAndAdd);
}

QLineEdit *TfrmSRdevice::edit(const QString &name) const
{
    return findChild<QLineEdit *>(name);
}

void TfrmSRdevice::showEvent(QShowEvent *event)
{
    // A search starts on every show, and the stored terminal user and password are written into
    // their edits after G_ClearEdits has run.
    G_TranslateForm(this);
    G_ClearEdits(this);
    search();
    edit(QStringLiteral("edt7"))->setText(G_ReadSettingText(SettingKey::TerminalUser));
    edit(QStringLiteral("edt8"))->setText(G_ReadSettingText(SettingKey::TerminalPassword));
    QDialog::showEvent(event);
}

void TfrmSRdevice::search()
{
    if (!DMdevice)
        return;
    // The timer watches for the first result through the model's row count, which is the list's
    // current size.
    DMdevice->StartSearch(true);
    m_timer->start();
}

void TfrmSRdevice::waitForFirstRow()
{
    // If nothing has been found yet, polling goes on; the timer stops only once a row has been
    // selected and copied.
    if (m_model->rowCount() == 0)
        return;
    m_grid->selectRow(0);
    rowToEdits(0);
    m_timer->stop();
}

void TfrmSRdevice::rowToEdits(int row)
{
    // A row outside the list, as after the list changed, leaves the edits as they are.
    if (!DMdevice || row < 0 || row >= DMdevice->kbmSRdevice.size())
        return;
    const SearchResult &r = DMdevice->kbmSRdevice.at(row);
    edit(QStringLiteral("edt1"))->setText(QString::number(r.devId));
    edit(QStringLiteral("edt5"))->setText(r.ip);
    edit(QStringLiteral("edt2"))->setText(QString::number(r.port));
    edit(QStringLiteral("edt6"))->setText(r.serverIp);
    edit(QStringLiteral("edt3"))->setText(r.mask);
    edit(QStringLiteral("edt4"))->setText(r.gate);
    edit(QStringLiteral("edt9"))->setText(r.mac);
    // The name is built from the type and the ID; for example, type A with ID 7 gives A[7].
    edit(QStringLiteral("edt10"))->setText(r.devType + QLatin1Char('[') + QString::number(r.devId) + QLatin1Char(']'));
}

QLineEdit *TfrmSRdevice::invalidEdit() const
{
    // An address is accepted only when G_TextToBytes returns 0 and yields exactly four bytes.
    auto isAddress = [](const QString &text) {
        QByteArray bytes;
        return G_TextToBytes(text, bytes, 0, 1) == 0 && bytes.size() == 4;
    };
    // A value must be a whole number within the bounds, both ends included; empty text fails
    // toLongLong and so fails the check.
    auto isNumber = [](const QString &text, qint64 least, qint64 most) {
        bool ok = false;
        const qint64 value = text.toLongLong(&ok);
        return ok && value >= least && value <= most;
    };
    const struct
    {
        const char *name;
        std::function<bool(const QString &)> valid;
    } checks[] = {
        {"edt1", [&](const QString &t) { return isNumber(t, 0, 0xFFFFFFFFLL); }},
        {"edt5", isAddress},
        {"edt2", [&](const QString &t) { return isNumber(t, 1, 65535); }},
        {"edt3", isAddress},
        {"edt4", isAddress},
        {"edt6", isAddress},
    };
    // The first failing field in this order is returned, so an ID problem is reported before IP,
    // port, mask, gateway and server address. Text is trimmed here, just as applySettings trims
    // what it stores.
    for (const auto &check : checks) {
        QLineEdit *field = edit(QString::fromLatin1(check.name));
        if (!check.valid(field->text().trimmed()))
            return field;
    }
    return nullptr;
}

bool TfrmSRdevice::applySettings()
{
    if (!DMdevice)
        return false;
    // A field that is no number or address would go out as zeros and leave the terminal
    // unreachable: nothing is sent until every field holds a value.
    if (QLineEdit *wrong = invalidEdit()) {
        // The hidden server-address edit has no label, so its caption property names it instead.
        const auto *label = qobject_cast<QLabel *>(wrong->property("label").value<QObject *>());
        const QString caption = label ? label->text() : wrong->property("caption").toString();
        MessageBox::notice(this, G_DeviceText(DeviceText::InvalidField).arg(caption, wrong->text()));
        if (wrong->isVisible())
            wrong->setFocus();
        return false;
    }
    // The search result is matched by the MAC copied in with the row. When no row matches, nothing
    // is sent and no message is shown.
    const QString mac = edit(QStringLiteral("edt9"))->text();
    SearchResult *row = nullptr;
    for (SearchResult &r : DMdevice->kbmSRdevice) {
        if (r.mac == mac) {
            row = &r;
            break;
        }
    }
    if (!row)
        return false;
    row->devId = edit(QStringLiteral("edt1"))->text().trimmed().toLongLong();
    row->ip = edit(QStringLiteral("edt5"))->text().trimmed();
    row->port = edit(QStringLiteral("edt2"))->text().trimmed().toInt();
    row->serverIp = edit(QStringLiteral("edt6"))->text().trimmed();
    row->mask = edit(QStringLiteral("edt3"))->text().trimmed();
    row->gate = edit(QStringLiteral("edt4"))->text().trimmed();
    row->mac = mac;
    // The stored row takes the edited values before anything is sent, so the grid shows them even
    // when the terminal refuses. A copy is then taken before refresh() resets the model, and the
    // request is sent from that copy.
    row->lanMode = 0;
    const SearchResult chosen = *row;
    m_model->refresh();
    const int answer = DMdevice->SetNetByUdp(chosen, edit(QStringLiteral("edt7"))->text(), edit(QStringLiteral("edt8"))->text());
    // Only the answer 10 counts as accepted. For 9 the operator sees G_Msg(5); for any other
    // answer, the first entry of G_List(10).
    if (answer == 10)
        return true;
    MessageBox::notice(this, answer == 9 ? G_Msg(5) : G_List(10).value(0));
    return false;
}

void TfrmSRdevice::saveSetting()
{
    if (!applySettings())
        return;
    MessageBox::notice(this, G_List(10).value(1));
    // Searching again restarts the first-row timer, so the edits are refilled from the first
    // result found.
    search();
}

void TfrmSRdevice::saveAndAdd()
{
    // Nothing is added unless the terminal accepted the settings. The new-device dialog then takes
    // the ID, name, IP and port from the edits.
    if (!applySettings() || !m_deviceDialog)
        return;
    m_deviceDialog->fillForLan(edit(QStringLiteral("edt1"))->text(), edit(QStringLiteral("edt10"))->text(),
                               edit(QStringLiteral("edt5"))->text(), edit(QStringLiteral("edt2"))->text());
    if (m_deviceDialog->addWithoutShowing())
        MessageBox::notice(this, G_List(10).value(1));
}

void TfrmSRdevice::manuallyAdd()
{
    // Unlike Save & Add, this checks and sends nothing; the edits go to the new-device dialog as
    // typed, and the operator finishes there.
    if (!m_deviceDialog)
        return;
    m_deviceDialog->fillForLan(edit(QStringLiteral("edt1"))->text(), edit(QStringLiteral("edt10"))->text(),
                               edit(QStringLiteral("edt5"))->text(), edit(QStringLiteral("edt2"))->text());
    m_deviceDialog->showToAdd();
}

void TfrmSRdevice::done(int result)
{
    // Accepting or rejecting stops the polling and switches the device search off.
    m_timer->stop();
    if (DMdevice)
        DMdevice->StartSearch(false);
    QDialog::done(result);
}

void TfrmSRdevice::closeEvent(QCloseEvent *event)
{
    // Closing by the window frame stops the timer and the search as well.
    m_timer->stop();
    if (DMdevice)
        DMdevice->StartSearch(false);
    QDialog::closeEvent(event);
}
