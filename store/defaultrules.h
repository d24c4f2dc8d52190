#pragma once

#include <QSqlDatabase>
#include <QString>

// Gives every employee the default rule of the kind of rules a salary type selects (0
// time-card rules of Scheduled0, 1 shift rules of Scheduled1), or rule 0 when that kind has
// no default rule. One transaction: on failure every employee keeps the rule they had and
// *error holds the database's message.
bool G_AssignDefaultRules(const QSqlDatabase &db, int salaryType, QString *error);
