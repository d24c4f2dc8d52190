/*
 * Writes two optional logs under the program folder, each turned on by a bit of G_LogFlags.
 * err.log keeps one section per place with the latest message, its time and the time of the error
 * before it. Log/ holds one text file per day, and each terminal exchange is appended to it.
 */
#include "logs.h"

#include "apppath.h"
#include "datehelpers.h"
#include "deviceinfo.h"
#include "privatefiles.h"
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
    // The old errtime is read before it is overwritten, so lsttime receives the previous error's
    // time; newlines become blanks to keep the value on one line.
    const QString previous = log.readString(place, QStringLiteral("errtime"), QString());
    log.writeString(place, QStringLiteral("errstr"), QString(message).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    log.writeString(place, QStringLiteral("lsttime"), previous);
    log.writeString(place, QStringLiteral("errtime"), G_DateToText(0, DateTimeValue::current()));
}

QString G_HexBytes(const QByteArray &bytes)
{
    // Bytes 0x0a and 0xff give "0A FF".
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

void G_WriteCommLog(const TDeviceInfo &device, const CommLogBytes &bytes)
{
    // A caller's formatter receives each byte block with a flag saying whether it is the request
    // frame; without one, plain hexadecimal is written.
    const auto hex = [&bytes](const QByteArray &data, bool request) { return bytes ? bytes(data, request) : G_HexBytes(data); };
    if (!(G_LogFlags & LogTraffic))
        return;
    const QString folder = G_AppPath + QStringLiteral("Log/");
    const QDateTime now = QDateTime::currentDateTime();
    QFile file(folder + now.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".Log"));
    // The folder and the file are made private before appending; if any step fails, the exchange
    // is not logged and nothing is reported.
    if (!G_MakePrivateFolder(folder) || !G_CreatePrivateFile(file.fileName()) || !file.open(QIODevice::Append | QIODevice::Text))
        return;
    // Each entry has a leading blank line, then name[number] and time, the request bytes, and
    // status:reply bytes, for example "-1:" after a failed LAN exchange.
    const QString text = QLatin1Char('\n') + device.set.name + QLatin1Char('[') + QString::number(device.set.deviceNumber)
        + QStringLiteral("] ") + now.toString(QStringLiteral("hh:mm:ss")) + QLatin1Char('\n')
        + hex(device.stat.request, true) + QLatin1Char('\n')
        + QString::number(device.stat.status) + QLatin1Char(':') + hex(device.stat.replyPayload, false) + QLatin1Char('\n');
    file.write(text.toUtf8());
}
