/*
 * Checks a database's recorded layout version against the program's and runs the missing steps in
 * order. G_UpgradeDatabase picks the engine and hands the program's steps to G_UpgradeSchema,
 * which sorts the database into an outcome, gathers one step per missing version, writes a safety
 * copy and then runs each step through runStep in its own transaction. The report records how far
 * it got, and text() turns it into a sentence from the language file.
 */
#include "schemaupgrade.h"

#include "language.h"
#include "languagedefaults.h"
#include "schemaengine.h"
#include "schemascript.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

using Outcome = SchemaUpgradeReport::Outcome;

// The tables every database had before layouts were numbered; finding them all is how a
// database of layout 0 is told from some other file.
const QStringList layoutZeroTables = {
    QStringLiteral("userinfo"),   QStringLiteral("Dept"),       QStringLiteral("FingerClient"), QStringLiteral("equser"),
    QStringLiteral("userfinger"), QStringLiteral("Checkinout"), QStringLiteral("UserLeave"),    QStringLiteral("Holiday"),
    QStringLiteral("Scheduled0"), QStringLiteral("Scheduled1"), QStringLiteral("LoginAdmin"),
};

// A key missing from upgradeTexts gives an empty text without the language file being read.
QString lng(const QString &key)
{
    for (const auto &[name, english] : LanguageDefaults::upgradeTexts()) {
        if (name == key)
            return G_ReadLngString(LanguageDefaults::DBUpgrade, key, english);
    }
    return {};
}

// Returns true when the step was applied, or was found already applied, and committed; any other
// outcome leaves the step's transaction rolled back.
bool runStep(SchemaEngine &engine, const SchemaStep &step, QString *error)
{
    if (!engine.beginStep(error))
        return false;
    // Another program may have run this step while we waited for the write lock.
    const std::optional<int> now = engine.storedVersion(error);
    // The version is read again inside the transaction: when it is already at or past
    // step.version, the step commits with nothing run.
    bool ok = now.has_value();
    if (ok && *now < step.version) {
        QSqlQuery q(engine.database());
        for (const QString &statement : step.statementsFor(engine.engine())) {
            if (!q.exec(statement)) {
                *error = q.lastError().text();
                ok = false;
                break;
            }
        }
        // Releases the query's results before the version is written and the transaction
        // committed.
        q.finish();
        // The version is written only when every statement succeeded, in the same transaction, so
        // the number never moves without the layout.
        ok = ok && engine.setStoredVersion(step.version, error);
    }
    if (ok && engine.commitStep(error))
        return true;
    // A failed beginStep returns earlier, without a rollback.
    engine.rollbackStep();
    return false;
}

} // namespace

// The result follows the order of layoutZeroTables; "USERINFO" in `tables` counts as userinfo.
QStringList G_MissingOwnTables(const QStringList &tables)
{
    QStringList missing;
    for (const QString &table : layoutZeroTables) {
        if (!tables.contains(table, Qt::CaseInsensitive))
            missing << table;
    }
    return missing;
}

// NotChecked gives an empty text, with only the copy sentence when a copy exists.
QString SchemaUpgradeReport::text() const
{
    const QString found = QString::number(foundVersion);
    const QString reached = QString::number(reachedVersion);
    const QString program = QString::number(programVersion);
    QString text;
    switch (outcome) {
    case Outcome::NotChecked:
        break;
    case Outcome::UpToDate:
        text = lng(QStringLiteral("UpToDate")).arg(database, reached);
        break;
    case Outcome::Upgraded:
        text = lng(QStringLiteral("Upgraded")).arg(database, found, reached);
        break;
    case Outcome::Newer:
        text = lng(QStringLiteral("Newer")).arg(database, found, program);
        break;
    case Outcome::Foreign:
        text = lng(QStringLiteral("Foreign")).arg(database, error);
        break;
    case Outcome::Failed:
        text = lng(QStringLiteral("Failed")).arg(database, program, reached, error);
        break;
    case Outcome::NotDatabase:
        text = error;
        break;
    }
    // Added for every outcome, so a failed upgrade still names the copy it wrote.
    if (!safetyCopy.isEmpty())
        text += QLatin1Char(' ') + lng(QStringLiteral("SafetyCopy")).arg(safetyCopy);
    return text;
}

SchemaUpgradeReport G_UpgradeSchema(SchemaEngine &engine, const QList<SchemaStep> &steps, int targetVersion,
                                    const SchemaProgress &progress)
{
    SchemaUpgradeReport report;
    // Failed is the starting outcome, so each early return that sets no other outcome reports a
    // failure.
    report.outcome = Outcome::Failed;
    const QSqlDatabase db = engine.database();
    report.database = db.databaseName();
    report.programVersion = targetVersion;
    auto tell = [&progress](const QString &line) {
        if (progress)
            progress(line);
    };
    const std::optional<int> stored = engine.storedVersion(&report.error);
    if (!stored)
        return report;
    // reachedVersion starts at the found version, so a failure before the first step reports no
    // progress.
    report.foundVersion = report.reachedVersion = *stored;
    if (*stored < 0) {
        report.error = QStringLiteral("it records layout %1, which no program makes").arg(*stored);
        return report;
    }
    if (*stored > targetVersion) {
        report.outcome = Outcome::Newer;
        return report;
    }
    // Only layout 0 is checked for our tables, because storedVersion also gives 0 for any database
    // that records no version.
    if (*stored == 0) {
        const QStringList missing = G_MissingOwnTables(db.tables());
        if (!missing.isEmpty()) {
            report.outcome = Outcome::Foreign;
            report.error = missing.join(QStringLiteral(", "));
            return report;
        }
    }
    // Tested after the foreign check, so a foreign file is reported as such even when the target
    // is 0.
    if (*stored == targetVersion) {
        report.outcome = Outcome::UpToDate;
        return report;
    }
    QList<const SchemaStep *> pending;
    // Example: stored 0 and target 1 need step 1; a missing step stops here, before the copy or
    // any change.
    for (int version = *stored + 1; version <= targetVersion; ++version) {
        const auto step = std::find_if(steps.begin(), steps.end(), [version](const SchemaStep &s) { return s.version == version; });
        if (step == steps.end()) {
            report.error = QStringLiteral("this program has no step to layout %1").arg(version);
            return report;
        }
        pending << &*step;
    }

    tell(QStringLiteral("Writing a copy of %1 before upgrading it").arg(report.database));
    // The copy is named for the first step to run; an empty path means it failed, and no step
    // runs.
    report.safetyCopy = engine.writeSafetyCopy(*stored + 1, &report.error);
    if (report.safetyCopy.isEmpty())
        return report;
    for (const SchemaStep *step : pending) {
        tell(QStringLiteral("Step %1: %2").arg(QString::number(step->version), step->summary));
        // Steps already committed stay; reachedVersion then shows the last of them.
        if (!runStep(engine, *step, &report.error))
            return report;
        // Updated only after a commit, so it always names a layout the database really has.
        report.reachedVersion = step->version;
        report.steps << QStringLiteral("%1: %2").arg(QString::number(step->version), step->summary);
    }
    report.outcome = Outcome::Upgraded;
    return report;
}

SchemaUpgradeReport G_UpgradeDatabase(const QSqlDatabase &db, const SchemaProgress &progress)
{
    // An unsupported driver is reported as Failed, with no copy and no change.
    const std::unique_ptr<SchemaEngine> engine = G_SchemaEngineFor(db);
    if (!engine) {
        SchemaUpgradeReport report;
        report.outcome = Outcome::Failed;
        report.database = db.databaseName();
        report.error = QStringLiteral("no layout upgrades for the database driver \"%1\"").arg(db.driverName());
        return report;
    }
    return G_UpgradeSchema(*engine, G_SchemaSteps(), G_SchemaVersion(), progress);
}
