// The release tool: makes the release key pair and writes signed releases into a folder
// that a static web server serves as the update service.

#include "releasebuilder.h"
#include "releasekeys.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

// Prints the message to stderr with a "release: " prefix and returns 1, so callers can return it
// directly as the exit code.
int failure(const QString &text)
{
    fprintf(stderr, "release: %s\n", qPrintable(text));
    return 1;
}

int keygen(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a new release key pair: NAME.secret and NAME.public."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("out"), QStringLiteral("Base name of the two key files."), QStringLiteral("NAME")});
    // The arguments still begin with the program name, as QCommandLineParser expects. process ends
    // the program itself for --help or an unknown option.
    parser.process(arguments);
    if (!parser.isSet(QStringLiteral("out")))
        return failure(QStringLiteral("keygen needs --out NAME"));
    const QString base = parser.value(QStringLiteral("out"));
    // The public half is printed below in base64, to be pasted into each installation's settings.
    const ReleaseKeys::KeyPair keys = ReleaseKeys::generate();
    QString error;
    if (!ReleaseKeys::writeKeyPair(base, keys, &error))
        return failure(error);
    printf("Wrote %s.secret (keep it private) and %s.public.\n", qPrintable(base), qPrintable(base));
    printf("Put this line into section [Server] of each installation's UpdateClient.ini:\n");
    printf("PublicKey=%s\n", keys.publicKey.toBase64().constData());
    return 0;
}

int make(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a signed release into the update service's folder."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("number"), QStringLiteral("Version as a whole number, above the installed one."), QStringLiteral("N")},
        {QStringLiteral("version"), QStringLiteral("Version as shown to the user, e.g. V1.2.0.5."), QStringLiteral("TEXT")},
        {QStringLiteral("files"), QStringLiteral("Folder with the new files, laid out as in the program folder."), QStringLiteral("DIR")},
        {QStringLiteral("notes"), QStringLiteral("Folder with Readme_<Language>.txt files (Readme_English.txt required)."), QStringLiteral("DIR")},
        {QStringLiteral("secret-key"), QStringLiteral("The NAME.secret file of keygen."), QStringLiteral("FILE")},
        {QStringLiteral("out"), QStringLiteral("The update service's folder."), QStringLiteral("DIR")},
    });
    parser.process(arguments);
    // All six options are required; the error names the first one missing.
    for (const char *option : {"number", "version", "files", "notes", "secret-key", "out"}) {
        if (!parser.isSet(QString::fromLatin1(option)))
            return failure(QStringLiteral("make needs --%1").arg(QString::fromLatin1(option)));
    }
    ReleaseInput release;
    bool numberOk = false;
    // toLongLong only checks that the text is a whole number. G_BuildRelease itself refuses zero
    // and negative numbers.
    release.versionNumber = parser.value(QStringLiteral("number")).toLongLong(&numberOk);
    if (!numberOk)
        return failure(QStringLiteral("--number must be a whole number"));
    release.version = parser.value(QStringLiteral("version"));
    release.filesFolder = parser.value(QStringLiteral("files"));
    release.notesFolder = parser.value(QStringLiteral("notes"));
    release.outFolder = parser.value(QStringLiteral("out"));
    QString error;
    // An empty key counts as failure and is reported with whatever readSecretKey left in error.
    release.secretKey = ReleaseKeys::readSecretKey(parser.value(QStringLiteral("secret-key")), &error);
    if (release.secretKey.isEmpty())
        return failure(error);
    if (!G_BuildRelease(release, &error))
        return failure(error);
    printf("Published %s (%lld) in %s.\n", qPrintable(release.version), static_cast<long long>(release.versionNumber), qPrintable(release.outFolder));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    // value(1) yields an empty string when no command was given, which falls through to the usage
    // text and exit code 2.
    const QString command = arguments.value(1);
    if (command != QLatin1String("keygen") && command != QLatin1String("make")) {
        fprintf(stderr, "usage: release keygen --out NAME\n"
                        "       release make --number N --version TEXT --files DIR --notes DIR --secret-key FILE --out DIR\n"
                        "       release COMMAND --help\n");
        return 2;
    }
    // Removing the command leaves the program name followed by the subcommand's options, the shape
    // each parser expects.
    arguments.removeAt(1);
    return command == QLatin1String("keygen") ? keygen(arguments) : make(arguments);
}
