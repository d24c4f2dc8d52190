#include "runtimefolder.h"
#include "updateprogram.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    G_PrepareRuntimeFolder();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrella Rudu"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vantrella Rudu"));
    // The program ends when its window closes, not when the upgrade window hides itself
    // for the restart window.
    QApplication::setQuitOnLastWindowClosed(false);
    UpdateProgram program;
    QObject::connect(&program, &UpdateProgram::finished, &app, &QCoreApplication::quit);
    if (!program.start(QApplication::arguments().mid(1)))
        return 0;
    return app.exec();
}
