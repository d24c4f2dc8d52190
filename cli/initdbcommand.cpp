#include "initdbcommand.h"

#include "apppath.h"
#include "commandline.h"
#include "connectionstring.h"
#include "databasecreator.h"
#include "passwordhash.h"
#include "settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

// One line of standard input, so a password need not stand on the command line where every
// user of the computer can read it.
QString readLine()
{
    QTextStream in(stdin);
    return in.readLine();
}

} // namespace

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
    if (target.driverName().isEmpty())
        return parser.failed(QStringLiteral("the database setting names provider \"%1\", which punchctl cannot create").arg(target.provider));
    if (!target.problem().isEmpty())
        return parser.failed(target.problem());
    const QString operatorName = parser.value(adminOption).trimmed();
    const bool generated = !parser.isSet(passwordOption);
    QString password = generated ? generatePassword() : parser.value(passwordOption);
    if (password == QLatin1String("-"))
        password = readLine();
    if (!target.isServer())
        QDir().mkpath(QFileInfo(target.dataSource).path());
    QString error;
    if (!createDatabaseOn(connection, operatorName, password, &error))
        return parser.failed(error);
    out << "Created " << target.describe() << "\n";
    out << "Operator: " << operatorName << "\n";
    if (generated) {
        out << "Password: " << password << "  (shown only now)\n";
        out << "Change it in Punchbook under Menu > Password; a lost one is replaced with\n"
            << "    " << QCoreApplication::applicationFilePath() << " --home " << G_AppPath << " operator password\n";
    }
    if (target.isServer() && connection != G_DBConnection)
        out << "Point each computer's " << QFileInfo(G_IniPath()).fileName() << " at it, in section [SYSCONTROL]:\n"
            << "DBConnection=" << connection << "\n";
    out.flush();
    return CommandLine::Done;
}
