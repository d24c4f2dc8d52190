#pragma once

#include "dmrenumber.h"
#include "schemaupgrade.h"

#include <memory>

class TDM;

// Renumbering on our own database layout: userinfo.usercode and the employee numbers of
// punches, leave, fingerprints and terminal assignments.
class TDMrenumberLite : public TDMrenumber
{
public:
    // Connects the data module to the database, bringing an older layout of ours up to date
    // and refusing a newer or foreign one (the refusal's text in *error). The data module
    // must outlive the result.
    static std::unique_ptr<TDMrenumberLite> open(TDM &dm, const QString &connection, QString *error,
                                                 const SchemaProgress &progress = {});

private:
    TDMrenumberLite();
};
