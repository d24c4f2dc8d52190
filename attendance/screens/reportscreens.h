#pragma once

// Puts the two report section forms in place of their empty stand-ins.
void registerReportScreens();

#include <QWidget>

#include <memory>
#include <vector>

// The report dialogs, empty, for the language-file generator.
std::vector<std::unique_ptr<QWidget>> reportDialogsForTranslation();
