#include "screens.h"

#include "devicescreens.h"
#include "personnelscreens.h"
#include "reportscreens.h"
#include "schedulescreens.h"

void G_RegisterScreens()
{
    registerDeviceScreens();
    registerPersonnelScreens();
    registerScheduleScreens();
    registerReportScreens();
}
