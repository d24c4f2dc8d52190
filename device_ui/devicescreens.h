#pragma once

// Puts the Devices section form in place of its empty stand-in.
void registerDeviceScreens();

#include <QWidget>

#include <memory>
#include <vector>

// One fresh instance of each dialog of the Devices section, for the language file.
std::vector<std::unique_ptr<QWidget>> deviceDialogsForTranslation();
