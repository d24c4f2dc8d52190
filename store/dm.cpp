#include "dm.h"

#include "connectionstring.h"
#include "databaseconnection.h"
#include "language.h"
#include "languagedefaults.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

TDM *DM = nullptr;

namespace {

// The first bytes of the file; nothing when it cannot be read (SQLite then says why).
std::optional<QByteArray> readHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.read(16);
}

// Finds the key among the built-in upgrade texts so the language file is read with its English
// default; an unknown key is returned unchanged.
QString upgradeText(const QString &key)
{
    for (const auto &[name, english] : LanguageDefaults::upgradeTexts()) {
        if (name == key)
            return G_ReadLngString(LanguageDefaults::DBUpgrade, key, english);
    }
    return key;
}

} // namespace
const QString TDM::ConnectionName = QStringLiteral("con1");

TDM::TDM()
{
    DM = this;
}

TDM::~TDM()
{
    close();
    // DM is cleared only when it still points here, so destroying an older TDM after a newer one
    // was built leaves the newer one published.
    if (DM == this)
        DM = nullptr;
}

bool TDM::connectTo(const QString &connectionString, QString *error, SchemaUpgradeReport *schema)
{
    close();
    if (schema)
        *schema = SchemaUpgradeReport();
    const ConnectionString target = ConnectionString::parse(connectionString);
    auto fail = [this, error](const QString &why) {
        close();
        if (error)
            *error = why;
        return false;
    };
    // SQLite takes an empty file for a new database and reports a foreign one only at the
    // first statement; neither is a database of this program.
    if (!target.isServer() && QFileInfo(target.dataSource).isFile()) {
        const std::optional<QByteArray> header = readHeader(target.dataSource);
        const bool empty = header && header->isEmpty();
        // An unreadable file yields no header and passes, so SQLite reports the reason. A text
        // file's first 16 bytes fail the prefix test and give NotSqlite.
        if (empty || (header && !header->startsWith(QByteArray("SQLite format 3\0", 16)))) {
            const QString why = upgradeText(empty ? QStringLiteral("EmptyFile") : QStringLiteral("NotSqlite")).arg(target.dataSource);
            if (schema) {
                schema->outcome = SchemaUpgradeReport::Outcome::NotDatabase;
                schema->database = target.dataSource;
                schema->error = why;
            }
            return fail(why);
        }
    }
    QString why;
    if (!G_OpenConnection(target, ConnectionName, &why))
        return fail(why);
    if (!target.isServer()) {
        QSqlQuery probe(con1());
        // The sqlite_master count is the first statement that reads the file, so a damaged or
        // foreign file fails here; the first failing statement's error is kept.
        if (!probe.exec(QStringLiteral("PRAGMA journal_mode=DELETE")) || !probe.exec(QStringLiteral("PRAGMA synchronous=FULL"))
            || !probe.exec(QStringLiteral("select count(*) from sqlite_master")))
            why = probe.lastError().text();
    }
    if (!why.isEmpty())
        return fail(why); // close() can only remove a connection nobody holds: the probe is gone
    const SchemaUpgradeReport layout = G_UpgradeDatabase(con1(), UpgradeProgress);
    if (schema)
        *schema = layout;
    // When the layout is not usable, fail closes the connection and returns false with
    // layout.text() as the error, while *schema still holds the full report.
    return layout.usable() || fail(layout.text());
}

void TDM::close()
{
    G_RemoveConnection(ConnectionName);
}

bool TDM::isOpen() const
{
    return QSqlDatabase::contains(ConnectionName) && QSqlDatabase::database(ConnectionName, false).isOpen();
}

QSqlDatabase TDM::con1() const
{
    return QSqlDatabase::database(ConnectionName, false);
}
