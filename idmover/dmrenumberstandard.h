#pragma once

#include "dmrenumber.h"

#include <memory>

// Renumbering on the standard layout: the column userid of checklog, userautoclass,
// userfinger, userinfo, userleave, userpower, usershift and usertempshift. The database is
// not ours, so nothing about its layout is checked or changed beforehand: a database
// without these tables fails at its first statement with the database's message.
class TDMrenumberStandard : public TDMrenumber
{
public:
    ~TDMrenumberStandard() override;

    // Opens the database on a connection of its own; nothing when the provider is unknown
    // or the file is missing (never made empty) or cannot be opened.
    static std::unique_ptr<TDMrenumberStandard> open(const QString &connection, QString *error);

    static inline const QString ConnectionName = QStringLiteral("standard");

private:
    TDMrenumberStandard();
};
