#pragma once

#include "dbresult.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

/**
 * The operator accounts (table LoginAdmin). Names compare without regard to case and
 * without the blanks around them; passwords are kept as salted hashes and checked against
 * them (trimmed, see passwordhash.h).
 */
class Operators
{
public:
    explicit Operators(QSqlDatabase db);

    // *valid tells whether an operator of that name has that password.
    DbResult verify(const QString &name, const QString &password, bool *valid) const;

    /**
     * Gives operator `oldName`, whose password must be `oldPassword`, the name `newName`
     * and, unless keepPassword is set, the password `newPassword`. *changed gets the
     * number of accounts changed: 0 for a wrong name or password.
     */
    DbResult change(const QString &oldName, const QString &oldPassword, const QString &newName, const QString &newPassword,
                    bool keepPassword, int *changed);

    /**
     * Gives operator `name` the password `newPassword` without asking for the old one (for
     * a lost password; punchctl). *changed gets the number of accounts changed.
     */
    DbResult setPassword(const QString &name, const QString &newPassword, int *changed);
    // The operators' names, in table order.
    DbResult names(QStringList *names) const;

private:
    // The stored hash of the first account with that name and password, or empty.
    DbResult matchingHash(const QString &name, const QString &password, QString *hash) const;

    QSqlDatabase m_db;
};
