#pragma once

#include "statement.h"

#include <QList>

// ":prefix0,:prefix1,..." for an "in (...)" list, with one binding per id appended to
// `bindings`: chosen rows are named by bound values, never by text.
QString boundIdList(const QList<qint64> &ids, const QString &prefix, Bindings &bindings);

// Ids per statement: engines limit the number of bound values of one statement.
inline constexpr int IdsPerStatement = 500;
