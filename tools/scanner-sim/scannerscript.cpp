/*
 * Turns script text into ScriptSteps one line at a time. Text after '#' is dropped, blank lines
 * are skipped, and the first word chooses the step kind. The remaining words must match that kind
 * exactly; readCount checks the numbers and readPolls checks the optional "for N polls" tail. The
 * first bad line ends parsing, leaves no steps and gives an error carrying its line number.
 */
#include "scannerscript.h"

#include <cstdio>
#include <sstream>

namespace {

// Accepts only plain decimal digits, so "-3", "+3" and "" fail while "007" reads as 7. At most 9
// digits keeps std::stoi within int, because 999999999 is below 2147483647. Both bounds are
// inclusive.
bool readCount(const std::string &word, int low, int high, int *value)
{
    if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *value = std::stoi(word);
    return *value >= low && *value <= high;
}

// Parses "[for N poll|polls]" from the rest of a line; false for anything else.
bool readPolls(std::istringstream &rest, int *polls)
{
    std::string word;
    // With no words left the step keeps its default of 1 poll, since *polls is not touched.
    if (!(rest >> word))
        return true;
    std::string count;
    std::string unit;
    std::string extra;
    // Exactly three words are required: "for 3 polls" gives 3, while "for 3" and "for 3 polls now"
    // both fail. The unit word is not checked against the count, so "for 3 poll" is also accepted.
    if (word != "for" || !(rest >> count >> unit) || (rest >> extra))
        return false;
    return readCount(count, 1, 1000000, polls) && (unit == "poll" || unit == "polls");
}

} // namespace

ScannerScript parseScannerScript(const std::string &text)
{
    ScannerScript script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines are counted as well, so the number in an error message matches
        // the line in the file.
        ++number;
        if (const auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string verb;
        if (!(words >> verb))
            continue;
        ScriptStep step;
        bool ok = true;
        std::string extra;
        if (verb == "attached" || verb == "detached") {
            step.kind = verb == "attached" ? ScriptStep::Kind::Attach : ScriptStep::Kind::Detach;
            // attached and detached take no arguments, so any further word makes the line bad.
            ok = !(words >> extra);
        } else if (verb == "finger") {
            std::string finger;
            step.kind = ScriptStep::Kind::Finger;
            ok = (words >> finger) && readCount(finger, 1, 255, &step.finger) && readPolls(words, &step.polls);
        } else if (verb == "lift" || verb == "unusable") {
            step.kind = verb == "lift" ? ScriptStep::Kind::Lift : ScriptStep::Kind::Unusable;
            ok = readPolls(words, &step.polls);
        } else {
            ok = false;
        }
        if (!ok) {
            // Clearing the steps keeps the rule that a script with an error has no steps, even
            // when earlier lines were good.
            script.steps.clear();
            // Not std::to_string: its table would be a unique symbol, which keeps the library
            // from ever being unloaded.
            char where[32];
            std::snprintf(where, sizeof where, "line %d: ", number);
            script.error = where + ("cannot read \"" + line + "\"");
            return script;
        }
        script.steps.push_back(step);
    }
    return script;
}
