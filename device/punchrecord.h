#pragma once

#include "datetimevalue.h"

#include <QByteArray>

// One punch as a terminal reports it in a record batch (14 bytes).
struct PunchRecord
{
    qint64 userId = 0;
    DateTimeValue checkTime;
    int backCode = 0;
    int checkType = 0; // the whole type byte, open-door bit included
    int workCode = 0;
    bool openDoor = false;

    static constexpr int Size = 14;
    // Decodes the record at `offset` of a batch payload.
    static PunchRecord decode(const QByteArray &bytes, int offset);
    // The terminal's time field: whole seconds since 2000-01-02 00:00:00.
    static DateTimeValue timeFromSeconds(quint32 seconds);
    static quint32 secondsFromTime(const DateTimeValue &time);
    QByteArray encode() const;
};
