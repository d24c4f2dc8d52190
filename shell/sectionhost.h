#pragma once

#include <QString>

// Flags of DiscardSections: which cached section forms to free.
namespace SectionFlag {
constexpr int Home = 1;
constexpr int Employee = 2;
constexpr int Scheduled = 4; // both rule forms
constexpr int Holiday = 8;
constexpr int Records = 16;
constexpr int Reports = 32; // both report forms
constexpr int Devices = 64;
constexpr int AllButEmployee = 253;
constexpr int AfterEmployeeDownload = Employee | Records | Reports; // 50
} // namespace SectionFlag

// What a section asks of the window that hosts it.
class SectionHost
{
public:
    virtual ~SectionHost() = default;
    // Frees the cached section forms of the flags (the current one stays).
    virtual void discardCachedSections(int flags) = 0;
    // Shows the two footer counters.
    virtual void showCounters(const QString &employees, const QString &records) = 0;
    // Rebuilds the Devices section's tiles when that section exists.
    virtual void rebuildDeviceTiles() = 0;
};
