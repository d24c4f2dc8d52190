/*
 * Checks and changes LoginAdmin accounts through DM's shared query. matchingHash finds the stored
 * hash that the given password verifies against; verify and change both rely on it, and change
 * then rewrites the row picked out by name and that hash.
 */
#include "operatoraccount.h"

#include "dm.h"
#include "passwordhash.h"

#include <QSqlQuery>
#include <QVariant>

namespace OperatorAccount {

namespace {

// The stored hash of the first account with that name and password, or empty.
QString matchingHash(const QString &name, const QString &password)
{
    QSqlQuery &q = DM->Qry();
    q.prepare(QStringLiteral("select * from LoginAdmin where Username=:Username"));
    q.bindValue(QStringLiteral(":Username"), name);
    if (!q.exec())
        return QString();
    QString found;
    // Several rows may share a name; the loop stops at the first whose hash verifies.
    while (found.isEmpty() && q.next()) {
        const QString hash = q.value(QStringLiteral("PWD")).toString();
        if (verifyPassword(password, hash))
            found = hash;
    }
    q.finish();
    return found;
}

} // namespace

bool verify(const QString &name, const QString &password)
{
    return !matchingHash(name, password).isEmpty();
}

int change(const QString &oldName, const QString &oldPassword, const QString &newName, const QString &newPassword,
           bool keepPassword)
{
    const QString oldHash = matchingHash(oldName, oldPassword);
    if (oldHash.isEmpty())
        return 0;
    // Keeping the password reuses the old hash, so the stored PWD stays as it was.
    const QString newHash = keepPassword ? oldHash : hashPassword(newPassword);
    if (newHash.isEmpty())
        return -1;
    QSqlQuery &q = DM->Qry();
    // Matching on the old hash as well as the name leaves other accounts of that name untouched.
    q.prepare(QStringLiteral("update LoginAdmin set Username=:Username,PWD=:PWD where Username=:OUsername and PWD=:OPWD"));
    q.bindValue(QStringLiteral(":Username"), newName);
    q.bindValue(QStringLiteral(":PWD"), newHash);
    q.bindValue(QStringLiteral(":OUsername"), oldName);
    q.bindValue(QStringLiteral(":OPWD"), oldHash);
    if (!q.exec())
        return -1;
    return q.numRowsAffected();
}

} // namespace OperatorAccount
