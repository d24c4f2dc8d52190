/*
 * Prepares the runtime folder before QApplication exists, then creates the data module and lets
 * ProgramStart run the login and build the main window; with no window it exits with 0 without
 * entering the event loop.
 */
#include "dm.h"
#include "mainwindow.h"
#include "programstart.h"
#include "runtimefolder.h"
#include "screens.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    G_PrepareRuntimeFolder();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrella Rudu"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vantrella Rudu"));
    G_RegisterScreens();
    TDM dm;
    const std::unique_ptr<TfrmMain> main = ProgramStart::run(ProgramStart::runLoginDialog);
    if (!main)
        return 0;
    return app.exec();
}
