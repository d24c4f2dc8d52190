/*
 * Checks and changes operator accounts in LoginAdmin. Lookups go through matchingHash, which tests
 * each stored salted hash of a name against the given password; verify and change both rest on it.
 * change runs the check and the update in one transaction; setPassword and names run a single
 * statement each.
 */
#include "operators.h"

#include "passwordhash.h"
#include "statement.h"
#include "transaction.h"

#include <QSqlQuery>

Operators::Operators(QSqlDatabase db)
    : m_db(std::move(db))
{
}

DbResult Operators::matchingHash(const QString &name, const QString &password, QString *hash) const
{
    hash->clear();
    QSqlQuery q(m_db);
    // Salted hashes cannot be matched in SQL, so every row of the trimmed name is fetched and
    // tested in turn.
    const DbResult result = execute(q, QStringLiteral("select * from LoginAdmin where Username=:Username"), {{QStringLiteral(":Username"), name.trimmed()}});
    // Stops at the first matching hash; a failed query reads no rows and leaves *hash empty.
    while (result && hash->isEmpty() && q.next()) {
        const QString stored = q.value(QStringLiteral("PWD")).toString();
        if (verifyPassword(password, stored))
            *hash = stored;
    }
    return result;
}

DbResult Operators::verify(const QString &name, const QString &password, bool *valid) const
{
    QString hash;
    const DbResult result = matchingHash(name, password, &hash);
    *valid = result && !hash.isEmpty();
    return result;
}

DbResult Operators::change(const QString &oldName, const QString &oldPassword, const QString &newName, const QString &newPassword,
                           bool keepPassword, int *changed)
{
    *changed = 0;
    // The check and the update share one transaction, so the hash tested below is the one the
    // update's condition names.
    Transaction transaction(m_db);
    if (!transaction.begun())
        return transaction.begun();
    QString oldHash;
    DbResult result = matchingHash(oldName, oldPassword, &oldHash);
    if (!result || oldHash.isEmpty())
        return result;
    // With keepPassword the stored hash is reused as it is, so the old password keeps working
    // without being rehashed.
    const QString newHash = keepPassword ? oldHash : hashPassword(newPassword);
    if (newHash.isEmpty())
        return DbResult::failed(QStringLiteral("The password could not be hashed"));
    QSqlQuery q(m_db);
    // Matching the old hash too means that only the account just verified changes, not another row
    // of the same name with a different password.
    result = execute(q, QStringLiteral("update LoginAdmin set Username=:Username,PWD=:PWD where Username=:OUsername and PWD=:OPWD"),
                     {{QStringLiteral(":Username"), newName.trimmed()},
                      {QStringLiteral(":PWD"), newHash},
                      {QStringLiteral(":OUsername"), oldName.trimmed()},
                      {QStringLiteral(":OPWD"), oldHash}});
    if (!result)
        return result;
    // The count is taken before the commit and given to the caller only if the commit succeeds.
    const int rows = q.numRowsAffected();
    result = transaction.commit();
    if (result)
        *changed = rows;
    return result;
}

DbResult Operators::setPassword(const QString &name, const QString &newPassword, int *changed)
{
    *changed = 0;
    const QString hash = hashPassword(newPassword);
    if (hash.isEmpty())
        return DbResult::failed(QStringLiteral("The password could not be hashed"));
    QSqlQuery q(m_db);
    // No old password is asked for: every row of the trimmed name gets the same new hash, and an
    // unknown name changes 0 rows.
    const DbResult result = execute(q, QStringLiteral("update LoginAdmin set PWD=:PWD where Username=:Username"),
                                    {{QStringLiteral(":PWD"), hash}, {QStringLiteral(":Username"), name.trimmed()}});
    if (result)
        *changed = q.numRowsAffected();
    return result;
}

DbResult Operators::names(QStringList *names) const
{
    names->clear();
    QSqlQuery q(m_db);
    // No order is asked for, so names come in whatever order the engine returns.
    const DbResult result = execute(q, QStringLiteral("select Username from LoginAdmin"));
    while (result && q.next())
        names->append(q.value(0).toString());
    return result;
}
