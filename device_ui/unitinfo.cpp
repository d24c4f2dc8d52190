/*
 * A dialog showing what a terminal reports about itself in nine read-only fields. Showing the
 * dialog asks the terminal at once, and Retrieve asks again. Each ask first opens the link through
 * TerminalDialog. It then queries type, counts, firmware and serial number under one busy scope,
 * and each query fills its fields only when it succeeds. A blank label at the lower left shows the
 * terminal's answeringNumber when clicked.
 */
#include "unitinfo.h"

#include "dmdevice.h"
#include "formtranslator.h"
#include "globallists.h"
#include "language.h"
#include "messagebox.h"
#include "terminalbusy.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmUnitInfo::TFrmUnitInfo(QWidget *parent)
    : TerminalDialog(parent)
{
    setObjectName(QStringLiteral("FrmUnitInfo"));
    setWindowTitle(QStringLiteral("Terminal information"));
    auto *group = new QGroupBox(QStringLiteral("Terminal Information"), this);
    group->setObjectName(QStringLiteral("grp1"));
    auto *form = new QFormLayout(group);
    static const char *const captions[FieldCount] = {"Employees",   "Fingerprints",  "Passwords",        "Cards",        "New Records",
                                                     "Records",     "Terminal Type", "Firmware Version", "Serial Number"};
    for (int i = 0; i < FieldCount; ++i) {
        auto *label = new QLabel(QString::fromLatin1(captions[i]), group);
        // Object names count from 1 (edtInfo1 to edtInfo9), in the same order as Field.
        label->setObjectName(QStringLiteral("lblInfo%1").arg(i + 1));
        auto *edit = new QLineEdit(group);
        edit->setObjectName(QStringLiteral("edtInfo%1").arg(i + 1));
        edit->setReadOnly(true);
        // The Records field starts at 0; the other fields stay empty until a query fills them.
        if (i == Records)
            edit->setText(QStringLiteral("0"));
        form->addRow(label, edit);
        m_fields[i] = edit;
    }
    auto *get = new QPushButton(QStringLiteral("Retrieve"), this);
    get->setObjectName(QStringLiteral("S_Get"));
    auto *exit = new QPushButton(QStringLiteral("Cancel"), this);
    exit->setObjectName(QStringLiteral("S_Exit"));
    m_sid = new QLabel(QStringLiteral("   "), this);
    m_sid->setObjectName(QStringLiteral("lbl2"));
    m_sid->setCursor(Qt::PointingHandCursor);
    // The filter turns a mouse release on this label into a click, which eventFilter handles.
    m_sid->installEventFilter(this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_sid);
    buttons->addStretch(1);
    buttons->addWidget(get);
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    connect(get, &QPushButton::clicked, this, &TFrmUnitInfo::retrieve);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmUnitInfo::showEvent(QShowEvent *event)
{
    G_TranslateForm(this);
    // The base show runs first, so the dialog is on screen before retrieve talks to the terminal.
    QDialog::showEvent(event);
    retrieve();
}

void TFrmUnitInfo::retrieve()
{
    TDeviceInfo *device = openDevice();
    // On failure, openDevice has already told the operator why. A non-null device also means
    // DMdevice is set, so the calls below can use it.
    if (!device)
        return;
    const TerminalBusy busy;
    // A failed query leaves its fields as they were, such as the initial 0 of Records or the
    // values from the last retrieve.
    if (DMdevice->GetMachineType(device))
        m_fields[TerminalType]->setText(device->machineType.text);
    DeviceCounts counts;
    if (DMdevice->GetCounts(device, counts)) {
        m_fields[Employees]->setText(QString::number(counts.employees));
        m_fields[Fingerprints]->setText(QString::number(counts.fingerprints));
        m_fields[Passwords]->setText(QString::number(counts.passwords));
        m_fields[Cards]->setText(QString::number(counts.cards));
        m_fields[NewRecords]->setText(QString::number(counts.newRecords));
        m_fields[Records]->setText(QString::number(counts.allRecords));
    }
    if (DMdevice->GetFirmware(device))
        m_fields[Firmware]->setText(device->para1.firmware);
    if (DMdevice->GetSN(device))
        m_fields[SerialNumber]->setText(device->sn.text);
}

bool TFrmUnitInfo::eventFilter(QObject *watched, QEvent *event)
{
    // Only a mouse release counts, and the event is still passed on to the base filter.
    if (watched == m_sid && event->type() == QEvent::MouseButtonRelease) {
        // The terminal is looked up again, so nothing is shown once it has left the list.
        if (const TDeviceInfo *terminal = device())
            MessageBox::notice(this, QString::number(terminal->stat.answeringNumber));
    }
    return QDialog::eventFilter(watched, event);
}
