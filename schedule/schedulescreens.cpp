/*
 * Registers a creator with SectionRegistry for each of the four schedule sections. Each creator is
 * a lambda that builds that section's form for the host and parent it is given. The call must come
 * before the registry builds these sections, or it has no creator of these forms to use.
 */
#include "schedulescreens.h"

#include "holiday.h"
#include "records.h"
#include "scheduled0.h"
#include "scheduled1.h"
#include "sectionregistry.h"

void registerScheduleScreens()
{
    SectionRegistry::setCreator(SectionClass::Scheduled0, [](SectionHost *host, QWidget *parent) { return new TfrmScheduled0(host, parent); });
    SectionRegistry::setCreator(SectionClass::Scheduled1, [](SectionHost *host, QWidget *parent) { return new TfrmScheduled1(host, parent); });
    SectionRegistry::setCreator(SectionClass::Holiday, [](SectionHost *host, QWidget *parent) { return new TfrmHoliday(host, parent); });
    SectionRegistry::setCreator(SectionClass::Records, [](SectionHost *host, QWidget *parent) { return new TfrmRecords(host, parent); });
}
