#pragma once

#include <QChar>
#include <QString>

// How an employee number too long (or too short) for the terminals is cut to their length.
enum class CutRule
{
    First, // the first digits
    Last,  // the digits before the last one (the first digits when just one too many)
    From,  // from a chosen digit on
};

// Where a cut number shorter than the length is filled.
enum class PadSide
{
    Front,
    Behind,
};

// What happens when the cut number belongs to another employee already.
enum class RepeatHandling
{
    AutomaticNumbering, // the next free number above the highest one of the length
    Keep,               // the employee keeps the old number
};

struct RenumberParameters
{
    static constexpr int ShortestLength = 1;
    static constexpr int LongestLength = 6;

    int length = LongestLength; // digits of a number on the terminals
    CutRule rule = CutRule::First;
    int start = 1; // first digit of CutRule::From, 1 to length
    PadSide pad = PadSide::Front;
    QChar fill = QLatin1Char('1'); // a decimal digit
    RepeatHandling repeat = RepeatHandling::AutomaticNumbering;

    // Empty when the parameters can be run; otherwise what is wrong, in English.
    QString problem() const;
};
