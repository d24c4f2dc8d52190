#pragma once

// Applies the "Morla" skin (Skins/Morla.qss in the program folder) to the whole
// application when the file is there; without it the platform's look stays.
void G_ApplySkin();
