/*
 * Refills the shared department, shift and device lists from the program's connection. Each loader
 * clears its list, reads rows through a data class, appends one entry per row keyed by that row's
 * id, and returns the read's result.
 */
#include "listloaders.h"

#include "departments.h"
#include "dm.h"
#include "globallists.h"
#include "rules.h"
#include "settings.h"
#include "terminals.h"

DbResult G_LoadDepartments()
{
    G_DeptList.clear();
    // One entry per row: a department named like the company, or two rules whose names
    // differ only in case, keep entries of their own.
    G_DeptList.append(G_CompanyName, QStringLiteral("0"));
    QList<Department> departments;
    // Each department is keyed by its id as text, after the company's fixed key "0".
    const DbResult result = Departments(DM->con1()).list(&departments);
    for (const Department &department : std::as_const(departments))
        G_DeptList.append(department.name, QString::number(department.id));
    return result;
}

DbResult G_LoadShifts()
{
    G_ShiftList.clear();
    QList<RuleName> rules;
    // The rule kind follows the salary type, and rules come in the order namesDefaultFirst gives
    // them.
    const DbResult result = Rules(DM->con1(), ruleKindFor(G_SalaryType)).namesDefaultFirst(&rules);
    for (const RuleName &rule : std::as_const(rules))
        G_ShiftList.append(rule.name, QString::number(rule.id));
    return result;
}

DbResult G_LoadDevices()
{
    G_DeviceList.clear();
    QList<TerminalRow> terminals;
    const DbResult result = Terminals(DM->con1()).list(&terminals);
    for (const TerminalRow &row : std::as_const(terminals)) {
        // Each device is owned by the list through its unique_ptr; the id is cast to 32 bits.
        auto device = std::make_unique<TDeviceInfo>();
        device->id = static_cast<qint32>(row.id);
        device->set.deviceNumber = row.number;
        device->set.linkMode = row.linkMode;
        device->set.ipAddress = row.ipAddress;
        device->set.name = row.name;
        device->set.port = row.port;
        G_DeviceHint(*device, false);
        G_DeviceList.push_back(std::move(device));
    }
    return result;
}
