/*
 * Pictures the entry detail sheet and the machine pick list. Sheet builds and shows the sheet for
 * an entry, switches its tab widget to a page, lets a callback act on that page as a user would,
 * and grabs the window; the public sheet functions differ only in model, entry, page and action.
 */
#include "SheetShots.h"

#include "Grab.h"
#include "Samples.h"

#include <Noctavi/MonitoredEntry/EntryManager.h>
#include <Noctavi/MonitoredEntry/MFP.h>
#include <Noctavi/MonitoredEntry/Transaction.h>
#include <Noctavi/UI/DialogItem.h>
#include <Noctavi/UI/EntryConfigSheet.h>
#include <Noctavi/UI/MachinePickList.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

#include <functional>
#include <string>
#include <vector>

namespace {

// Control IDs looked up on a sheet page or on the pick list: kManual and kNotice are clicked,
// kLogMax is a line edit and kMachines the pick list's list widget.
enum { kManual = 1056, kNotice = 1058, kLogMax = 1064, kMachines = 1023 };

// The sheet on one of its pages, changed there as the user would.
QPixmap Sheet(MonitoredEntry::EntryManager& model, BasicID<long> entryId, int page,
             const std::function<void(QWidget&)>& change)
{
    UI::EntryConfigSheet sheet(model, entryId);
    sheet.show();
    // change gets the page widget itself, so its controls are found by ID within that page.
    auto* tabs = sheet.findChild<QTabWidget*>();
    tabs->setCurrentIndex(page);
    change(*tabs->currentWidget());
    return GrabWindow(sheet);
}

void Click(QWidget& page, int id)
{
    UI::GetDlgItem<QAbstractButton>(page, id).click();
}

std::vector<MonitoredEntry::MFP> FoundMachines()
{
    using MonitoredEntry::MFP;
    return {MFP(std::wstring(L"R&D Copier 3F"), L"192.0.2.10", 80, 443, true),
            MFP(boost::none, L"192.0.2.40", 80, 443, true),
            MFP(std::wstring(L"Reception colour multifunction printer, second floor, east wing"), L"192.0.2.41", 8080,
                8443, true)};
}

} // namespace

QPixmap DetailSettings(Samples& samples, BasicID<long> entryId, int page)
{
    return Sheet(samples.Model(), entryId, page, [](QWidget&) {});
}

QPixmap DetailSettingsLongNames(int page)
{
    MonitoredEntry::EntryManager model;
    MonitoredEntry::EntryManager::Transaction transaction(model);
    // A model of its own holds only the long-named entry, committed before the sheet reads it.
    const BasicID<long> entryId = transaction.Append(Samples::LongNames());
    transaction.Commit();
    return Sheet(model, entryId, page, [](QWidget&) {});
}

QPixmap DetailSettingsManualMachine(Samples& samples, BasicID<long> entryId)
{
    return Sheet(samples.Model(), entryId, 0, [](QWidget& page) { Click(page, kManual); });
}

QPixmap DetailSettingsInvalid(Samples& samples, BasicID<long> entryId)
{
    return Sheet(samples.Model(), entryId, 2, [](QWidget& page) {
        Click(page, kNotice);
        UI::GetDlgItem<QLineEdit>(page, kLogMax).setText("51");
    });
}

QPixmap PickList(bool found)
{
    const std::vector<MonitoredEntry::MFP> machines = found ? FoundMachines() : std::vector<MonitoredEntry::MFP>();
    // The callback hands the list a copy of the machines each time it is called; when found is
    // false, it gives an empty vector rather than none.
    UI::MachinePickList list(nullptr, [machines] { return boost::make_optional(machines); });
    list.Refresh();
    UI::GetDlgItem<QListWidget>(list, kMachines).setCurrentRow(found ? 0 : -1);
    return GrabWindow(list);
}
