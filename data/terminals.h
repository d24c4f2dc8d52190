#pragma once

#include "dbresult.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// One terminal as FingerClient keeps it.
struct TerminalRow
{
    qint64 id = 0;       // row key; ignored by add()
    int number = 0;      // ClientNumber
    QString name;        // ClientName
    int linkMode = 0;    // 0 USB, 1 LAN (the PC connects), 2 the terminal connects
    QString ipAddress;
    int port = 0;
};

/**
 * The terminals (table FingerClient). Number and name are each unique: a terminal whose
 * number or name another one has is refused with isDuplicateKey() set.
 */
class Terminals
{
public:
    explicit Terminals(QSqlDatabase db);

    // Every terminal, in table order.
    DbResult list(QList<TerminalRow> *terminals) const;
    // Adds the terminal; *id gets its row key.
    DbResult add(const TerminalRow &terminal, qint64 *id = nullptr);
    // Changes terminal `terminal.id`; refused when the row is gone.
    DbResult update(const TerminalRow &terminal);
    DbResult remove(qint64 id);

private:
    QSqlDatabase m_db;
};
