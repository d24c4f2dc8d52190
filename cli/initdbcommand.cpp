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

int InitDbCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    CommandLine parser(*this, err);
    const QCommandLineOption adminOption(QStringLiteral("admin"), QStringLiteral("Operator name."), QStringLiteral("NAME"),
                                         QStringLiteral("Admin"));
    const QCommandLineOption passwordOption(QStringLiteral("admin-password"), QStringLiteral("Operator password."),
                                            QStringLiteral("PASSWORD"));
    parser.addOptions({adminOption, passwordOption});
    if (!parser.parse(arguments))
        return CommandLine::Misused;
    const ConnectionString target = ConnectionString::parse(G_DBConnection);
    if (target.driverName().isEmpty())
        return parser.failed(QStringLiteral("the database setting names provider \"%1\", which punchctl cannot create").arg(target.provider));
    const QString operatorName = parser.value(adminOption).trimmed();
    const bool generated = !parser.isSet(passwordOption);
    QString password = generated ? generatePassword() : parser.value(passwordOption);
    if (!generated && password == QLatin1String("-")) {
        // From a pipe or the keyboard, so that the password never shows in the process list.
        QFile input;
        if (!input.open(stdin, QIODevice::ReadOnly))
            return parser.failed(QStringLiteral("cannot read the password from standard input"));
        password = QString::fromLocal8Bit(input.readLine());
        while (password.endsWith(QLatin1Char('\n')) || password.endsWith(QLatin1Char('\r')))
            password.chop(1);
        if (password.isEmpty())
            return parser.failed(QStringLiteral("no password on standard input"));
    }
    G_MakePrivateFolder(QFileInfo(target.dataSource).path());
    QString error;
    if (!createDatabase(target.dataSource, operatorName, password, &error))
        return parser.failed(error);
    out << "Created " << target.dataSource << "\n";
    out << "Operator: " << operatorName << "\n";
    if (generated) {
        out << "Password: " << password << "  (shown only now)\n";
        out << "Change it in Punchbook under Menu > Password; a lost one is replaced with\n"
            << "    " << QCoreApplication::applicationFilePath() << " --home " << G_AppPath << " operator password\n";
    }
    out.flush();
    return CommandLine::Done;
}
