#pragma once

#include "renumberparameters.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

class TDMrenumber;

// What a renumbering tells while it runs. Every member may be left empty.
struct RenumberCallbacks
{
    std::function<void(const QString &)> status;          // "Open Database", "Open query"
    std::function<void(int)> progress;                    // percent of the employees done
    std::function<void(qint64 to, qint64 from)> moving;   // before an employee moves
    std::function<void(qint64 to, qint64 from)> changed;  // after the employee's move was committed
    std::function<void(qint64)> unchangeable;             // a number that cannot be shortened
};

struct RenumberResult
{
    bool ok = false;
    QString error;                           // the database's message when !ok
    QList<QPair<qint64, qint64>> changes;    // (new, old), in the order made
    QList<qint64> errorList;                 // numbers left as they were for want of a free one
};

/**
 * Shortens every employee number to the parameters' length: the employees are walked from
 * the highest number down, each is cut by the rule, and one whose cut number belongs to
 * someone else either keeps its number or gets the next free number above the highest one
 * of that length. Each employee moves in one transaction; a failure ends the run and
 * leaves the employees moved before it moved.
 */
class Renumbering
{
public:
    // Opens the database, or returns nothing with the reason in *error.
    using Opener = std::function<std::unique_ptr<TDMrenumber>(QString *error)>;

    Renumbering(const RenumberParameters &parameters, RenumberCallbacks callbacks);

    RenumberResult run(const Opener &open) const;

    // The status line of one move.
    static QString moveText(qint64 to, qint64 from);

private:
    void status(const QString &text) const;

    RenumberParameters m_parameters;
    RenumberCallbacks m_callbacks;
};
