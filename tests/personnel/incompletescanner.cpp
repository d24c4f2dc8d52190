// A scanner library that lacks MrvMatch: the program must refuse it without crashing.

#include "mrvscanner.h"

// C linkage and default visibility keep each function findable by its plain name in the built
// shared library.
#define EXPORTED extern "C" __attribute__((visibility("default")))

EXPORTED int16_t MrvFindDevice(unsigned char *)
{
    return 1;
}
EXPORTED int16_t MrvOpenDevice(int16_t, void *)
{
    return 0;
}
EXPORTED int16_t MrvOpenLED(int16_t)
{
    return 0;
}
EXPORTED int16_t MrvCloseLED(int16_t)
{
    return 0;
}
EXPORTED int16_t MrvCloseDevice(int16_t)
{
    return 0;
}
EXPORTED int16_t MrvGetImage(int16_t, unsigned char *, int16_t *present)
{
    *present = 0;
    return 0;
}
EXPORTED int16_t MrvProcess(const unsigned char *, unsigned char *, unsigned char *, int16_t, int16_t, int16_t)
{
    return 1;
}
EXPORTED int16_t MrvShowImage(const MrvCanvas *, const unsigned char *, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)
{
    return 0;
}
