/*
 * Rounds hours to hundredths, either directly or after cutting them down to whole clock units.
 */
#include "roundclock.h"

#include "logs.h"

#include <QString>

#include <cfenv>
#include <cmath>

double G_RoundTo2(double value)
{
    // nearbyint follows the current rounding mode, which is to-nearest-even by default.
    return std::nearbyint(value / 0.01) * 0.01;
}

double G_RoundClock(int mode, double hours, double unitMinutes)
{
    // A unit of 0 is checked before the mode, so mode 1 with unit 0 still rounds.
    if (unitMinutes == 0)
        return G_RoundTo2(hours);
    if (mode == 1)
        return 0;
    // Example: 7.9 hours in 15-minute units is 474 / 15 = 31.6, cut to 31, giving 15 * 31 / 60 =
    // 7.75.
    const double units = std::trunc(hours * 60 / unitMinutes);
    if (!std::isfinite(units) || std::fabs(units) > 9.0e18) {
        G_WriteErrLog(QStringLiteral("G_RoundClock"), QStringLiteral("Invalid floating point operation"));
        return 0;
    }
    return G_RoundTo2(unitMinutes * units / 60);
}
