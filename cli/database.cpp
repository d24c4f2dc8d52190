#include "database.h"

#include "dm.h"
#include "settings.h"

bool openDatabase(TDM &dm, QTextStream &err)
{
    QString error;
    if (dm.connectTo(G_DBConnection, &error))
        return true;
    err << "punchctl: cannot open the database: " << error << "\n"
        << "(create one with: punchctl --home DIR init-db)" << Qt::endl;
    return false;
}
