#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// One employee as terminals keep it (40 bytes in user batches).
struct UserRecord
{
    qint64 userCode = 0;
    QString password; // digits; empty for none
    QString cardNumber; // decimal; empty for none
    QString name;
    int deptId = 0;
    int groupId = 0;
    int attType = 0;
    int fingerMask = 0; // bit k: finger k + 1 enrolled
    int hpwd = 0;
    int keep = 0;
    int other = 0;

    static constexpr int Size = 40;
    static constexpr int NameUnits = 10;

    static UserRecord decode(const QByteArray &bytes, int offset);
    // Returns nothing when the password is not a number of at most 6 digits below 2^20,
    // or the card number is not a number that fits 32 bits ("-1" and empty are no card).
    std::optional<QByteArray> encode() const;
};
