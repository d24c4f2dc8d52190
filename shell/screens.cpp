#include "screens.h"

#include "devicescreens.h"

void G_RegisterScreens()
{
    registerDeviceScreens();
}
