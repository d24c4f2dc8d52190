/*
 * Starts the windowed tool: settings and language, skin, exclusive use of the program folder, the
 * backup question, and then the window over its own data module. The exclusive-use object, the
 * data module and the window are members, released in the order the destructor sets.
 */
#include "idmoverprogram.h"

#include "apppath.h"
#include "dm.h"
#include "exclusiveuse.h"
#include "idmovertexts.h"
#include "idmoversettings.h"
#include "idmoverwindow.h"
#include "language.h"
#include "messagebox.h"
#include "skin.h"

#include <QApplication>
#include <QFile>

namespace {

void applySkin(IdmoverSettings::Edition edition)
{
    // Only the standard edition uses a fixed style sheet from the Skins folder; if that file
    // cannot be opened, no style sheet is set and no error is shown.
    if (edition != IdmoverSettings::Edition::Standard) {
        G_ApplySkin();
        return;
    }
    QFile skin(G_AppPath + QStringLiteral("Skins/Office2007 Blue (internal).qss"));
    if (skin.open(QIODevice::ReadOnly))
        qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
}

} // namespace

IdmoverProgram::IdmoverProgram() = default;

IdmoverProgram::~IdmoverProgram()
{
    // The window's data module goes before the connection it holds, the lock last.
    m_window.reset();
    m_dm.reset();
    m_exclusive.reset();
}

bool IdmoverProgram::start(const DateTimeValue &now)
{
    const IdmoverSettings settings = IdmoverSettings::read();
    G_LoadLanguage();
    const bool noSettings = settings.edition == IdmoverSettings::Edition::None;
    if (noSettings)
        MessageBox::notice(nullptr, G_IdmoverText(IdmoverText::NoIniFile));
    applySkin(settings.edition);

    m_exclusive = std::make_unique<ExclusiveUse>(G_AppPath);
    switch (m_exclusive->outcome()) {
    case ExclusiveUse::Outcome::Alone:
        break;
    case ExclusiveUse::Outcome::LockUnusable:
        MessageBox::notice(nullptr, m_exclusive->detail());
        return false;
    // Another Idmover, a main program and a job all get the same close-the-main-software message.
    default:
        MessageBox::notice(nullptr, G_IdmoverText(IdmoverText::CloseMain));
        return false;
    }
    // Without a settings file there is no database whose backup could be asked about.
    if (noSettings)
        return false;
    if (!settings.backupIsRecent(now)
        && !MessageBox::confirm(nullptr, G_IdmoverText(IdmoverText::BackupFirst), QMessageBox::Question, QStringLiteral("System")))
        return false;

    // The data module is created before the window, which keeps a reference to it.
    m_dm = std::make_unique<TDM>();
    m_window = std::make_unique<TfrmIdmover>(settings, *m_dm);
    connect(m_window.get(), &TfrmIdmover::closed, this, &IdmoverProgram::finished);
    m_window->show();
    return true;
}
