/*
 * Builds the renumbering statements for our own layout and runs them on the data module's
 * connection, so the renumberer is only usable while a connected data module lives. open()
 * connects first, passing any upgrade progress through the data module, and creates the object
 * only after that succeeds.
 */
#include "dmrenumberlite.h"

#include "dm.h"

TDMrenumberLite::TDMrenumberLite()
    : TDMrenumber(TDM::ConnectionName,
                  {QStringLiteral("select max(usercode) as maxuserid from userinfo where usercode >= :low and usercode < :high"),
                   QStringLiteral("select usercode from userinfo order by usercode desc"),
                   QStringLiteral("select usercode from userinfo where usercode = :number"),
                   {QStringLiteral("update Checkinout set Userid = :newnumber where Userid = :oldnumber"),
                    QStringLiteral("update equser set usercode = :newnumber where usercode = :oldnumber"),
                    QStringLiteral("update userfinger set usercode = :newnumber where usercode = :oldnumber"),
                    QStringLiteral("update userinfo set usercode = :newnumber where usercode = :oldnumber"),
                    QStringLiteral("update UserLeave set Userid = :newnumber where Userid = :oldnumber")}})
{
}

std::unique_ptr<TDMrenumberLite> TDMrenumberLite::open(TDM &dm, const QString &connection, QString *error,
                                                       const SchemaProgress &progress)
{
    // The callback is cleared right after connecting, so the data module never calls a progress
    // receiver that may be gone once open() returns.
    dm.UpgradeProgress = progress;
    const bool connected = dm.connectTo(connection, error);
    dm.UpgradeProgress = nullptr;
    if (!connected)
        return nullptr;
    return std::unique_ptr<TDMrenumberLite>(new TDMrenumberLite());
}
