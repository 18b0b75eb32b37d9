/*
 * Base class for the entry wizard's step pages. It keeps each page's step number and allowed
 * buttons, and passes the entry property through to the owning Wizard. QWizard's hooks feed the
 * page's own virtuals: initializePage runs OnInitDialog once and then OnActivate, validatePage
 * runs Store, and nextId returns GetNextPageKey, with each call run through RunGuarded. When a
 * watched control changes, the page saves its fields and calls Recheck, except while the page is
 * filling those controls itself.
 */
#include <Noctavi/UI/EntryWizard/Page.h>

#include <Noctavi/System/Config.h>
#include <Noctavi/System/SystemError.h>
#include <Noctavi/UI/DialogItem.h>
#include <Noctavi/UI/EntryWizard/Wizard.h>
#include <Noctavi/UI/Kit/DialogBuilder.h>
#include <Noctavi/UI/Kit/Guard.h>
#include <Noctavi/UI/Strings.h>

#include <pelmo/exception.hpp>

#include <QAbstractButton>
#include <QScopedValueRollback>

#include <cerrno>
#include <utility>

namespace UI::EntryWizard {

namespace {

constexpr unsigned int kCaptionString = 104;
constexpr int kSteps = 3;

} // namespace

// The step is fixed at construction for the title. The buttons are the ones isComplete reports,
// and initialised makes OnInitDialog run once. exchangeFailed holds the result of the latest
// exchange only.
struct Page::Pimpl {
    explicit Pimpl(int step)
        : step(step)
    {
    }

    const int step;
    WizardButtons buttons;
    bool initialised = false;
    bool exchangeFailed = false;
    // Showing the fields changes the controls; that is no change of the user's.
    bool showing = false;
};

Page::Page(int step, const DialogTemplate& table)
    : pimpl_(new Pimpl(step))
{
    BuildDialog(*this, table);
}

Page::~Page() = default;

QString Page::GetTitle() const
{
    // For example, step 2 gives the caption text followed by " 2/3", since kSteps is fixed at 3.
    return QString::asprintf("%s %d/%d", LoadString(kCaptionString).toUtf8().constData(), pimpl_->step, kSteps);
}

const MonitoredEntry::EntryProperty& Page::GetDefaultEntryProperty() const
{
    // Read from the global configuration on each call, not from the wizard's copy, which the pages
    // may already have changed.
    return Config::GetInstance().GetEntryDefaults();
}

const MonitoredEntry::EntryProperty& Page::GetEntryProperty() const
{
    return GetWizard().GetEntryProperty();
}

void Page::SetEntryProperty(const MonitoredEntry::EntryProperty& property)
{
    GetWizard().SetEntryProperty(property);
}

void Page::SetWizardButtons(WizardButtons buttons)
{
    pimpl_->buttons = buttons;
    // Signals QWizard to query isComplete again, so Next and Finish follow the new flags.
    Q_EMIT completeChanged();
    Wizard& wizard = GetWizard();
    // The wizard's buttons are shared by all its pages, so only the page on show may touch Back.
    if (wizard.currentPage() != this)
        return;
    QAbstractButton* back = wizard.button(QWizard::BackButton);
    // This can only disable Back, never enable it. Back stays enabled only if it already was and
    // the Back flag is set.
    back->setEnabled(back->isEnabled() && buttons.testFlag(Back));
}

void Page::initializePage()
{
    RunGuarded(this, [this] {
        // std::exchange returns the old flag and sets it to true, so OnInitDialog runs only on the
        // first call. OnActivate runs on every call.
        if (!std::exchange(pimpl_->initialised, true))
            OnInitDialog();
        OnActivate();
    });
}

bool Page::validatePage()
{
    // Starts false, so if Store does not complete the assignment, the wizard stays on this page.
    bool leave = false;
    RunGuarded(this, [&] { leave = Store(); });
    return leave;
}

int Page::nextId() const
{
    return GetNextPageKey();
}

bool Page::isComplete() const
{
    // Next or Finish makes the page complete. A set with Back alone leaves it incomplete, so
    // QWizard keeps the forward buttons disabled.
    return pimpl_->buttons & (Next | Finish);
}

Wizard& Page::GetWizard() const
{
    auto* owner = dynamic_cast<Wizard*>(wizard());
    // wizard() is null before the page is added, and the cast fails under any other QWizard.
    // Either case throws.
    if (!owner)
        PELMO_THROW(SystemError(ENOENT));
    return *owner;
}

void Page::UpdateData(DataExchange::Direction direction)
{
    DataExchange exchange(*this, direction);
    {
        // True only during a Load, and restored when the scope ends even if the exchange throws.
        // Change signals from controls being filled are therefore ignored by onChange.
        const QScopedValueRollback<bool> showing(pimpl_->showing, direction == DataExchange::Load);
        DoDataExchange(exchange);
    }
    // Controls just filled from the fields hold only values.
    pimpl_->exchangeFailed = exchange.IsSaving() && exchange.HasFailed();
}

// Reflects only the latest exchange; a Load clears it.
bool Page::HasInvalidField() const
{
    return pimpl_->exchangeFailed;
}

void Page::WatchChanges(std::initializer_list<int> controlIds)
{
    // Each user edit saves all fields and then lets the page recompute its buttons.
    const auto onChange = [this] {
        if (pimpl_->showing)
            return;
        UpdateData(DataExchange::Save);
        Recheck();
    };
    ConnectChanges(*this, controlIds, Guarded(this, onChange));
}

} // namespace UI::EntryWizard
