#pragma once

// The stand-in scanner's pictures and templates. A picture is 280 x 280 grey pixels (the
// whole image buffer); its first row, never shown, says which finger it shows. A template
// depends only on the finger, so two presses of one finger match and different fingers
// do not.

#include <cstdint>

constexpr int PictureSide = 280;

// The picture of finger 1 to 255, with its mark.
void drawFingerPicture(unsigned char *image, int finger);
// A smudge without a mark: no template can be made from it.
void drawUnusablePicture(unsigned char *image);
// The finger the picture shows, or 0 when it shows none.
int fingerInPicture(const unsigned char *image);
// Writes the template of the finger into the first 169 bytes of a 256-byte buffer and
// zeros the rest.
void writeTemplate(unsigned char *templ, int finger);
// True when both hold the same valid template.
bool templatesMatch(const unsigned char *first, const unsigned char *second);
