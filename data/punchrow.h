#pragma once

#include "datetimevalue.h"

// One punch as Checkinout stores it, wherever it came from.
struct PunchRow
{
    qint64 userId = 0;
    DateTimeValue checkTime;
    int backCode = 0;
    int checkType = 0; // a terminal's whole type byte, open-door bit included
    int workCode = 0;
    bool openDoor = false;
};

// Checkinout's columns a punch fills, in the order every statement that stores punches names them.
inline constexpr char PunchColumns[] = "Userid,CheckTime,CheckType,Sensorid,BackCode,WorkCode,OpenDoorFlag";
