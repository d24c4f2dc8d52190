#include "sqlerrors.h"

#include <QSqlError>

bool isDuplicateKeyError(const QSqlError &error)
{
    // SQLite's extended codes for a unique or primary key, and its plain constraint code.
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("2067") || code == QLatin1String("1555")
        || (code == QLatin1String("19") && error.databaseText().contains(QLatin1String("UNIQUE"), Qt::CaseInsensitive));
}
