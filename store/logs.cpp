#include "logs.h"

#include "apppath.h"
#include "datehelpers.h"
#include "deviceinfo.h"
#include "profilefile.h"
#include "settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

void G_WriteErrLog(const QString &place, const QString &message)
{
    if (!(G_LogFlags & LogErrors))
        return;
    const ProfileFile log(G_AppPath + QStringLiteral("err.log"));
    const QString previous = log.readString(place, QStringLiteral("errtime"), QString());
    log.writeString(place, QStringLiteral("errstr"), QString(message).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    log.writeString(place, QStringLiteral("lsttime"), previous);
    log.writeString(place, QStringLiteral("errtime"), G_DateToText(0, DateTimeValue::current()));
}

QString G_HexBytes(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

void G_WriteCommLog(const TDeviceInfo &device)
{
    if (!(G_LogFlags & LogTraffic))
        return;
    const QString folder = G_AppPath + QStringLiteral("Log/");
    QDir().mkpath(folder);
    const QDateTime now = QDateTime::currentDateTime();
    QFile file(folder + now.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".Log"));
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    const QString text = QLatin1Char('\n') + device.set.name + QLatin1Char('[') + QString::number(device.set.deviceNumber)
        + QStringLiteral("] ") + now.toString(QStringLiteral("hh:mm:ss")) + QLatin1Char('\n')
        + G_HexBytes(device.stat.request) + QLatin1Char('\n')
        + QString::number(device.stat.status) + QLatin1Char(':') + G_HexBytes(device.stat.replyPayload) + QLatin1Char('\n');
    file.write(text.toUtf8());
}
