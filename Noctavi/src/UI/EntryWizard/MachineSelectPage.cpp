/*
 * First wizard step, choosing the machine to monitor either from a list found by a network search
 * or by typing it in. The list fills one event-loop round after the page initialises, and again on
 * Refresh; choosing a row copies that machine into MachineFields and the controls, and the manual
 * check box clears the fields and unlocks them. Recheck offers Next only when the fields convert
 * and form a valid machine. On Next, Store asks the machine whether it lists its users, records
 * the choice that decides the next page, and puts the machine into the wizard's entry property.
 */
#include <Noctavi/UI/EntryWizard/MachineSelectPage.h>

#include <Noctavi/HTTP/Error.h>
#include <Noctavi/IS/InformationServer.h>
#include <Noctavi/MonitoredEntry/EntryProperty.h>
#include <Noctavi/MonitoredEntry/MFP.h>
#include <Noctavi/UI/DDX/DDX.h>
#include <Noctavi/UI/DialogItem.h>
#include <Noctavi/UI/EntryWizard/Wizard.h>
#include <Noctavi/UI/Formatting.h>
#include <Noctavi/UI/Kit/EventLoopWait.h>
#include <Noctavi/UI/Kit/Guard.h>
#include <Noctavi/UI/MachineFields.h>
#include <Noctavi/UI/Message.h>
#include <Noctavi/Utility/SearchAgent.h>

#include <pelmo/communication_failure.hpp>

#include <dialogs/EntryWizard/MachineSelectPage.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <vector>

namespace UI::EntryWizard {

namespace {

namespace Resource = MachineSelectPageResource;

constexpr int kMachineStep = 1;
constexpr MachineFields::ControlIds kMachineControls{Resource::kName, Resource::kHost, Resource::kHttp,
                                                     Resource::kHttps, Resource::kSsl};

} // namespace

struct MachineSelectPage::Pimpl {
    // Search results in list order; a row number indexes this vector.
    std::vector<MonitoredEntry::MFP> found;
    bool manual = false;
    MachineFields machine;
    // 0 leads to the user select page and 1 to the user input page; set in Store.
    int selector = 0;
};

MachineSelectPage::MachineSelectPage()
    : Page(kMachineStep, Resource::kTemplate)
    , pimpl_(new Pimpl)
{
    // Name and manual are not watched here; the manual check box has its own handler, which also
    // clears the fields.
    WatchChanges({Resource::kSsl, Resource::kHost, Resource::kHttp, Resource::kHttps});
    // currentRowChanged also fires with -1 when the list is cleared, which OnSelect turns into
    // cleared fields.
    connect(&GetDlgItem<QListWidget>(*this, Resource::kMachines), &QListWidget::currentRowChanged, this,
            Guarded(this, [this](int row) { OnSelect(row); }));
    connect(&GetDlgItem<QPushButton>(*this, Resource::kRefresh), &QPushButton::clicked, this,
            Guarded(this, [this] { OnRefresh(); }));
    connect(&GetDlgItem<QAbstractButton>(*this, Resource::kManual), &QAbstractButton::clicked, this,
            Guarded(this, [this] { OnManual(); }));
}

MachineSelectPage::~MachineSelectPage() = default;

int MachineSelectPage::GetNextPageKey() const
{
    return pimpl_->selector == 0 ? Wizard::kUserSelectPage : Wizard::kUserInputPage;
}

// The search takes a round of its own: the window appears first, with the
// list empty, and the list fills once the round ends.
void MachineSelectPage::OnInitDialog()
{
    QTimer::singleShot(0, this, Guarded(this, [this] { FillList(); }));
    pimpl_->machine.Clear();
    // SSL starts from the default entry property, not from whatever was left by the last clear.
    pimpl_->machine.ssl = GetDefaultEntryProperty().GetMFP().GetSSL();
    UpdateData(DataExchange::Load);
    Recheck();
}

// Whatever the machine answers, the user can go on: a machine that cannot say
// whether it lists its users gets its account typed in.
bool MachineSelectPage::Store()
{
    const MonitoredEntry::MFP machine = pimpl_->machine.Machine();
    // Example: a machine whose security policy reads true gives 1, and the next page is the user
    // input page.
    pimpl_->selector = AskForUserSelector(machine);
    MonitoredEntry::EntryProperty property = GetEntryProperty();
    property.SetMFP(machine);
    SetEntryProperty(property);
    return true;
}

int MachineSelectPage::AskForUserSelector(const MonitoredEntry::MFP& machine) const
{
    try {
        const IS::InformationServer server(machine);
        // Starting true means that a missing answer leads to typing the user in.
        bool typedIn = true;
        try {
            // The query runs in the background while the event loop waits; an HTTP error leaves
            // typedIn true.
            RunInBackground([&] { typedIn = IS::GetMachineSettings(server)->GetSecurityPolicy(); });
        } catch (const HTTP::Error&) {
            // No answer, or one of no known policy.
        }
        return typedIn ? 1 : 0;
    } catch (const HTTP::Error&) {
        Message::CommunicationError();
        return 1;
    }
}

void MachineSelectPage::DoDataExchange(DataExchange& exchange)
{
    DDX_Check(exchange, Resource::kManual, pimpl_->manual);
    pimpl_->machine.Exchange(exchange, kMachineControls);
}

void MachineSelectPage::Recheck()
{
    GetDlgItem(*this, Resource::kRefresh).setEnabled(!pimpl_->manual);
    GetDlgItem(*this, Resource::kMachines).setEnabled(!pimpl_->manual);
    for (const int id : {Resource::kHost, Resource::kHttp, Resource::kHttps})
        GetDlgItem<QLineEdit>(*this, id).setReadOnly(!pimpl_->manual);
    // With a field that fails to convert or an invalid machine, an empty button set is passed, so
    // Next is not offered.
    SetWizardButtons(!HasInvalidField() && pimpl_->machine.Machine().IsValid() ? Next : WizardButtons());
}

void MachineSelectPage::OnSelect(int row)
{
    // Saving first keeps the manual flag and typed values from the controls before the reload.
    UpdateData(DataExchange::Save);
    // Row -1 comes from clearing the list or losing the current row; any row outside found clears
    // the fields instead of indexing.
    if (row < 0 || static_cast<std::size_t>(row) >= pimpl_->found.size())
        pimpl_->machine.Clear();
    else
        pimpl_->machine.Take(pimpl_->found[static_cast<std::size_t>(row)]);
    UpdateData(DataExchange::Load);
    Recheck();
}

void MachineSelectPage::OnManual()
{
    UpdateData(DataExchange::Save);
    // Switching manual either way starts from empty fields.
    pimpl_->machine.Clear();
    UpdateData(DataExchange::Load);
    Recheck();
}

void MachineSelectPage::OnRefresh()
{
    FillList();
}

// A search that cannot use the network is reported and leaves the list empty.
void MachineSelectPage::FillList()
{
    auto& list = GetDlgItem<QListWidget>(*this, Resource::kMachines);
    // The list and the results are both emptied before the search, so rows and results stay
    // aligned while it runs.
    list.clear();
    pimpl_->found.clear();
    SearchAgent agent;
    std::vector<MonitoredEntry::MFP> found;
    try {
        // Results go into a local vector first; on a communication failure it stays empty and the
        // list shows nothing.
        RunInBackground([&] { found = agent.GetResults(); });
    } catch (const pelmo::communication_failure&) {
        Message::CommunicationError();
    }
    // Rows are added in the order of found, keeping each row number equal to its index there.
    pimpl_->found = std::move(found);
    for (const MonitoredEntry::MFP& machine : pimpl_->found)
        list.addItem(GetDisplayName(machine));
}

} // namespace UI::EntryWizard
