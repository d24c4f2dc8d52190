/*
 * Creates a new database, the one in the settings or the one given with --connection, with a first
 * operator. The connection text is parsed and checked before anything is created. The password is
 * generated, taken from the option, or read as one line from standard input when the option is
 * "-". For a file database its folder is made first. The result is printed on out: the generated
 * password once, and how to point the settings at the database when the target differs from the
 * setting.
 */
#include "initdbcommand.h"

#include "apppath.h"
#include "commandline.h"
#include "connectionstring.h"
#include "databasecreator.h"
#include "passwordhash.h"
#include "privatefiles.h"
#include "settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

int InitDbCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    CommandLine parser(*this, err);
    const QCommandLineOption adminOption(QStringLiteral("admin"), QStringLiteral("Operator name."), QStringLiteral("NAME"),
                                         QStringLiteral("Admin"));
    const QCommandLineOption passwordOption(QStringLiteral("admin-password"), QStringLiteral("Operator password (- reads it from standard input)."),
                                            QStringLiteral("PASSWORD"));
    const QCommandLineOption connectionOption(QStringLiteral("connection"), QStringLiteral("The database to create, instead of the setting."),
                                              QStringLiteral("CONNECTION"));
    parser.addOptions({adminOption, passwordOption, connectionOption});
    if (!parser.parse(arguments))
        return CommandLine::Misused;
    const QString connection = parser.isSet(connectionOption) ? parser.value(connectionOption) : G_DBConnection;
    const ConnectionString target = ConnectionString::parse(connection);
    // An empty driver name means punchctl has no driver for the named provider. This is checked
    // before the connection's own problem.
    if (target.driverName().isEmpty())
        return parser.failed(QStringLiteral("the database setting names provider \"%1\", which punchctl cannot create").arg(target.provider));
    if (!target.problem().isEmpty())
        return parser.failed(target.problem());
    // --admin defaults to Admin, and surrounding spaces are dropped.
    const QString operatorName = parser.value(adminOption).trimmed();
    const bool generated = !parser.isSet(passwordOption);
    QString password = generated ? generatePassword() : parser.value(passwordOption);
    if (!generated && password == QLatin1String("-")) {
        // From a pipe or the keyboard, so that the password never shows in the process list.
        QFile input;
        if (!input.open(stdin, QIODevice::ReadOnly))
            return parser.failed(QStringLiteral("cannot read the password from standard input"));
        password = QString::fromLocal8Bit(input.readLine());
        // Both kinds of line ending are stripped, so "secret\r\n" from a CRLF pipe becomes
        // "secret".
        while (password.endsWith(QLatin1Char('\n')) || password.endsWith(QLatin1Char('\r')))
            password.chop(1);
        if (password.isEmpty())
            return parser.failed(QStringLiteral("no password on standard input"));
    }
    // Only a file database needs a folder; the directory part of dataSource is made before the
    // database is created.
    if (!target.isServer())
        G_MakePrivateFolder(QFileInfo(target.dataSource).path());
    QString error;
    if (!createDatabaseOn(connection, operatorName, password, &error))
        return parser.failed(error);
    out << "Created " << target.describe() << "\n";
    out << "Operator: " << operatorName << "\n";
    const QString settingsFile = QFileInfo(G_IniPath()).fileName();
    if (generated)
        out << "Password: " << password << "  (shown only now)\n";
    // The DBConnection line is printed only for a server database that is not already the setting.
    if (target.isServer() && connection != G_DBConnection)
        out << "Point each computer's " << settingsFile << " at it, in section [SYSCONTROL]:\n"
            << "DBConnection=" << connection << "\n";
    if (generated) {
        // The recovery command gives this executable's full path and the home folder, each quoted
        // by shellWord, so that it can be pasted as it stands.
        out << "Change it in Punchbook under Menu > Password; a lost one is replaced with\n"
            << "    " << CommandLine::shellWord(QCoreApplication::applicationFilePath()) << " --home " << CommandLine::shellWord(G_AppPath) << " operator password\n";
        if (connection != G_DBConnection)
            out << "once that folder's " << settingsFile << " names this database.\n";
    }
    out.flush();
    return CommandLine::Done;
}
