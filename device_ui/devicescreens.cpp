/*
 * Hooks the Devices section into the section registry and builds one parentless instance of each
 * Devices dialog. The caller owns these through the returned unique_ptrs, and they are destroyed
 * with the vector.
 */
#include "devicescreens.h"

#include "devices.h"
#include "glftip.h"
#include "netinfo.h"
#include "newdevice.h"
#include "srdevice.h"
#include "unitinfo.h"
#include "sectionregistry.h"

void registerDeviceScreens()
{
    SectionRegistry::setCreator(SectionClass::Devices, [](SectionHost *host, QWidget *parent) { return new TfrmDevices(host, parent); });
}

std::vector<std::unique_ptr<QWidget>> deviceDialogsForTranslation()
{
    std::vector<std::unique_ptr<QWidget>> forms;
    forms.push_back(std::make_unique<TfrmNewDevice>(nullptr));
    forms.push_back(std::make_unique<TFrmUnitInfo>());
    forms.push_back(std::make_unique<TFrmNetInfo>());
    forms.push_back(std::make_unique<TfrmSRdevice>(nullptr, nullptr));
    forms.push_back(std::make_unique<TGlfTipFrm>());
    return forms;
}
