#pragma once

#include "mrvscanner.h"

#include <array>
#include <cstdint>

/**
 * The buffers the scanner library works in, allocated once for the whole program: the
 * picture, the library's scratch, and a template buffer for each press of an enrollment.
 */
struct ScannerWorkspace
{
    std::array<unsigned char, MRV_IMAGE_BYTES> image{};
    std::array<unsigned char, MRV_IMAGE_BYTES> work{};
    std::array<unsigned char, MRV_TEMPLATE_BUFFER_BYTES> firstPress{};  // template buffer A
    std::array<unsigned char, MRV_TEMPLATE_BUFFER_BYTES> secondPress{}; // template buffer B
    int16_t parameter = 0; // 94 whenever the scanner has been opened

    // The program's one workspace.
    static ScannerWorkspace &shared();
};
