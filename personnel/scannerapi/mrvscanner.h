/*
 * The fingerprint scanner library libMrvScanner.so: the nine functions Punchbook calls,
 * their argument order and types. The program and the stand-in scanner both build on this
 * header; a replacement library must export these names with these signatures (C linkage).
 *
 * Every function returns a 16-bit signed result. The scanner index is always 0. All calls
 * come from one thread (the program's user-interface thread).
 */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Sizes of the caller's working storage. */
#define MRV_FIND_AREA_BYTES 1024   /* area handed to MrvFindDevice, zero-filled */
#define MRV_IMAGE_BYTES 78400      /* the image buffer and the work buffer */
#define MRV_TEMPLATE_BUFFER_BYTES 256
#define MRV_TEMPLATE_BYTES 169     /* the template is the first 169 bytes of a template buffer */

/*
 * Where MrvShowImage draws: a 32-bit pixel buffer owned by the caller. Each pixel is
 * 0xAARRGGBB in the machine's byte order (alpha 0xFF); rows are `stride` bytes apart.
 * The library draws only inside width x height and never keeps the address.
 */
typedef struct MrvCanvas {
    uint32_t *pixels;
    int32_t width;
    int32_t height;
    int32_t stride;
} MrvCanvas;

/* > 0: a scanner is attached. The area is the library's to fill; the caller does not read it. */
int16_t MrvFindDevice(unsigned char *area);

/*
 * >= 0: the scanner is open. `window` stands for the window that will show the pictures:
 * Punchbook passes the address of the MrvCanvas it later hands to MrvShowImage. A library
 * may ignore it.
 */
int16_t MrvOpenDevice(int16_t index, void *window);

/* The scanner's light on and off, and closing the scanner; the results are not used. */
int16_t MrvOpenLED(int16_t index);
int16_t MrvCloseLED(int16_t index);
int16_t MrvCloseDevice(int16_t index);

/*
 * Reads the sensor into the image buffer (MRV_IMAGE_BYTES, the library's own picture
 * format). *fingerPresent != 0: a finger lies on the sensor and the buffer holds its
 * picture; 0: no finger. The result is not used.
 */
int16_t MrvGetImage(int16_t index, unsigned char *image, int16_t *fingerPresent);

/*
 * Makes a template from the picture into `templ` (MRV_TEMPLATE_BUFFER_BYTES; the first
 * MRV_TEMPLATE_BYTES are the template), using `work` (MRV_IMAGE_BYTES) as scratch.
 * Punchbook passes mode 1, 1 and parameter 94. 0: done; any other value: the picture is
 * unusable.
 */
int16_t MrvProcess(const unsigned char *image, unsigned char *templ, unsigned char *work, int16_t mode1, int16_t mode2, int16_t parameter);

/*
 * Draws the source rectangle (sourceX, sourceY, sourceWidth, sourceHeight) of the picture
 * in `image` into the target rectangle (targetX, targetY, targetWidth, targetHeight) of
 * the canvas, scaled. Punchbook passes 0, 0, 200, 260, 0, 18, 200, 260 on a 200 x 260
 * canvas. The result is not used.
 */
int16_t MrvShowImage(const MrvCanvas *canvas, const unsigned char *image, int32_t targetX, int32_t targetY, int32_t targetWidth, int32_t targetHeight,
                     int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight);

/* 0: both templates come from the same finger; any other value: they do not. Punchbook passes level 9. */
int16_t MrvMatch(const unsigned char *first, const unsigned char *second, int16_t level);

/* The function types, for binding the library at run time. */
typedef int16_t (*MrvFindDeviceFunction)(unsigned char *);
typedef int16_t (*MrvOpenDeviceFunction)(int16_t, void *);
typedef int16_t (*MrvIndexFunction)(int16_t);
typedef int16_t (*MrvGetImageFunction)(int16_t, unsigned char *, int16_t *);
typedef int16_t (*MrvProcessFunction)(const unsigned char *, unsigned char *, unsigned char *, int16_t, int16_t, int16_t);
typedef int16_t (*MrvShowImageFunction)(const MrvCanvas *, const unsigned char *, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                        int32_t);
typedef int16_t (*MrvMatchFunction)(const unsigned char *, const unsigned char *, int16_t);

#ifdef __cplusplus
}
#endif
