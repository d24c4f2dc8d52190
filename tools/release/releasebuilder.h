#pragma once

#include <QByteArray>
#include <QString>

// What one release is made of.
struct ReleaseInput
{
    qint64 versionNumber = 0;  // compared with the installed VerNumber
    QString version;           // shown to the user, e.g. "V1.2.0.5"
    QString filesFolder;       // the files of the new version, laid out as in the program folder
    QString notesFolder;       // Readme_<Language>.txt files; Readme_English.txt is required
    QByteArray secretKey;      // the 64-byte release key
    QString outFolder;         // the update service's folder (created when missing)
};

/**
 * Writes a release into the update service's folder, which any static web server can
 * serve: the files and release notes under Upgrade/download/t/lite/file/<number>/, then
 * Upgrade.html.sig and last Upgrade.html, which announces the release. Earlier versions'
 * folders stay; the folder of this version must not exist yet. Returns false with error
 * set when nothing was announced.
 */
bool G_BuildRelease(const ReleaseInput &release, QString *error);
