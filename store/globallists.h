#pragma once

#include "deviceinfo.h"
#include "namevaluelist.h"

#include <QStringList>

#include <memory>
#include <vector>

// Lists many screens share, loaded at start-up and reloaded by the screens that change
// their tables.
extern QStringList G_LanguageList; // base names of Languages/*.lng
extern NameValueList G_DeptList;   // company = "0" first, then DeptName = Deptid
extern NameValueList G_ShiftList;  // ClassName = ID, the default rule first
extern std::vector<std::unique_ptr<TDeviceInfo>> G_DeviceList;
extern unsigned G_GridStripeColor; // 0xRRGGBB of every other grid row

// Sets G_AppPath, the stripe colour, empties the lists and fills G_LanguageList. The
// lists are loaded by the loaders of listloaders.h.
void G_InitGlobals();

// Reads (write = false) or stores (write = true) the terminal's remembered facts in DevHint.bak.
void G_DeviceHint(TDeviceInfo &device, bool write);

// Kinds of G_FindDevice.
constexpr int FindById = 0;
constexpr int FindByNumber = 1;
// The first terminal whose row ID (kind 0) or device number (kind 1) written in decimal
// equals text, or nullptr.
TDeviceInfo *G_FindDevice(const QString &text, int kind);

// Index of the first entry whose value equals text exactly, or -1 (also without a list).
int G_IndexOfValue(const QString &text, const NameValueList *list);
// Name of the department with this number; the company name when there is none.
QString G_DeptNameOf(const QString &deptNumber);
