/*
 * Four-page QWizard for creating a monitored entry: machine selection, user selection, user input
 * and commit. The pages share one entry property, which starts as a copy of the configured
 * defaults and is read and replaced through GetEntryProperty and SetEntryProperty. The window
 * title follows the current page's step.
 */
#include <Noctavi/UI/EntryWizard/Wizard.h>

#include <Noctavi/MonitoredEntry/EntryProperty.h>
#include <Noctavi/System/Config.h>
#include <Noctavi/UI/EntryWizard/CommitPage.h>
#include <Noctavi/UI/EntryWizard/MachineSelectPage.h>
#include <Noctavi/UI/EntryWizard/UserInputPage.h>
#include <Noctavi/UI/EntryWizard/UserSelectPage.h>
#include <Noctavi/UI/Icons.h>
#include <Noctavi/UI/Kit/Guard.h>
#include <Noctavi/UI/Strings.h>

namespace UI::EntryWizard {

namespace {

constexpr unsigned int kCaptionString = 104;
constexpr unsigned int kBackString = 220;
constexpr unsigned int kNextString = 221;
constexpr unsigned int kFinishString = 222;
constexpr unsigned int kCancelString = 219;

} // namespace

struct Wizard::Pimpl {
    // A copy of the defaults, so that a change of the settings meanwhile
    // cannot mix two sets of them in one entry.
    MonitoredEntry::EntryProperty property = Config::GetInstance().GetEntryDefaults();
};

Wizard::Wizard(MonitoredEntry::EntryManager& model, QWidget* parent)
    : QWizard(parent)
    , pimpl_(new Pimpl)
{
    // Blocks only the window it is opened over.
    setWindowModality(Qt::WindowModal);
    setWizardStyle(QWizard::ClassicStyle);
    // setPage gives the pages to QWizard, which then owns them. Their keys are the values each
    // page's nextId returns.
    setPage(kMachineSelectPage, new MachineSelectPage);
    setPage(kUserSelectPage, new UserSelectPage);
    setPage(kUserInputPage, new UserInputPage);
    setPage(kCommitPage, new CommitPage(model));
    // Exceptions from the title update are contained by Guarded.
    connect(this, &QWizard::currentIdChanged, this, Guarded(this, [this](int key) { OnPageChanged(key); }));
    // Button texts and the caption come from string resources, replacing Qt's defaults.
    OnInitDialog();
}

Wizard::~Wizard() = default;

const MonitoredEntry::EntryProperty& Wizard::GetEntryProperty() const
{
    return pimpl_->property;
}

void Wizard::SetEntryProperty(const MonitoredEntry::EntryProperty& property)
{
    pimpl_->property = property;
}

void Wizard::OnInitDialog()
{
    setWindowTitle(LoadString(kCaptionString));
    setButtonText(QWizard::BackButton, LoadString(kBackString));
    setButtonText(QWizard::NextButton, LoadString(kNextString));
    setButtonText(QWizard::FinishButton, LoadString(kFinishString));
    setButtonText(QWizard::CancelButton, LoadString(kCancelString));
    SetWindowIcon(*this);
}

void Wizard::OnPageChanged(int key)
{
    // A page that is not a Page, or no page at all, leaves the title unchanged.
    if (auto* shown = dynamic_cast<Page*>(page(key)))
        setWindowTitle(shown->GetTitle());
}

} // namespace UI::EntryWizard
