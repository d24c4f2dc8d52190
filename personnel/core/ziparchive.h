#pragma once

#include <QByteArray>
#include <QString>

/**
 * A zip file opened for reading its members whole: the container of an .xlsx workbook.
 * Built on minizip, the zip library the workbook writer itself uses, so that reading and
 * writing workbooks share one set of zip functions in a program.
 */
class ZipArchive
{
public:
    explicit ZipArchive(const QString &path);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // False when the file is missing or no complete zip file (its directory is gone).
    bool isOpen() const { return m_zip != nullptr; }
    // The member's bytes (its name matched without regard to case). False with *error
    // empty when there is no such member, with *error set when it cannot be read whole.
    bool read(const QString &name, QByteArray *bytes, QString *error);

private:
    void *m_zip = nullptr;
};
