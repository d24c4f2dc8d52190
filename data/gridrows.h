#pragma once

#include "dbresult.h"

#include <QSqlQuery>

/**
 * An executed list for a grid: the rows stay with the query and are read as the grid
 * needs them. On failure the query holds no rows and `result` has the database's message.
 */
struct GridRows
{
    QSqlQuery query;
    DbResult result;
};
