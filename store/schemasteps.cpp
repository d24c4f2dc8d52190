#include "schemasteps.h"

QStringList SchemaStep::statementsFor(DatabaseEngine engine) const
{
    switch (engine) {
    case DatabaseEngine::SQLite:
        return sqlite;
    case DatabaseEngine::PostgreSQL:
        return postgresql;
    }
    return {};
}

int G_FirstLayoutOf(DatabaseEngine engine)
{
    switch (engine) {
    case DatabaseEngine::SQLite:
        return 0;
    case DatabaseEngine::PostgreSQL:
        return 1;
    }
    return 0;
}

const QList<SchemaStep> &G_SchemaSteps()
{
    // Databases made before layouts were numbered are layout 0. An engine added later starts
    // at the layout of its creation script and needs no statements for the steps before it.
    static const QList<SchemaStep> steps = {
        {1,
         QStringLiteral("the punch key covers the whole record, so two different records of one second are both kept"),
         {QStringLiteral("DROP INDEX IF EXISTS Checkinout_Userid_CheckTime_Sensorid"),
          QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS Checkinout_Record ON Checkinout "
                         "(Userid, CheckTime, Sensorid, CheckType, BackCode, WorkCode, OpenDoorFlag)")},
         {}}, // a server's database starts at layout 1
    };
    return steps;
}
