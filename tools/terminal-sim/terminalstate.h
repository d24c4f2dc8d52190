#pragma once

#include "punchrecord.h"
#include "userrecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One stored punch of the stand-in terminal and whether it is still new (not yet
// downloaded and marked as read).
struct SimPunch
{
    PunchRecord record;
    bool isNew = true;
};

struct SimTemplate
{
    qint64 userCode = 0;
    int finger = 0;
    QByteArray data; // 338 bytes
};

// Everything a stand-in terminal remembers; kept in a JSON state file.
struct TerminalState
{
    quint32 deviceNumber = 1;
    QString serialNumber = QStringLiteral("SIM00001");
    QString machineType = QStringLiteral("SIM-F7");
    QByteArray firmware = QByteArray("V2.4.1\0\0ABC\x01\x02\x03\x04\x05", 16);
    QByteArray netBlock;   // 27 bytes
    QString user = QStringLiteral("0"); // credentials a LAN network setting must carry
    QString password = QStringLiteral("90417");
    QString macAddress = QStringLiteral("00-1A-2B-3C-4D-5E");
    QList<UserRecord> users;
    QList<SimTemplate> templates;
    QList<SimPunch> punches;

    TerminalState();

    // Returns false and sets *error when the file cannot be read or is no state file.
    static bool load(const QString &path, TerminalState &state, QString *error = nullptr);
    bool save(const QString &path) const;

    // Adds `count` new punches of employees 1 to 50, a few minutes apart. With
    // `doublePressEvery` n > 0, every n-th of them is a double press: the previous employee
    // again in the same second, with the other check type.
    void generatePunches(int count, int doublePressEvery = 0);
    // Finger mask of the employee's templates (bit f - 1 for finger f).
    int fingerMaskOf(qint64 userCode) const;
};
