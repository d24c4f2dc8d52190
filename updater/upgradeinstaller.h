#pragma once

#include "updatertimings.h"

#include <QString>
#include <QStringList>

#include <functional>

class TDMupgrade;

/**
 * Installs the new version a check found: sizes and folders, downloads into UpTmp/ (each
 * file checked against its checksum), puts the files in place (all but the updater itself,
 * which waits in UpTmp/) and writes the version keys last. When a file cannot be put in
 * place the files replaced so far are put back, so the old version stays whole.
 */
class UpgradeInstaller
{
public:
    struct Callbacks
    {
        std::function<void(const QString &)> line;   // a line for the memo
        std::function<void(int percent)> progress;   // never smaller than the one before
    };

    UpgradeInstaller(TDMupgrade &check, const UpdaterTimings &timings, Callbacks callbacks);

    // True when every file is in place and the versions are written. Otherwise the
    // messages to show, in order, are in failureMessages().
    bool run();
    const QStringList &failureMessages() const { return m_messages; }

private:
    bool fail(const QStringList &messages);
    void report(qint64 current);
    bool writeVersions();

    TDMupgrade &m_check;
    UpdaterTimings m_timings;
    Callbacks m_callbacks;
    QStringList m_messages;
    qint64 m_total = 0;
    int m_filesDone = 0;
    int m_shown = 0;
};
