#pragma once

// Puts the two report section forms in place of their empty stand-ins.
void registerReportScreens();
