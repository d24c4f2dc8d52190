#pragma once

#include "idmoversettings.h"
#include "renumbering.h"
#include "schemaupgrade.h"

class TDM;

// How a run opens the database the settings name: our layout through the data module (with
// its layout check), the standard layout on a connection of its own. `dm` must outlive the
// run.
Renumbering::Opener G_RenumberOpener(const IdmoverSettings &settings, TDM &dm, const SchemaProgress &upgradeProgress = {});
