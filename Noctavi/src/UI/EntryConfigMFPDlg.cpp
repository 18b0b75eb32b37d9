/*
 * Edits the machine of one monitored entry as a tab of the entry's settings sheet, building on
 * EntryConfigPage. Load copies the entry's machine and its SSL flag into MachineFields,
 * DoDataExchange moves them between those fields and the controls, and Store writes the fields'
 * machine back into the entry's property. The change-machine button saves the controls, runs a
 * search agent through a pick list, and loads the chosen machine back into the controls. The
 * manual check box decides whether the address fields can be typed into or the search button is
 * used instead.
 */
#include <Noctavi/UI/EntryConfigMFPDlg.h>

#include <Noctavi/MonitoredEntry/Entry.h>
#include <Noctavi/MonitoredEntry/MFP.h>
#include <Noctavi/UI/DDX/DDX.h>
#include <Noctavi/UI/DialogItem.h>
#include <Noctavi/UI/Kit/Guard.h>
#include <Noctavi/UI/MachineFields.h>
#include <Noctavi/UI/Message.h>
#include <Noctavi/UI/PickList.h>
#include <Noctavi/Utility/SearchAgent.h>

#include <pelmo/communication_failure.hpp>

#include <dialogs/EntryConfigMFPDlg.h>

#include <QLineEdit>
#include <QPushButton>

namespace UI {

namespace {

namespace Resource = EntryConfigMFPDlgResource;

constexpr MachineFields::ControlIds kMachineControls{Resource::kName, Resource::kHost, Resource::kHttp,
                                                     Resource::kHttps, Resource::kSsl};

} // namespace

struct EntryConfigMFPDlg::Pimpl {
    bool manual = false;
    MachineFields machine;
};

EntryConfigMFPDlg::EntryConfigMFPDlg(MonitoredEntry::EntryManager& model, BasicID<long> entryId)
    : EntryConfigPage(model, entryId, Resource::kTemplate)
    , pimpl_(new Pimpl)
{
    // Changes to these controls run the base page's OnChange, which saves them and refreshes the
    // dependent controls and the sheet's OK button; the name control is not watched.
    WatchChanges({Resource::kManual, Resource::kSsl, Resource::kHost, Resource::kHttp, Resource::kHttps});
    connect(&GetDlgItem<QPushButton>(*this, Resource::kChangeMachine), &QPushButton::clicked, this,
            Guarded(this, [this] { OnChangeMachine(); }));
}

EntryConfigMFPDlg::~EntryConfigMFPDlg() = default;

void EntryConfigMFPDlg::DoDataExchange(DataExchange& exchange)
{
    DDX_Check(exchange, Resource::kManual, pimpl_->manual);
    pimpl_->machine.Exchange(exchange, kMachineControls);
}

void EntryConfigMFPDlg::Load(const MonitoredEntry::Entry& entry)
{
    const MonitoredEntry::MFP& machine = entry.GetProperty().GetMFP();
    pimpl_->machine.Take(machine);
    pimpl_->machine.ssl = machine.GetSSL();
    // Each load starts in non-manual mode, whatever was checked before.
    pimpl_->manual = false;
}

void EntryConfigMFPDlg::Store(MonitoredEntry::Entry& entry) const
{
    // The property is copied, changed and set back whole, so its other settings stay as they were.
    MonitoredEntry::EntryProperty property = entry.GetProperty();
    property.SetMFP(pimpl_->machine.Machine());
    entry.SetProperty(property);
}

bool EntryConfigMFPDlg::IsValidPart() const
{
    return pimpl_->machine.Machine().IsValid();
}

void EntryConfigMFPDlg::UpdateDependentControls()
{
    // In manual mode the address fields can be typed into and the search button is off; otherwise
    // the fields only show what the search chose.
    for (const int id : {Resource::kHost, Resource::kHttp, Resource::kHttps})
        GetDlgItem<QLineEdit>(*this, id).setReadOnly(!pimpl_->manual);
    GetDlgItem(*this, Resource::kChangeMachine).setEnabled(!pimpl_->manual);
}

void EntryConfigMFPDlg::OnChangeMachine()
{
    // Saving first keeps the check box and typed fields in pimpl_, so the reload below does not
    // overwrite them with stale values.
    UpdateData(DataExchange::Save);
    SearchAgent agent(PickListWindow(this));
    try {
        // A false probe returns without touching the fields; a communication failure is reported
        // and likewise leaves them.
        if (!agent.Probe())
            return;
    } catch (const pelmo::communication_failure&) {
        Message::CommunicationError();
        return;
    }
    // The chosen machine goes into the fields and back into the controls, and the OK button is
    // recomputed.
    pimpl_->machine.Take(agent.Search());
    UpdateData(DataExchange::Load);
    RefreshDependentControls();
}

} // namespace UI
