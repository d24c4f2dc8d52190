#pragma once

// A stand-in for the main window: records what a section asks of it.

#include "guidemode.h"
#include "sectionhost.h"

#include <QList>
#include <QPair>
#include <QString>

struct RecordingHost : SectionHost
{
    void discardCachedSections(int flags) override { discarded << flags; }
    void showCounters(const QString &e, const QString &r) override { counters = {e, r}; }
    void rebuildDeviceTiles() override
    {
        ++rebuilds;
        if (devices) // as the main window does for its Devices section
            devices->OnDevicesReloaded();
    }
    QList<int> discarded;
    QPair<QString, QString> counters;
    int rebuilds = 0;
    TFrmGuideMode *devices = nullptr;
};
