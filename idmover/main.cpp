/*
 * Starts the tool in one of two ways: headless, when the arguments ask for it, running the
 * scripted migration under a console application with stdout and stderr as its output; or with a
 * window, where an IdmoverProgram drives the user interface and ends the event loop through its
 * finished signal.
 */
#include "apppath.h"
#include "datetimevalue.h"
#include "headlessrun.h"
#include "idmoverprogram.h"
#include "runtimefolder.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (HeadlessRun::wanted(arguments)) {
        // Scripted migrations run where there is no display.
        QCoreApplication app(argc, argv);
        G_InitAppPath();
        QTextStream out(stdout);
        QTextStream err(stderr);
        return HeadlessRun::run(arguments, out, err, DateTimeValue::current());
    }
    G_PrepareRuntimeFolder();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrella Rudu"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vantrella Rudu"));
    // The program decides when to quit, not the last closed window: only its finished signal ends
    // the event loop, and a start that returns false leaves before the loop begins.
    QApplication::setQuitOnLastWindowClosed(false);
    G_InitAppPath();
    IdmoverProgram program;
    QObject::connect(&program, &IdmoverProgram::finished, &app, &QCoreApplication::quit);
    if (!program.start(DateTimeValue::current()))
        return 0;
    return app.exec();
}
