/*
 * Builds one instance of every main-program form for the language-file generator. It creates the
 * fixed dialogs, one section form per SectionClass through the registry, and the dialogs each
 * screen library hands over. The vector owns every form.
 */
#include "translatableforms.h"

#include "aboutdialog.h"
#include "brdatabasedialog.h"
#include "devicescreens.h"
#include "personnelscreens.h"
#include "guidemode.h"
#include "logindialog.h"
#include "mainwindow.h"
#include "passworddialog.h"
#include "reportscreens.h"
#include "screens.h"
#include "settingdialog.h"
#include "sectionregistry.h"

std::vector<std::unique_ptr<QWidget>> G_TranslatableForms()
{
    // Registration must come first, or create would return placeholder sections instead of the
    // real forms.
    G_RegisterScreens();
    std::vector<std::unique_ptr<QWidget>> forms;
    forms.push_back(std::make_unique<TfrmMain>());
    forms.push_back(std::make_unique<TfrmLogin>());
    forms.push_back(std::make_unique<TfrmPassword>());
    forms.push_back(std::make_unique<TfrmSetting>());
    forms.push_back(std::make_unique<TfrmBRdatabase>());
    forms.push_back(std::make_unique<TfrmAbout>());
    // Walks the enum by its numeric values 0 to SectionClassCount - 1.
    for (int i = 0; i < SectionClassCount; ++i)
        forms.emplace_back(SectionRegistry::create(static_cast<SectionClass>(i), nullptr, nullptr));
    for (auto &dialog : deviceDialogsForTranslation())
        forms.push_back(std::move(dialog));
    for (auto &dialog : personnelDialogsForTranslation())
        forms.push_back(std::move(dialog));
    for (auto &dialog : reportDialogsForTranslation())
        forms.push_back(std::move(dialog));
    return forms;
}
