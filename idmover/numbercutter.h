#pragma once

#include "renumberparameters.h"

#include <QtGlobal>

#include <optional>

// The number an employee number becomes on terminals of the parameters' length, before
// repeats are resolved: nothing when it has that many digits already (or is negative,
// which no rule can cut).
std::optional<qint64> G_CutEmployeeNumber(qint64 number, const RenumberParameters &parameters);

// The smallest number with `length` digits ("1" followed by length - 1 zeros).
qint64 G_SmallestNumberOfLength(int length);
