/*
 * Cuts an employee number to a fixed count of digits by one of three rules, fills a short result
 * with a digit, and checks the parameters that steer this before a run.
 */
#include "numbercutter.h"

#include <QString>

namespace {

// Copy(text, index, count) with 1-based index, as the rules were first written: an index
// below 1 starts at the first character without shortening the count.
QString copyFrom(const QString &text, qsizetype index, qsizetype count)
{
    if (count <= 0)
        return QString();
    return text.mid(qMax<qsizetype>(index, 1) - 1, count);
}

} // namespace

QString RenumberParameters::problem() const
{
    if (length < ShortestLength || length > LongestLength)
        return QStringLiteral("the length must lie between %1 and %2").arg(ShortestLength).arg(LongestLength);
    // start is checked only for the From rule; the other rules ignore it.
    if (rule == CutRule::From && (start < 1 || start > length))
        return QStringLiteral("the first digit taken must lie between 1 and the length (%1)").arg(length);
    if (fill < QLatin1Char('0') || fill > QLatin1Char('9'))
        return QStringLiteral("the fill character must be a digit");
    return QString();
}

// Multiplies 1 by ten, length - 1 times: length 1 gives 1 and length 6 gives 100000.
qint64 G_SmallestNumberOfLength(int length)
{
    qint64 smallest = 1;
    for (int i = 1; i < length; ++i)
        smallest *= 10;
    return smallest;
}

std::optional<qint64> G_CutEmployeeNumber(qint64 number, const RenumberParameters &parameters)
{
    if (number < 0)
        return std::nullopt;
    const QString digits = QString::number(number);
    const qsizetype n = digits.size();
    const int length = parameters.length;
    if (n == length)
        return std::nullopt;
    QString cut;
    switch (parameters.rule) {
    case CutRule::First:
        cut = digits.left(length);
        break;
    case CutRule::Last:
        // Last with length 6: "1234567" (n = 7) copies 6 characters from the first and gives
        // 123456; "12345678" copies 6 from the second and gives 234567.
        cut = n > length ? copyFrom(digits, n - length, length) : digits;
        break;
    case CutRule::From:
        cut = copyFrom(digits, parameters.start - 1, n - parameters.start).left(length);
        break;
    }
    // A cut shorter than the length is filled here: 42 at length 4 with fill '1' becomes 1142 in
    // front or 4211 behind.
    while (cut.size() < length) {
        if (parameters.pad == PadSide::Front)
            cut.prepend(parameters.fill);
        else
            cut.append(parameters.fill);
    }
    return cut.toLongLong();
}
