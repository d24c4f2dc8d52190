#pragma once

#include <QWidget>

#include <memory>
#include <vector>

// One fresh instance of every form of the main program, for the language-file generator.
std::vector<std::unique_ptr<QWidget>> G_TranslatableForms();
