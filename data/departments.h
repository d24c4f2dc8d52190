#pragma once

#include "dbresult.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

struct Department
{
    qint64 id = 0;
    QString name;
};

/**
 * The departments (table Dept). The table has no unique index on the name, so the unit
 * checks it: a name another department has is refused with isDuplicateKey() set.
 */
class Departments
{
public:
    explicit Departments(QSqlDatabase db);

    // Every department, by number.
    DbResult list(QList<Department> *departments) const;
    // Adds a department; *id gets its number.
    DbResult add(const QString &name, qint64 *id = nullptr);
    // Renames department `id`; its own name again is accepted.
    DbResult rename(qint64 id, const QString &name);
    // Refuses (isDuplicateKey) `name` when a department other than `id` has it; the
    // company (id 0) is checked this way before it takes a new name.
    DbResult checkName(qint64 id, const QString &name) const;
    // Removes the department and moves its employees to none (0). Both or neither.
    DbResult remove(qint64 id);

private:
    QSqlDatabase m_db;
};
