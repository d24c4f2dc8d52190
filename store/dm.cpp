#include "dm.h"

#include "connectionstring.h"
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
    if (DM == this)
        DM = nullptr;
}

bool TDM::connectTo(const QString &connectionString, QString *error, SchemaUpgradeReport *schema)
{
    close();
    if (schema)
        *schema = SchemaUpgradeReport();
    const ConnectionString target = ConnectionString::parse(connectionString);
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QString driver = target.driverName();
    if (driver.isEmpty())
        return fail(QStringLiteral("Unknown database provider \"%1\"").arg(target.provider));
    // The database is delivered with the program folder; a missing file is an error, not
    // an invitation to start an empty one.
    if (!QFileInfo(target.dataSource).isFile())
        return fail(QStringLiteral("Database file \"%1\" not found").arg(target.dataSource));
    // SQLite takes an empty file for a new database and reports a foreign one only at the
    // first statement; neither is a database of this program.
    if (driver == QLatin1String("QSQLITE")) {
        const std::optional<QByteArray> header = readHeader(target.dataSource);
        const bool empty = header && header->isEmpty();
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

    QSqlDatabase db = QSqlDatabase::addDatabase(driver, ConnectionName);
    db.setDatabaseName(target.dataSource);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        const QString why = db.lastError().text();
        db = QSqlDatabase(); // close() can only remove a connection nobody holds
        close();
        return fail(why);
    }
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("PRAGMA journal_mode=DELETE")) || !probe.exec(QStringLiteral("PRAGMA synchronous=FULL"))
        || !probe.exec(QStringLiteral("select count(*) from sqlite_master"))) {
        const QString why = probe.lastError().text();
        probe = QSqlQuery();
        db = QSqlDatabase();
        close();
        return fail(why);
    }
    probe = QSqlQuery();
    const SchemaUpgradeReport layout = G_UpgradeDatabase(db, UpgradeProgress);
    if (schema)
        *schema = layout;
    if (!layout.usable()) {
        db = QSqlDatabase();
        close();
        return fail(layout.text());
    }
    return true;
}

void TDM::close()
{
    if (QSqlDatabase::contains(ConnectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(ConnectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(ConnectionName);
    }
}

bool TDM::isOpen() const
{
    return QSqlDatabase::contains(ConnectionName) && QSqlDatabase::database(ConnectionName, false).isOpen();
}

QSqlDatabase TDM::con1() const
{
    return QSqlDatabase::database(ConnectionName, false);
}
