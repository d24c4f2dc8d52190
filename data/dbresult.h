#pragma once

#include <QString>

class QSqlError;

/**
 * What a data-access operation did: success, or the database's own message (or the
 * unit's, where it refuses something itself). Every operation of the data units returns
 * one; a failed operation has changed nothing unless its comment says otherwise.
 */
class [[nodiscard]] DbResult
{
public:
    // Success.
    DbResult() = default;

    static DbResult failed(const QSqlError &error);
    static DbResult failed(const QString &message);
    // The unit's own check found the key it guards taken (a table without a unique index).
    static DbResult alreadyExists(const QString &message);

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    // Empty on success.
    const QString &message() const { return m_message; }
    // The refusal came from a unique key, or from the unit's check of one: a row with the
    // same key is there.
    bool isDuplicateKey() const { return m_duplicateKey; }

private:
    bool m_ok = true;
    bool m_duplicateKey = false;
    QString m_message;
};
