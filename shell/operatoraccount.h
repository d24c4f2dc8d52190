#pragma once

#include <QString>

// The operator accounts of LoginAdmin. Names compare without regard to case; passwords
// are checked against their stored hashes.
namespace OperatorAccount {

// True when an operator of that name has that password.
bool verify(const QString &name, const QString &password);

// Gives the operator `oldName`, whose password must be `oldPassword`, the name `newName`
// and, unless keepPassword is set, the password `newPassword`. Returns the number of
// accounts changed (0 for a wrong name or password), or -1 on a database error.
int change(const QString &oldName, const QString &oldPassword, const QString &newName, const QString &newPassword,
           bool keepPassword);

} // namespace OperatorAccount
