/*
 * Hooks the two report section forms into the section registry, so each report section class
 * builds its form, and supplies an empty preview dialog for the language-file generator.
 */
#include "reportscreens.h"

#include "report0.h"
#include "report1.h"
#include "reportpreview.h"
#include "sectionregistry.h"

void registerReportScreens()
{
    SectionRegistry::setCreator(SectionClass::Report0, [](SectionHost *host, QWidget *parent) { return new TfrmReport0(host, parent); });
    SectionRegistry::setCreator(SectionClass::Report1, [](SectionHost *host, QWidget *parent) { return new TfrmReport1(host, parent); });
}

std::vector<std::unique_ptr<QWidget>> reportDialogsForTranslation()
{
    std::vector<std::unique_ptr<QWidget>> dialogs;
    // A preview of an empty ReportDocument is enough here, since only the dialog's widgets and
    // their texts are needed.
    dialogs.push_back(std::make_unique<TfrmReportPreview>(ReportDocument()));
    return dialogs;
}
