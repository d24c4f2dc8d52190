#pragma once

#include <QWidget>

#include <memory>
#include <vector>

// Puts the Employee section form in place of its empty stand-in.
void registerPersonnelScreens();
// One fresh instance of each dialog of the Employee section, for the language file.
std::vector<std::unique_ptr<QWidget>> personnelDialogsForTranslation();
