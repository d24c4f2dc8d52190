#pragma once

// The stand-in scanner in a throwaway program folder: puts a scanner library in place,
// gives the stand-in its script and reads back what the program called. Tests that use it
// link `enroll` and define SCANNER_SIM_PATH.

#include "scannerlibrary.h"

#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

class StandInScanner
{
public:
    explicit StandInScanner(const QString &home)
        : m_home(home)
    {
        qputenv("SCANNER_SIM_TRACE", QFile::encodeName(m_home + QStringLiteral("scanner-calls.txt")));
    }
    ~StandInScanner()
    {
        qunsetenv("SCANNER_SIM_SCRIPT");
        qunsetenv("SCANNER_SIM_TRACE");
    }

    QString libraryPath() const { return m_home + ScannerLibrary::fileName(); }

    // Puts `library` into the program folder as the scanner library, with `permissions`.
    bool install(const QString &library = QStringLiteral(SCANNER_SIM_PATH),
                 QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                     | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther) const
    {
        QFile::remove(libraryPath());
        return QFile::copy(library, libraryPath()) && QFile::setPermissions(libraryPath(), permissions);
    }

    // Hands the stand-in a new script (each one in a new file, so it starts from its top).
    void script(const QString &lines)
    {
        const QString path = m_home + QStringLiteral("scanner-%1.txt").arg(++m_scripts);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(lines.toUtf8());
        file.close();
        qputenv("SCANNER_SIM_SCRIPT", QFile::encodeName(path));
    }

    // The calls the library received so far, as "Function result".
    QStringList calls() const
    {
        QFile file(m_home + QStringLiteral("scanner-calls.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    /**
     * The 338-byte record the stand-in makes from two presses of `finger`, read through
     * the installed library. It uses a script of its own, so call it before script().
     */
    QByteArray record(int finger)
    {
        if (m_records.contains(finger))
            return m_records.value(finger);
        script(QStringLiteral("attached\nfinger %1\n").arg(finger));
        ScannerLibrary library(m_home);
        if (library.load() != ScannerLibrary::Outcome::Loaded)
            return {};
        const ScannerFunctions &f = library.functions();
        unsigned char area[MRV_FIND_AREA_BYTES] = {};
        QByteArray image(MRV_IMAGE_BYTES, '\0');
        QByteArray work(MRV_IMAGE_BYTES, '\0');
        QByteArray templ(MRV_TEMPLATE_BUFFER_BYTES, '\0');
        int16_t present = 0;
        f.findDevice(area);
        f.openDevice(0, nullptr);
        f.getImage(0, reinterpret_cast<unsigned char *>(image.data()), &present);
        if (present == 0
            || f.process(reinterpret_cast<const unsigned char *>(image.constData()), reinterpret_cast<unsigned char *>(templ.data()),
                         reinterpret_cast<unsigned char *>(work.data()), 1, 1, 94)
                != 0)
            return {};
        f.closeDevice(0);
        const QByteArray one = templ.left(MRV_TEMPLATE_BYTES);
        m_records.insert(finger, one + one);
        return one + one;
    }

private:
    QString m_home;
    int m_scripts = 0;
    QMap<int, QByteArray> m_records;
};
