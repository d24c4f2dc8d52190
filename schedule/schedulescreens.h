#pragma once

// Puts the rule, holiday and records section forms in place of their empty stand-ins.
void registerScheduleScreens();
