/*
 * Picks, by the settings' edition, a function that opens the database for one run; the connection
 * string is copied into it, and the lite variant also holds dm by reference and its own copy of
 * the upgrade progress callback.
 */
#include "renumberdatabase.h"

#include "dmrenumberlite.h"
#include "dmrenumberstandard.h"

Renumbering::Opener G_RenumberOpener(const IdmoverSettings &settings, TDM &dm, const SchemaProgress &upgradeProgress)
{
    const QString connection = settings.connection;
    if (settings.edition == IdmoverSettings::Edition::Standard)
        return [connection](QString *error) -> std::unique_ptr<TDMrenumber> { return TDMrenumberStandard::open(connection, error); };
    return [connection, &dm, upgradeProgress](QString *error) -> std::unique_ptr<TDMrenumber> {
        return TDMrenumberLite::open(dm, connection, error, upgradeProgress);
    };
}
