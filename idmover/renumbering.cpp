/*
 * Runs the renumbering: it checks the parameters, opens the tables through the given opener and
 * finds the highest number of the target length. It then walks the employee numbers in the
 * descending list the tables give, cutting each one, settling collisions and moving it. Status,
 * progress and each move are reported through the optional callbacks.
 */
#include "renumbering.h"

#include "dmrenumber.h"
#include "idmovertexts.h"
#include "numbercutter.h"

Renumbering::Renumbering(const RenumberParameters &parameters, RenumberCallbacks callbacks)
    : m_parameters(parameters)
    , m_callbacks(std::move(callbacks))
{
}

QString Renumbering::moveText(qint64 to, qint64 from)
{
    return QStringLiteral("%1 <-- %2").arg(to).arg(from);
}

void Renumbering::status(const QString &text) const
{
    if (m_callbacks.status)
        m_callbacks.status(text);
}

RenumberResult Renumbering::run(const Opener &open) const
{
    RenumberResult result;
    auto progress = [this](int percent) {
        if (m_callbacks.progress)
            m_callbacks.progress(percent);
    };
    result.error = m_parameters.problem();
    if (!result.error.isEmpty())
        return result;

    progress(0);
    status(G_IdmoverText(IdmoverText::OpenDatabase));
    const std::unique_ptr<TDMrenumber> tables = open(&result.error);
    if (!tables)
        return result;
    // For length 4, smallest is 1000 and limit is 10000, so only four-digit numbers count toward
    // highest; highest is then raised to at least smallest so that automatic numbers start above
    // it.
    const qint64 smallest = G_SmallestNumberOfLength(m_parameters.length);
    const qint64 limit = smallest * 10; // the first number with one digit too many
    qint64 highest = 0;
    if (!tables->highestNumber(smallest, limit, &highest, &result.error))
        return result;
    highest = qMax(highest, smallest);

    status(G_IdmoverText(IdmoverText::OpenQuery));
    QList<qint64> numbers;
    if (!tables->numbersDescending(&numbers, &result.error))
        return result;
    auto leaveUnchanged = [this, &result](qint64 number) {
        result.errorList << number;
        if (m_callbacks.unchangeable)
            m_callbacks.unchangeable(number);
    };
    for (qsizetype k = 0; k < numbers.size(); ++k) {
        const qint64 from = numbers.at(k);
        if (from < 0) {
            // No rule can cut a negative number; it is listed like one without a free number.
            leaveUnchanged(from);
        } else if (const std::optional<qint64> cut = G_CutEmployeeNumber(from, m_parameters); cut && *cut != from) {
            qint64 to = *cut;
            // Cut numbers raise highest even when they are free, so a later automatic number is
            // always above every number given out earlier in this run.
            highest = qMax(highest, to);
            bool taken = false;
            if (!tables->isTaken(to, &taken, &result.error))
                return result;
            bool move = true;
            if (taken) {
                if (m_parameters.repeat == RepeatHandling::Keep) {
                    move = false;
                } else if (highest + 1 >= limit) {
                    move = false;
                    leaveUnchanged(from);
                } else {
                    to = ++highest;
                }
            }
            if (move) {
                if (m_callbacks.moving)
                    m_callbacks.moving(to, from);
                if (!tables->renumber(from, to, &result.error))
                    return result;
                result.changes.append({to, from});
                if (m_callbacks.changed)
                    m_callbacks.changed(to, from);
            }
        }
        // Percent is k + 1 over the count; the loop only runs when the list is not empty, so the
        // division never sees zero.
        progress(static_cast<int>((k + 1) * 100 / numbers.size()));
    }
    progress(0);
    result.ok = true;
    return result;
}
