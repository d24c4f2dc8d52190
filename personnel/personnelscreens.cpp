/*
 * Installs the creator of the Employee section form in the section registry, and builds one of
 * each Employee dialog, owned by the caller, for collecting their texts.
 */
#include "personnelscreens.h"

#include "chdept.h"
#include "employee.h"
#include "privilege.h"
#include "sectionregistry.h"

void registerPersonnelScreens()
{
    SectionRegistry::setCreator(SectionClass::Employee, [](SectionHost *host, QWidget *parent) { return new TfrmEmployee(host, parent); });
}

std::vector<std::unique_ptr<QWidget>> personnelDialogsForTranslation()
{
    std::vector<std::unique_ptr<QWidget>> forms;
    forms.push_back(std::make_unique<TfrmChDept>());
    forms.push_back(std::make_unique<TfrmPrivilege>());
    return forms;
}
