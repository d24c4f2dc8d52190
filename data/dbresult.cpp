#include "dbresult.h"

#include "sqlerrors.h"

#include <QSqlError>

DbResult DbResult::failed(const QSqlError &error)
{
    DbResult result;
    result.m_ok = false;
    // The database's own words; the driver's addition ("Unable to fetch row") tells the
    // operator nothing.
    result.m_message = G_DatabaseMessage(error);
    if (result.m_message.isEmpty())
        result.m_message = QStringLiteral("The database refused the statement");
    result.m_duplicateKey = isDuplicateKeyError(error);
    return result;
}

DbResult DbResult::failed(const QString &message)
{
    DbResult result;
    result.m_ok = false;
    result.m_message = message;
    return result;
}

DbResult DbResult::alreadyExists(const QString &message)
{
    DbResult result = failed(message);
    result.m_duplicateKey = true;
    return result;
}
