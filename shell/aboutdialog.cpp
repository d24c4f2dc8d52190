/*
 * Builds the about dialog: logo, name, version and up to three web addresses, with a translated
 * notice under them. The texts are filled in each time the dialog is shown. The version and
 * addresses are read from UpdateClient.ini, and the labels of an address left empty are hidden.
 * Clicks on an address label reach eventFilter, which opens that address with the desktop.
 */
#include "aboutdialog.h"

#include "formtranslator.h"
#include "language.h"
#include "pictures.h"
#include "profilefile.h"
#include "updateclientini.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Keys in the ini section "Server", in the same order as the captions and labels (0 website, 1
// support, 2 FAQ).
const char *const addressKeys[] = {"WebSite", "WebSup", "WebFaq"};

} // namespace

TfrmAbout::TfrmAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    resize(522, 346);

    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("img1"));
    auto *company = new QLabel(QStringLiteral("Punchbook"), this);
    company->setObjectName(QStringLiteral("lbl1"));
    QFont bold = company->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    company->setFont(bold);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    auto *versionCaption = new QLabel(QStringLiteral("Version "), this);
    versionCaption->setObjectName(QStringLiteral("lbl2"));
    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("lblVersion"));
    grid->addWidget(versionCaption, 0, 0);
    grid->addWidget(m_version, 0, 1);
    static const char *const captions[] = {"Website", "Support", "FAQ"};
    static const char *const valueNames[] = {"lblWebsite", "lblSupport", "lblFaq"};
    for (int i = 0; i < 3; ++i) {
        m_captions[i] = new QLabel(QString::fromLatin1(captions[i]), this);
        // The object names continue the series after lbl1 and lbl2: i + 3 gives lbl3 to lbl5.
        m_captions[i]->setObjectName(QStringLiteral("lbl%1").arg(i + 3));
        m_addresses[i] = new QLabel(this);
        m_addresses[i]->setObjectName(QString::fromLatin1(valueNames[i]));
        m_addresses[i]->setCursor(Qt::PointingHandCursor);
        // Labels do not emit clicks, so the dialog watches their mouse events through eventFilter.
        m_addresses[i]->installEventFilter(this);
        QFont link = m_addresses[i]->font();
        link.setUnderline(true);
        m_addresses[i]->setFont(link);
        grid->addWidget(m_captions[i], i + 1, 0);
        grid->addWidget(m_addresses[i], i + 1, 1);
    }
    grid->setColumnStretch(1, 1);

    m_notice = new QLabel(this);
    m_notice->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 24, 32, 12);
    layout->addWidget(m_logo);
    layout->addWidget(company);
    layout->addSpacing(12);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addWidget(m_notice);
}

void TfrmAbout::showEvent(QShowEvent *event)
{
    // Translation and the ini are read on every show, so a changed language or ini appears the
    // next time the dialog opens.
    G_TranslateForm(this);
    m_notice->setText(G_Msg(6));
    m_logo->setPixmap(G_Picture(QStringLiteral("logo.png")));
    const ProfileFile ini(UpdateClientIni::path());
    // If the key is missing, the version falls back to the fixed default written here.
    m_version->setText(ini.readString(QStringLiteral("CurrentVer"), QStringLiteral("Version"), QStringLiteral("V1.1.0")));
    for (int i = 0; i < 3; ++i) {
        // No address of our own to fall back on: an unconfigured one is left out.
        const QString address = ini.readString(QStringLiteral("Server"), QString::fromLatin1(addressKeys[i]), QString());
        m_addresses[i]->setText(address);
        // The caption is hidden together with its address, so no caption stands without a value.
        m_captions[i]->setVisible(!address.isEmpty());
        m_addresses[i]->setVisible(!address.isEmpty());
    }
    QDialog::showEvent(event);
}

bool TfrmAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (QLabel *address : m_addresses) {
            // Only the clicked label with text opens anything. QUrl::fromUserInput turns a bare
            // host name into a full URL.
            if (watched == address && !address->text().isEmpty())
                QDesktopServices::openUrl(QUrl::fromUserInput(address->text()));
        }
    }
    // The event is always passed on, so the label still handles it.
    return QDialog::eventFilter(watched, event);
}
