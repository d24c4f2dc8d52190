/*
 * Creates and initializes the main window, runs the login unless a setting skips it, then records
 * the settings and shows the window. A nullptr return ends the program.
 */
#include "programstart.h"

#include "logindialog.h"
#include "mainwindow.h"
#include "settings.h"

#include <QCoreApplication>

std::unique_ptr<TfrmMain> ProgramStart::run(const LoginRunner &login)
{
    auto main = std::make_unique<TfrmMain>();
    if (!main->initialize())
        return nullptr;
    TfrmLogin dialog(main.get());
    const bool skipLogin = G_ReadSettingInteger(SettingKey::DisPassword) == 1 || G_ReadSettingInteger(SettingKey::Restart) == 1;
    if (!skipLogin && !login(dialog))
        return nullptr;
    // Cleared so that a restart skips the login only once.
    G_WriteSetting(SettingKey::Restart, 0);
    G_WriteSetting(SettingKey::ExeName, QCoreApplication::applicationFilePath());
    main->show();
    return main;
}

bool ProgramStart::runLoginDialog(TfrmLogin &dialog)
{
    return dialog.exec() == QDialog::Accepted;
}
