#pragma once

// What the stand-in scanner does, step by step, read from a small text file:
//
//     # comments and blank lines are skipped
//     attached                   the scanner is plugged in
//     detached                   the scanner is pulled out
//     finger K [for N polls]     finger K (1 to 255) lies on the sensor for N reads
//     lift [for N polls]         no finger for N reads
//     unusable [for N polls]     a finger whose picture gives no template, for N reads
//
// N is 1 when left out. "attached" and "detached" take effect at once; the other steps
// are used up by the sensor reads (MrvGetImage) of an open scanner.

#include <string>
#include <vector>

struct ScriptStep
{
    enum class Kind { Attach, Detach, Finger, Lift, Unusable };
    Kind kind = Kind::Lift;
    int finger = 0; // for Kind::Finger
    int polls = 1;  // sensor reads the step lasts (not used by Attach and Detach)
};

struct ScannerScript
{
    std::vector<ScriptStep> steps;
    std::string error; // the first faulty line ("line 3: ..."); then steps is empty
};

ScannerScript parseScannerScript(const std::string &text);
