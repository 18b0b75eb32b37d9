/*
 * Second step of the entry wizard. It lists the users of the machine chosen earlier and copies the
 * selected user's display name and account into the fields. The password field is editable only
 * while a row is selected. Next is offered only when the user built from the fields is valid. The
 * list is fetched when the page is shown for a different host, or when Refresh is clicked. Store
 * puts the user into the wizard's shared entry property.
 */
#include <Noctavi/UI/EntryWizard/UserSelectPage.h>

#include <Noctavi/HTTP/Error.h>
#include <Noctavi/IS/User.h>
#include <Noctavi/MonitoredEntry/EntryProperty.h>
#include <Noctavi/MonitoredEntry/MFP.h>
#include <Noctavi/MonitoredEntry/User.h>
#include <Noctavi/UI/DDX/DDX.h>
#include <Noctavi/UI/DialogItem.h>
#include <Noctavi/UI/EntryWizard/Wizard.h>
#include <Noctavi/UI/Kit/EventLoopWait.h>
#include <Noctavi/UI/Kit/Guard.h>
#include <Noctavi/UI/Message.h>
#include <Noctavi/UI/UserListCtrl.h>
#include <Noctavi/Utility/TextConversion.h>

#include <dialogs/EntryWizard/UserSelectPage.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

namespace UI::EntryWizard {

namespace {

namespace Resource = UserSelectPageResource;

constexpr int kUserStep = 2;
constexpr unsigned int kColumnWidthsString = 112;

} // namespace

// Holds the list control and the field values that DoDataExchange moves to and from the controls.
struct UserSelectPage::Pimpl {
    explicit Pimpl(QTreeView& view)
        : users(view)
    {
    }

    void Clear()
    {
        name = boost::none;
        account.clear();
        password.clear();
    }

    UserListCtrl users;
    // The machine whose users the list shows.
    std::wstring loadedHost;
    boost::optional<std::wstring> name;
    std::wstring account;
    std::wstring password;
};

UserSelectPage::UserSelectPage()
    : Page(kUserStep, Resource::kTemplate)
    , pimpl_(new Pimpl(GetDlgItem<QTreeView>(*this, Resource::kUsers)))
{
    // Only the password is watched. The name and account change through OnSelect.
    WatchChanges({Resource::kPassword});
    connect(pimpl_->users.GetView().selectionModel(), &QItemSelectionModel::selectionChanged, this,
            Guarded(this, [this] { OnSelect(); }));
    connect(&GetDlgItem<QPushButton>(*this, Resource::kRefresh), &QPushButton::clicked, this,
            Guarded(this, [this] { LoadUsers(); }));
}

UserSelectPage::~UserSelectPage() = default;

int UserSelectPage::GetNextPageKey() const
{
    // Goes straight to the commit page after this step.
    return Wizard::kCommitPage;
}

void UserSelectPage::OnInitDialog()
{
    // The column widths come from a string resource.
    pimpl_->users.AddColumns({"IndexColumn", "NameColumn"}, kColumnWidthsString);
    pimpl_->Clear();
    // Fills the controls with empty fields, and Recheck then offers only Back, unless the entry's
    // user is already valid.
    UpdateData(DataExchange::Load);
    Recheck();
}

void UserSelectPage::OnActivate()
{
    const std::wstring host = GetEntryProperty().GetMFP().GetHost();
    // The list is fetched again only when the host differs from the one it was loaded for. For
    // example, going back and changing the machine from host a to host b reloads it.
    if (host == pimpl_->loadedHost)
        return;
    LoadUsers();
    // Set only after LoadUsers returns. If LoadUsers throws, the old host is kept and the next
    // activation tries again.
    pimpl_->loadedHost = host;
}

bool UserSelectPage::Store()
{
    // Works on a copy so that only the user changes, then writes it back. Returns true, so the
    // wizard moves on.
    MonitoredEntry::EntryProperty property = GetEntryProperty();
    property.SetUser(MakeUser());
    SetEntryProperty(property);
    return true;
}

void UserSelectPage::DoDataExchange(DataExchange& exchange)
{
    DDX_Text(exchange, Resource::kName, pimpl_->name);
    DDX_Text(exchange, Resource::kAccount, pimpl_->account);
    DDX_Text(exchange, Resource::kPassword, pimpl_->password);
}

void UserSelectPage::Recheck()
{
    // With no row selected, the password cannot be typed.
    GetDlgItem<QLineEdit>(*this, Resource::kPassword).setReadOnly(!pimpl_->users.GetSelectedKey());
    // Back is always offered; Next is added only for a valid user.
    SetWizardButtons(MakeUser().IsValid() ? Back | Next : WizardButtons(Back));
}

// An account of another machine must never stay chosen for this one: the
// selection and the fields go before the list is asked for, and a list that
// cannot be had leaves none.
void UserSelectPage::LoadUsers()
{
    pimpl_->users.GetView().clearSelection();
    pimpl_->Clear();
    UpdateData(DataExchange::Load);
    UserListSource& source = pimpl_->users.GetSource();
    const MonitoredEntry::MFP machine = GetEntryProperty().GetMFP();
    bool failed = false;
    try {
        // Only an HTTP::Error is turned into an empty list. Any other exception leaves this
        // method.
        RunInBackground([&] { source.SetUsers(machine); });
    } catch (const HTTP::Error&) {
        source.ReplaceUsers({});
        failed = true;
    }
    // Refreshed in both cases, so the view shows either the new users or no rows.
    pimpl_->users.Refresh();
    Recheck();
    // The messages come after the list and buttons are updated, so the dialog behind them is
    // already consistent.
    if (failed)
        Message::CommunicationError();
    else if (!pimpl_->users.rowCount())
        Message::NoUsersRegistered();
}

void UserSelectPage::OnSelect()
{
    // Saves first so that a typed password is kept. Selecting another row replaces only the name
    // and account.
    UpdateData(DataExchange::Save);
    const boost::optional<UserListSource::Key> key = pimpl_->users.GetSelectedKey();
    if (!key) {
        pimpl_->Clear();
    } else {
        const IS::User& user = pimpl_->users.GetSource().GetUser(*key);
        pimpl_->name = Utility::ToWide(user.GetDisplayName());
        pimpl_->account = Utility::ToWide(user.GetUserName());
    }
    UpdateData(DataExchange::Load);
    Recheck();
}

MonitoredEntry::User UserSelectPage::MakeUser() const
{
    // Starts from the wizard's current user so that its other settings are kept.
    MonitoredEntry::User user = GetEntryProperty().GetUser();
    // An empty display name counts as no name, just as a missing one does.
    user.SetName(pimpl_->name && !pimpl_->name->empty() ? pimpl_->name : boost::none);
    user.SetID(pimpl_->account);
    user.SetPassword(MonitoredEntry::Password(pimpl_->password));
    return user;
}

} // namespace UI::EntryWizard
