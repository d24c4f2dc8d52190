#include "punchwriter.h"

#include "databaseconnection.h"
#include "logs.h"
#include "sqldialect.h"
#include "transaction.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>

#include <sqlite3.h>

namespace {

const QString insertHead = QStringLiteral("insert into Checkinout (%1) values ").arg(QLatin1String(PunchColumns));
constexpr int ColumnCount = 7;
const char *const columnNames[ColumnCount] = {"Userid", "CheckTime", "CheckType", "Sensorid", "BackCode", "WorkCode", "OpenDoorFlag"};

// ":Userid0", ":CheckTime0", ... for row 0, then row 1 and so on. Named placeholders, as
// binding by position makes Qt format a name for every value it binds.
const QString &placeholder(int row, int column)
{
    static QList<QString> names;
    const int at = row * ColumnCount + column;
    while (names.size() <= at) {
        const int n = static_cast<int>(names.size());
        names << QLatin1Char(':') + QLatin1String(columnNames[n % ColumnCount]) + QString::number(n / ColumnCount);
    }
    return names.at(at);
}

// "Insert unless already there" in the one form both engines take: a record the table holds
// is skipped by the statement itself, so concurrent downloads never double a punch.
QString insertText(int rows)
{
    QStringList values;
    for (int row = 0; row < rows; ++row) {
        QStringList fields;
        for (int column = 0; column < ColumnCount; ++column)
            fields << placeholder(row, column);
        values << QLatin1Char('(') + fields.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return insertHead + values.join(QLatin1Char(',')) + QStringLiteral(" on conflict do nothing");
}

QVariant columnValue(const PunchRow &punch, qint32 sensorId, int column)
{
    switch (column) {
    case 0:
        return punch.userId;
    case 1:
        return punch.checkTime.toDbText();
    case 2:
        return punch.checkType;
    case 3:
        return sensorId;
    case 4:
        return punch.backCode;
    case 5:
        return punch.workCode;
    default:
        return punch.openDoor ? 1 : 0;
    }
}

} // namespace

PunchWriter::PunchWriter(QSqlDatabase db, QString logPlace)
    : m_db(std::move(db))
    , m_logPlace(std::move(logPlace))
{
    const QVariant handle = m_db.driver() ? m_db.driver()->handle() : QVariant();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        m_native = *static_cast<sqlite3 *const *>(handle.data());
    if (PunchCopy::possible(m_db))
        m_way = ServerWay::Direct;
}

PunchWriter::~PunchWriter()
{
    // Not finished: the caller stopped on a failure and keeps nothing of the stream.
    m_stream.reset();
    m_streamSavepoint.reset();
    // One entry for all refused rows: err.log keeps only the last error of a place anyway.
    if (!m_lastRefusal.isEmpty() && !m_logPlace.isEmpty())
        G_WriteErrLog(m_logPlace, m_lastRefusal);
    for (const auto &[rows, statement] : m_nativeStatements)
        sqlite3_finalize(statement);
}

QSqlQuery &PunchWriter::statementFor(int rows)
{
    auto found = m_statements.find(rows);
    if (found == m_statements.end()) {
        QSqlQuery query(m_db);
        query.setForwardOnly(true);
        query.prepare(insertText(rows));
        found = m_statements.emplace(rows, std::move(query)).first;
    }
    return found->second;
}

sqlite3_stmt *PunchWriter::nativeStatementFor(int rows)
{
    auto found = m_nativeStatements.find(rows);
    if (found == m_nativeStatements.end()) {
        sqlite3_stmt *statement = nullptr;
        const QByteArray text = insertText(rows).toUtf8();
        if (sqlite3_prepare_v2(m_native, text.constData(), static_cast<int>(text.size()), &statement, nullptr) != SQLITE_OK)
            return nullptr;
        found = m_nativeStatements.emplace(rows, statement).first;
    }
    return found->second;
}

bool PunchWriter::writeNative(const QList<PunchRow> &punches, qint32 sensorId, int *inserted, QString *error, bool *rowLevel)
{
    sqlite3_stmt *statement = nativeStatementFor(static_cast<int>(punches.size()));
    if (!statement) {
        *error = QString::fromUtf8(sqlite3_errmsg(m_native));
        *rowLevel = false;
        return false;
    }
    int at = 1;
    for (const PunchRow &punch : punches) {
        const QByteArray time = punch.checkTime.toDbText().toLatin1();
        sqlite3_bind_int64(statement, at++, punch.userId);
        sqlite3_bind_text(statement, at++, time.constData(), static_cast<int>(time.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(statement, at++, punch.checkType);
        sqlite3_bind_int(statement, at++, sensorId);
        sqlite3_bind_int(statement, at++, punch.backCode);
        sqlite3_bind_int(statement, at++, punch.workCode);
        sqlite3_bind_int(statement, at++, punch.openDoor ? 1 : 0);
    }
    const int stepped = sqlite3_step(statement);
    *inserted = stepped == SQLITE_DONE ? sqlite3_changes(m_native) : 0;
    sqlite3_reset(statement);
    if (stepped == SQLITE_DONE)
        return true;
    *error = QString::fromUtf8(sqlite3_errmsg(m_native));
    *rowLevel = (sqlite3_extended_errcode(m_native) & 0xFF) == SQLITE_CONSTRAINT;
    return false;
}

bool PunchWriter::writeQt(const QList<PunchRow> &punches, qint32 sensorId, int *inserted, QString *error, bool *rowLevel)
{
    // Where a refused statement ends the transaction, the batch risks only its savepoint.
    std::optional<Transaction> savepoint;
    if (SqlDialect::refusalEndsTransaction(m_db) && !savepoint.emplace(m_db).begun()) {
        *error = m_db.lastError().text();
        *rowLevel = false;
        return false;
    }
    QSqlQuery &batch = statementFor(static_cast<int>(punches.size()));
    for (int row = 0; row < punches.size(); ++row) {
        for (int column = 0; column < ColumnCount; ++column)
            batch.bindValue(placeholder(row, column), columnValue(punches.at(row), sensorId, column));
    }
    if (batch.exec()) {
        *inserted = batch.numRowsAffected();
        if (!savepoint || savepoint->commit())
            return true;
        *error = m_db.lastError().text();
        *rowLevel = false;
        return false;
    }
    *error = batch.lastError().text();
    // Other engines give no portable code for it: every refusal is tried row by row there.
    *rowLevel = true;
    return false;
}

bool PunchWriter::transactionLost() const
{
    if (m_native)
        return sqlite3_get_autocommit(m_native) != 0;
    return G_ConnectionLost(m_db);
}

DbResult PunchWriter::write(const QList<PunchRow> &punches, qint32 sensorId, DownloadTally &tally)
{
    if (punches.isEmpty())
        return DbResult();
    if (m_way != ServerWay::Ordinary && (m_stream || startStream())) {
        m_streamed << StreamedBatch{punches, sensorId};
        if (m_stream->add(punches, sensorId) && !m_stream->serverSpoke())
            return DbResult();
        return endStream(tally);
    }
    return writeBatch(punches, sensorId, tally);
}

DbResult PunchWriter::finish(DownloadTally &tally)
{
    // A refused stream may go on as a staged one, which must end too.
    while (m_stream) {
        if (const DbResult ended = endStream(tally); !ended)
            return ended;
    }
    return DbResult();
}

bool PunchWriter::startStream()
{
    m_streamSavepoint.emplace(m_db);
    if (m_streamSavepoint->begun()) {
        bool ready = true;
        if (m_way == ServerWay::Staged) {
            // The connection's own table, which no other computer sees; named with its
            // schema so that no table of the same name elsewhere is ever emptied.
            QSqlQuery staging(m_db);
            ready = staging.exec(QStringLiteral("create temporary table if not exists pg_temp.pb_incoming (Userid bigint, CheckTime text, CheckType bigint, "
                                                "Sensorid bigint, BackCode bigint, WorkCode bigint, OpenDoorFlag bigint) on commit delete rows"))
                    && staging.exec(QStringLiteral("truncate pg_temp.pb_incoming"));
        }
        auto stream = std::make_unique<PunchCopy>(m_db, m_way == ServerWay::Direct ? PunchCopy::Target::Checkinout : PunchCopy::Target::Staging);
        QString ignored;
        if (ready && stream->begin(&ignored)) {
            m_stream = std::move(stream);
            return true;
        }
    }
    // The ordinary way then, which reports whatever is wrong with the connection.
    m_streamSavepoint.reset();
    m_way = ServerWay::Ordinary;
    return false;
}

bool PunchWriter::moveStaged(int *inserted, QString *error)
{
    QSqlQuery move(m_db);
    if (!move.exec(QStringLiteral("insert into Checkinout (%1) select %1 from pg_temp.pb_incoming on conflict do nothing").arg(QLatin1String(PunchColumns)))) {
        *error = move.lastError().text();
        return false;
    }
    *inserted = move.numRowsAffected();
    return true;
}

DbResult PunchWriter::endStream(DownloadTally &tally)
{
    QString error;
    bool stored = m_stream->end(&error);
    m_stream.reset();
    QList<StreamedBatch> batches = std::exchange(m_streamed, {});
    int count = 0;
    for (const StreamedBatch &batch : batches)
        count += static_cast<int>(batch.punches.size());
    int inserted = count;
    if (stored && m_way == ServerWay::Staged)
        stored = moveStaged(&inserted, &error);
    if (stored) {
        const DbResult released = m_streamSavepoint->commit();
        m_streamSavepoint.reset();
        if (!released)
            return released;
        tally.stored += inserted;
        tally.alreadyThere += count - inserted;
        return DbResult();
    }
    if (transactionLost()) {
        m_streamSavepoint.reset();
        return DbResult::failed(QStringLiteral("The database dropped the work in progress: ") + error);
    }
    m_streamSavepoint.reset(); // rolls the stream back
    if (m_way == ServerWay::Direct) {
        // Most often a punch that is there already; a direct stream would meet the next one
        // too, so these rows and all that follow go through the staging table.
        m_way = ServerWay::Staged;
        if (startStream()) {
            m_streamed = batches;
            for (const StreamedBatch &batch : batches) {
                if (!m_stream->add(batch.punches, batch.sensorId))
                    return endStream(tally);
            }
            return DbResult();
        }
    }
    // A row the table does not take: the ordinary way sorts the good rows from the bad.
    m_way = ServerWay::Ordinary;
    for (const StreamedBatch &batch : batches) {
        if (const DbResult written = writeBatch(batch.punches, batch.sensorId, tally); !written)
            return written;
    }
    return DbResult();
}

DbResult PunchWriter::writeBatch(const QList<PunchRow> &punches, qint32 sensorId, DownloadTally &tally)
{
    const int count = static_cast<int>(punches.size());
    QString error;
    bool rowLevel = false;
    int inserted = 0;
    if (m_native ? writeNative(punches, sensorId, &inserted, &error, &rowLevel) : writeQt(punches, sensorId, &inserted, &error, &rowLevel)) {
        tally.stored += inserted;
        tally.alreadyThere += count - inserted;
        return DbResult();
    }
    // Retrying a batch that failed for a lock or a full disk row by row would wait out the
    // lock once per row, or go on without the transaction the database has dropped.
    if (transactionLost())
        return DbResult::failed(QStringLiteral("The database dropped the work in progress: ") + error);
    if (!rowLevel)
        return DbResult::failed(error);
    // One of the rows was refused: row by row, to keep every good punch.
    for (const PunchRow &punch : punches) {
        const DbResult one = writeOne(punch, sensorId, tally);
        if (!one)
            return one;
    }
    return DbResult();
}

DbResult PunchWriter::writeOne(const PunchRow &punch, qint32 sensorId, DownloadTally &tally)
{
    std::optional<Transaction> savepoint;
    if (SqlDialect::refusalEndsTransaction(m_db) && !savepoint.emplace(m_db).begun())
        return DbResult::failed(m_db.lastError());
    QSqlQuery &single = statementFor(1);
    for (int column = 0; column < ColumnCount; ++column)
        single.bindValue(placeholder(0, column), columnValue(punch, sensorId, column));
    if (single.exec() && (!savepoint || savepoint->commit())) {
        if (single.numRowsAffected() > 0)
            ++tally.stored;
        else
            ++tally.alreadyThere;
        return DbResult();
    }
    if (transactionLost())
        return DbResult::failed(QStringLiteral("The database dropped the work in progress: ") + single.lastError().text());
    const QString code = single.lastError().nativeErrorCode();
    if (m_native && (code.toInt() & 0xFF) != SQLITE_CONSTRAINT)
        return DbResult::failed(single.lastError());
    ++tally.refused;
    QString text = single.lastError().text();
    for (int column = 0; column < ColumnCount; ++column)
        text += QLatin1Char(',') + single.boundValue(placeholder(0, column)).toString();
    m_lastRefusal = text;
    return DbResult();
}
