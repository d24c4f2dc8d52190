#include "simulatedfinger.h"

#include "mrvscanner.h"

#include <cmath>
#include <cstring>

namespace {

constexpr unsigned char PictureMark[4] = {'S', 'I', 'M', 'F'};
constexpr unsigned char TemplateMark[4] = {'M', 'R', 'V', 'T'};

// A small deterministic generator, so every run draws the same pictures and templates.
struct Sequence
{
    // The seed is mixed before use, so seeds such as finger numbers start from different states;
    // next then advances it by a linear congruential step that wraps modulo 2^32.
    explicit Sequence(uint32_t seed)
        : state(seed * 2654435761u + 1u)
    {
    }
    uint8_t next()
    {
        state = state * 1664525u + 1013904223u;
        // The top byte is returned because the high bits of such a generator vary more than its
        // low bits.
        return static_cast<uint8_t>(state >> 24);
    }
    uint32_t state;
};

} // namespace

void drawFingerPicture(unsigned char *image, int finger)
{
    // Ridges around a core whose place and spacing depend on the finger, inside the
    // outline of a fingertip.
    const double coreX = 100 + (finger * 37) % 80;
    const double coreY = 120 + (finger * 53) % 70;
    const double spacing = 0.55 + 0.04 * (finger % 5);
    const double twist = finger % 3;
    for (int y = 0; y < PictureSide; ++y) {
        for (int x = 0; x < PictureSide; ++x) {
            // These lines define an ellipse centred at (100, 150) with half-axes 92 and 128.
            // Pixels outside it keep the background grey of 235.
            const double ex = (x - 100.0) / 92.0;
            const double ey = (y - 150.0) / 128.0;
            unsigned char grey = 235;
            if (ex * ex + ey * ey <= 1.0) {
                const double dx = x - coreX;
                const double dy = y - coreY;
                const double wave = std::sin(std::sqrt(dx * dx + dy * dy) * spacing + std::atan2(dy, dx) * twist);
                // wave lies in [-1, 1], so ridge greys run from 45 to 215.
                grey = static_cast<unsigned char>(45 + 85 * (1.0 + wave));
            }
            image[y * PictureSide + x] = grey;
        }
    }
    // The mark overwrites the first six pixels after drawing. Byte 5 is the complement of the
    // finger byte, so finger 1 is stored as 1 followed by 0xFE.
    std::memcpy(image, PictureMark, sizeof PictureMark);
    image[4] = static_cast<unsigned char>(finger);
    image[5] = static_cast<unsigned char>(~finger);
}

void drawUnusablePicture(unsigned char *image)
{
    // A fixed seed makes every unusable picture identical. Its greys stay between 110 and 149,
    // above the character codes of the mark letters, so fingerInPicture always finds 0 in it.
    Sequence noise(7);
    for (int i = 0; i < PictureSide * PictureSide; ++i)
        image[i] = static_cast<unsigned char>(110 + noise.next() % 40);
}

int fingerInPicture(const unsigned char *image)
{
    // A picture counts as a finger only with the mark, a nonzero finger byte and its complement,
    // so zero is never reported as a finger.
    if (std::memcmp(image, PictureMark, sizeof PictureMark) != 0 || image[4] == 0 || image[5] != static_cast<unsigned char>(~image[4]))
        return 0;
    return image[4];
}

void writeTemplate(unsigned char *templ, int finger)
{
    // The whole buffer is zeroed first, so bytes past MRV_TEMPLATE_BYTES are the same for every
    // template.
    std::memset(templ, 0, MRV_TEMPLATE_BUFFER_BYTES);
    std::memcpy(templ, TemplateMark, sizeof TemplateMark);
    templ[4] = static_cast<unsigned char>(finger);
    // The seed is the finger number, so every press of one finger gives the same bytes.
    Sequence bytes(static_cast<uint32_t>(finger));
    for (int i = 5; i < MRV_TEMPLATE_BYTES; ++i)
        templ[i] = bytes.next();
}

bool templatesMatch(const unsigned char *first, const unsigned char *second)
{
    // first must carry the mark and a nonzero finger, so two zeroed buffers do not match. Only
    // MRV_TEMPLATE_BYTES bytes are compared.
    return std::memcmp(first, TemplateMark, sizeof TemplateMark) == 0 && first[4] != 0
        && std::memcmp(first, second, MRV_TEMPLATE_BYTES) == 0;
}
