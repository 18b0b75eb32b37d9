/*
 * Base of the entry settings sheet's tabs: each page reads one entry from the EntryManager when
 * first shown, keeps its controls and its own data in step through UpdateData, and writes back on
 * OK. OnInitDialog loads once through ReadEntry; watched controls call OnChange, which saves the
 * controls and refreshes the dependent controls and the sheet's OK button from the validity of all
 * pages. OnOK stores through ChangeEntry; a page never loaded leaves the entry alone and counts as
 * valid. An entry erased meanwhile closes the sheet.
 */
#include <Noctavi/UI/EntryConfigPage.h>

#include <Noctavi/MonitoredEntry/ChangeEntry.h>
#include <Noctavi/MonitoredEntry/Duplicate.h>
#include <Noctavi/MonitoredEntry/DuplicateEntry.h>
#include <Noctavi/MonitoredEntry/EntryManager.h>
#include <Noctavi/MonitoredEntry/ReadEntry.h>
#include <Noctavi/MonitoredEntry/SearchResult.h>
#include <Noctavi/MonitoredEntry/Transaction.h>
#include <Noctavi/System/SystemError.h>
#include <Noctavi/UI/DialogItem.h>
#include <Noctavi/UI/EntryConfigSheet.h>
#include <Noctavi/UI/Kit/DialogBuilder.h>
#include <Noctavi/UI/Kit/Guard.h>

#include <pelmo/exception.hpp>

#include <QMetaObject>
#include <QScopedValueRollback>

#include <cerrno>

namespace UI {

namespace {

using MonitoredEntry::Entry;
typedef MonitoredEntry::EntryManager::Transaction Transaction;

// Id of the sheet's OK button, the same value the sheet gives it.
constexpr int kOkButton = 1;

// Storing the page's change must not make the entry a monitored duplicate.
void SwitchOffMonitoring(Entry& entry)
{
    MonitoredEntry::EntryProperty property = entry.GetProperty();
    property.SetMonitoring(false);
    entry.SetProperty(property);
}

} // namespace

struct EntryConfigPage::Pimpl {
    Pimpl(MonitoredEntry::EntryManager& model, BasicID<long> entryId)
        : model(model)
        , entryId(entryId)
    {
    }

    MonitoredEntry::EntryManager& model;
    const BasicID<long> entryId;
    // Set inside ReadEntry's callback, so it stays false when the entry is gone; OnOK and IsValid
    // then treat the page as untouched.
    bool loaded = false;
    // Result of the last save from the controls; a failed field conversion keeps the page invalid
    // until a later save succeeds.
    bool exchangeFailed = false;
    // Showing the fields changes the controls; that is no change of the user's.
    bool showing = false;
};

EntryConfigPage::EntryConfigPage(MonitoredEntry::EntryManager& model, BasicID<long> entryId,
                                 const DialogTemplate& table)
    : pimpl_(new Pimpl(model, entryId))
{
    BuildDialog(*this, table);
}

EntryConfigPage::~EntryConfigPage() = default;

void EntryConfigPage::OnInitDialog()
{
    // A page loads only once, so switching back to its tab keeps the user's edits instead of
    // rereading the entry.
    if (pimpl_->loaded)
        return;
    InitControls();
    // ReadEntry returning false means the entry is gone, and the sheet is closed.
    if (!MonitoredEntry::ReadEntry(pimpl_->model, pimpl_->entryId, [this](const Entry& entry) {
            Load(entry);
            pimpl_->loaded = true;
        })) {
        OnErasedEntry();
        return;
    }
    UpdateData(DataExchange::Load);
    RefreshDependentControls();
}

bool EntryConfigPage::IsLoaded() const
{
    return pimpl_->loaded;
}

bool EntryConfigPage::IsValid() const
{
    // Example: an unvisited tab has loaded false and is valid, so OK can be enabled while only the
    // first tab was opened.
    return !pimpl_->loaded || (!pimpl_->exchangeFailed && IsValidPart());
}

void EntryConfigPage::OnOK()
{
    if (!pimpl_->loaded)
        return;
    try {
        // A false result means the entry was erased meanwhile, and the sheet is closed as on load.
        if (!MonitoredEntry::ChangeEntry(pimpl_->model, pimpl_->entryId, [this](Transaction& transaction, Entry& entry) {
                Store(entry);
                if (!transaction.Search(MonitoredEntry::Conditions::Duplicate<Entry>(entry))->empty())
                    SwitchOffMonitoring(entry);
            }))
            OnErasedEntry();
    } catch (const MonitoredEntry::DuplicateEntry&) {
        // Another entry took the host meanwhile; this page's change is dropped.
    }
}

bool EntryConfigPage::IsAllValidParams() const
{
    // A page outside an EntryConfigSheet throws ENOENT, since the OK button's state depends on
    // every tab.
    const auto* sheet = dynamic_cast<const EntryConfigSheet*>(window());
    if (!sheet)
        PELMO_THROW(SystemError(ENOENT));
    return sheet->IsAllValidParams();
}

void EntryConfigPage::EnableSheetButton(int id, bool enable)
{
    QWidget* sheet = window();
    // window() returns the page itself when it has no parent window, which is the no-sheet case.
    if (sheet == this)
        PELMO_THROW(SystemError(ENOENT));
    GetDlgItem(*sheet, id).setEnabled(enable);
}

void EntryConfigPage::OnErasedEntry()
{
    QWidget* sheet = window();
    if (sheet == this)
        PELMO_THROW(SystemError(ENOENT));
    // Closing is queued so the running handler finishes before the sheet and its pages go.
    QMetaObject::invokeMethod(sheet, &QWidget::close, Qt::QueuedConnection);
}

void EntryConfigPage::UpdateData(DataExchange::Direction direction)
{
    DataExchange exchange(*this, direction);
    {
        // showing is true only while loading, so the signals that filling the controls raises are
        // ignored by OnChange; the old value comes back even if an exception leaves.
        const QScopedValueRollback<bool> showing(pimpl_->showing, direction == DataExchange::Load);
        DoDataExchange(exchange);
    }
    // Only a save says anything about the user's input; a load leaves the failure flag as it was.
    if (exchange.IsSaving())
        pimpl_->exchangeFailed = exchange.HasFailed();
}

void EntryConfigPage::WatchChanges(std::initializer_list<int> controlIds)
{
    ConnectChanges(*this, controlIds, Guarded(this, [this] { OnChange(); }));
}

void EntryConfigPage::OnChange()
{
    // Changes while loading, or before the page is loaded, are ignored.
    if (pimpl_->showing || !pimpl_->loaded)
        return;
    UpdateData(DataExchange::Save);
    RefreshDependentControls();
}

void EntryConfigPage::RefreshDependentControls()
{
    UpdateDependentControls();
    // One page's edit can make the whole sheet valid or invalid, so the OK button is recomputed
    // from all pages.
    EnableSheetButton(kOkButton, IsAllValidParams());
}

} // namespace UI
