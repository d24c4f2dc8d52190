/*
 * Maps each of the nine section classes to a form name, a caption, a discard flag and an optional
 * creator function. Screen libraries store creators through setCreator, and create calls the
 * stored creator or, when none was set, builds a placeholder section from the class's form name
 * and caption. forTag turns a section button's tag and the salary type into a class.
 */
#include "sectionregistry.h"

#include "placeholdersection.h"
#include "sectionhost.h"

#include <array>

namespace {

struct SectionInfo
{
    const char *formName;
    const char *caption;
    int flag;
};

// Indexed by the enum's numeric value, so the rows must stay in the order of SectionClass.
const std::array<SectionInfo, SectionClassCount> sections = {{
    {"frmHome", "Home", SectionFlag::Home},
    {"frmEmployee", "Employee", SectionFlag::Employee},
    {"frmScheduled0", "TimeCard Rules", SectionFlag::Scheduled},
    {"frmScheduled1", "Shift Rules", SectionFlag::Scheduled},
    {"frmHoliday", "Holiday", SectionFlag::Holiday},
    {"frmRecords", "Records", SectionFlag::Records},
    {"frmReport0", "Reports", SectionFlag::Reports},
    {"frmReport1", "Reports", SectionFlag::Reports},
    {"frmDevices", "Devices", SectionFlag::Devices},
}};

std::array<SectionCreator, SectionClassCount> &creators()
{
    // A function-local static, so it exists before any setCreator call; every slot starts as an
    // empty std::function.
    static std::array<SectionCreator, SectionClassCount> table;
    return table;
}

int indexOf(SectionClass section)
{
    return static_cast<int>(section);
}

} // namespace

void SectionRegistry::setCreator(SectionClass section, SectionCreator creator)
{
    creators()[indexOf(section)] = std::move(creator);
}

TFrmGuideMode *SectionRegistry::create(SectionClass section, SectionHost *host, QWidget *parent)
{
    // An empty std::function converts to false, so an unregistered class falls through to the
    // placeholder.
    if (const SectionCreator &creator = creators()[indexOf(section)])
        return creator(host, parent);
    return new PlaceholderSection(formName(section), caption(section), host, parent);
}

QString SectionRegistry::formName(SectionClass section)
{
    return QString::fromLatin1(sections[indexOf(section)].formName);
}

QString SectionRegistry::caption(SectionClass section)
{
    return QString::fromLatin1(sections[indexOf(section)].caption);
}

int SectionRegistry::discardFlag(SectionClass section)
{
    return sections[indexOf(section)].flag;
}

// A salaryType of exactly 1 picks Scheduled1 or Report1, and any other value picks the 0 variants.
// For example, tag 5 with salaryType 1 gives Report1. Any tag outside 1 to 6, 0 included, gives
// Home.
SectionClass SectionRegistry::forTag(int tag, int salaryType)
{
    const bool shifts = salaryType == 1;
    switch (tag) {
    case 1:
        return SectionClass::Employee;
    case 2:
        return shifts ? SectionClass::Scheduled1 : SectionClass::Scheduled0;
    case 3:
        return SectionClass::Holiday;
    case 4:
        return SectionClass::Records;
    case 5:
        return shifts ? SectionClass::Report1 : SectionClass::Report0;
    case 6:
        return SectionClass::Devices;
    default:
        return SectionClass::Home;
    }
}
