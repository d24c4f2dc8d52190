#pragma once

#include "punchrow.h"

#include <QByteArray>

// One punch as a terminal reports it in a record batch (14 bytes).
struct PunchRecord : PunchRow
{
    static constexpr int Size = 14;
    // Decodes the record at `offset` of a batch payload.
    static PunchRecord decode(const QByteArray &bytes, int offset);
    // The terminal's time field: whole seconds since 2000-01-02 00:00:00.
    static DateTimeValue timeFromSeconds(quint32 seconds);
    static quint32 secondsFromTime(const DateTimeValue &time);
    QByteArray encode() const;
};
