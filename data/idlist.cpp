/*
 * Turns ids into named placeholders and appends one binding per id: ids {7,9} with prefix "id"
 * give ":id0,:id1".
 */
#include "idlist.h"

#include <QStringList>

QString boundIdList(const QList<qint64> &ids, const QString &prefix, Bindings &bindings)
{
    QStringList names;
    names.reserve(ids.size());
    for (int i = 0; i < ids.size(); ++i) {
        const QString name = QLatin1Char(':') + prefix + QString::number(i);
        names << name;
        bindings.append({name, ids.at(i)});
    }
    return names.join(QLatin1Char(','));
}
