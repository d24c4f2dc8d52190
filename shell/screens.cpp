/*
 * Fills the section registry at start: the home form is registered here, and each screen library
 * then registers its own section forms.
 */
#include "screens.h"

#include "devicescreens.h"
#include "homesection.h"
#include "personnelscreens.h"
#include "reportscreens.h"
#include "schedulescreens.h"
#include "sectionregistry.h"

void G_RegisterScreens()
{
    SectionRegistry::setCreator(SectionClass::Home, [](SectionHost *host, QWidget *parent) { return new TfrmHome(host, parent); });
    registerDeviceScreens();
    registerPersonnelScreens();
    registerScheduleScreens();
    registerReportScreens();
}
