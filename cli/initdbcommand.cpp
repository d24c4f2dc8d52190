#include "initdbcommand.h"

#include "connectionstring.h"
#include "databasecreator.h"
#include "passwordhash.h"
#include "settings.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

int InitDbCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    const QCommandLineOption adminOption(QStringLiteral("admin"), QStringLiteral("Operator name."), QStringLiteral("NAME"),
                                         QStringLiteral("Admin"));
    const QCommandLineOption passwordOption(QStringLiteral("admin-password"), QStringLiteral("Operator password."),
                                            QStringLiteral("PASSWORD"));
    parser.addOptions({adminOption, passwordOption});
    if (!parser.parse(QStringList{name()} + arguments) || !parser.positionalArguments().isEmpty()) {
        err << "punchctl: " << (parser.errorText().isEmpty() ? QStringLiteral("unexpected arguments") : parser.errorText())
            << "\nusage: punchctl [--home DIR] " << synopsis() << Qt::endl;
        return 2;
    }
    const ConnectionString target = ConnectionString::parse(G_DBConnection);
    if (target.driverName().isEmpty()) {
        err << "punchctl: the database setting names provider \"" << target.provider << "\", which punchctl cannot create"
            << Qt::endl;
        return 1;
    }
    const QString operatorName = parser.value(adminOption).trimmed();
    const bool generated = !parser.isSet(passwordOption);
    const QString password = generated ? generatePassword() : parser.value(passwordOption);
    QDir().mkpath(QFileInfo(target.dataSource).path());
    QString error;
    if (!createDatabase(target.dataSource, operatorName, password, &error)) {
        err << "punchctl: " << error << Qt::endl;
        return 1;
    }
    out << "Created " << target.dataSource << "\n";
    out << "Operator: " << operatorName << "\n";
    if (generated)
        out << "Password: " << password << "  (shown only now; change it in Punchbook under Menu > Password)\n";
    out.flush();
    return 0;
}
