#pragma once

// A fresh database file in a throwaway program folder, connected as the program's one
// connection, for the tests of the data units.

#include "dm.h"
#include "testhome.h"

#include <QSqlDatabase>
#include <QTest>

struct DataBench
{
    DataBench() { QVERIFY(home.createAndConnect()); }
    QSqlDatabase db() const { return dm.con1(); }

    TestHome home;
    TDM dm;
};
