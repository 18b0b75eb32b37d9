/*
 * Drives the entry wizard through its three pages against fake machines on loopback addresses. It
 * checks which page follows the machine page, which fields get filled or cleared, when Next and
 * Finish are offered, and what entry Finish stores. The fixture gives each test its own program
 * environment, settings, message box recorder and entry model, and it narrows network searches to
 * a short round that finds nothing. Helpers look up controls by dialog item id on whichever page
 * is current, so each must be called while the page holding that id is shown. The last test runs
 * the whole program, from the main frame and tray through the subscription to the document popup.
 */
#include <Noctavi/MonitoredEntry/Entry.h>
#include <Noctavi/MonitoredEntry/EntryManager.h>
#include <Noctavi/MonitoredEntry/EntryProperty.h>
#include <Noctavi/MonitoredEntry/ModelLock.h>
#include <Noctavi/MonitoredEntry/Transaction.h>
#include <Noctavi/System/Config.h>
#include <Noctavi/System/ConfigLimits.h>
#include <Noctavi/System/InstanceLock.h>
#include <Noctavi/UI/DialogItem.h>
#include <Noctavi/UI/EntryWizard/Wizard.h>
#include <Noctavi/UI/Kit/ExitDeferral.h>
#include <Noctavi/UI/MainFrame.h>
#include <Noctavi/UI/PopupEventDlg.h>
#include <Noctavi/UI/PopupMenu.h>
#include <Noctavi/UI/Strings.h>
#include <Noctavi/Utility/SearchOptions.h>
#include <Noctavi/Utility/TextConversion.h>

#include <support/FakeInformationServer.h>
#include <support/FakeResponder.h>
#include <support/Gate.h>
#include <support/ProgramEnvironment.h>
#include <support/ScopedSearchOptions.h>
#include <support/ScopedSettings.h>
#include <support/StandInOpener.h>
#include <support/ui/DialogControls.h>
#include <support/ui/FakeTray.h>
#include <support/ui/MessageBoxRecorder.h>
#include <support/ui/ProcessEventsUntil.h>
#include <support/ui/WaitDeadline.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <boost/filesystem/fstream.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

using UI::EntryWizard::Wizard;

// Dialog item ids of the pages' controls; each resolves only on the page that holds it, through
// Item, Click or UI::GetDlgItem.
enum {
    kManual = 1024, kHost = 1014, kHttp = 1015, kHttps = 1016, kSsl = 1046,
    kUsers = 1022, kUserRefresh = 1028, kUserName = 1030, kUserAccount = 1031, kUserPassword = 1026,
    kAccount = 1047, kPassword = 1048, kNotificationItems = 1039, kMachines = 1023, kMachineName = 1034,
};

// Searches that find nothing, soon.
discovery::round_options QuickNowhere()
{
    discovery::round_options options;
    options.target = support::NowhereTarget();
    // A 100 ms round keeps the machine search of every wizard opened by the fixture short.
    options.duration = std::chrono::milliseconds(100);
    return options;
}

// The title expected on the given step, string 104 followed by the step out of three; for step 2
// that is string 104 then " 2/3".
QString Caption(int step)
{
    return UI::LoadString(104) + QStringLiteral(" %1/3").arg(step);
}

// Members are built in declaration order, so SetSearchOptions runs after environment_ exists and
// before settings_, boxes_ and model_; destruction runs in reverse, with model_ first.
class EntryWizardTest : public testing::Test {
protected:
    // New entries start from the defaults of a "config.dat" of the test's own.
    EntryWizardTest()
        : searches_(Utility::SetSearchOptions(QuickNowhere()))
    {
        // Runs in the body, after every member is built, so the configuration is read with the
        // test's environment and settings already in place.
        Config::GetInstance().Load();
    }
    // searches_ holds whatever SetSearchOptions returned when the fixture set the quick options,
    // which may be none; handing it back restores the earlier search options for later tests.
    ~EntryWizardTest() override { Utility::SetSearchOptions(searches_); }

    // Once the first page's machine search has ended.
    std::unique_ptr<Wizard> Open()
    {
        auto wizard = std::make_unique<Wizard>(model_);
        wizard->show();
        // One pass of the event loop lets the work queued by show() run before the test touches
        // the first page.
        QCoreApplication::processEvents();
        return wizard;
    }

    // Every helper below goes through the current page, so an id is searched on the page shown at
    // the moment of the call.
    static QWidget& Page(const Wizard& wizard) { return *wizard.currentPage(); }
    template <class T = QLineEdit>
    static T& Item(const Wizard& wizard, int id)
    {
        return support::Item<T>(Page(wizard), id);
    }
    static void Click(const Wizard& wizard, int id) { support::Click(Page(wizard), id); }
    // A button that is visible but disabled, or enabled but hidden, counts as not offered.
    static bool Offered(const Wizard& wizard, QWizard::WizardButton which)
    {
        const QAbstractButton* button = wizard.button(which);
        return button->isVisible() && button->isEnabled();
    }
    static void Press(Wizard& wizard, QWizard::WizardButton which)
    {
        // An ASSERT in a void helper ends only the helper, so after a failed Press the calling
        // test carries on; the streamed value names the button.
        ASSERT_TRUE(Offered(wizard, which)) << which;
        wizard.button(which)->click();
    }

    // Types the machine in, without SSL, and goes on.
    static void EnterMachine(Wizard& wizard, const support::FakeMachine& machine)
    {
        // Click toggles the switch, so this expects it off, as it is on a freshly opened wizard.
        Click(wizard, kManual);
        Item(wizard, kHost).setText(QString::fromStdString(machine.Address()));
        Item(wizard, kHttp).setText(QString::number(machine.Port()));
        // SSL is unchecked only if it is set, because a click would turn a cleared box on.
        if (Item<QAbstractButton>(wizard, kSsl).isChecked())
            Click(wizard, kSsl);
        // Press fails the test if Next is not offered, so a bad address or port shows up here.
        Press(wizard, QWizard::NextButton);
    }

    // Fills the account and password fields of the user input page, the page used when the machine
    // offers no user list.
    static void TypeAccount(Wizard& wizard, const QString& account, const QString& password)
    {
        Item(wizard, kAccount).setText(account);
        Item(wizard, kPassword).setText(password);
    }

    static void SelectUser(Wizard& wizard, int row)
    {
        // ClearAndSelect with Rows replaces any earlier choice with the whole given row, as a
        // click on it would.
        auto& users = Item<QTreeView>(wizard, kUsers);
        users.selectionModel()->select(users.model()->index(row, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // Order: the shown name, the account, then the password the user types.
    static QStringList UserFields(const Wizard& wizard)
    {
        return {Item<QLabel>(wizard, kUserName).text(), Item<QLabel>(wizard, kUserAccount).text(),
                Item(wizard, kUserPassword).text()};
    }

    // The entry database is read under ModelLock, the same lock the wizard's commit goes through.
    std::size_t Entries()
    {
        const MonitoredEntry::ModelLock lock(model_);
        return model_.GetEntryDB().Size();
    }

    support::ProgramEnvironment environment_;
    std::optional<discovery::round_options> searches_;
    support::ScopedSettings settings_;
    // Default-built recorder; tests read its Texts to see which message boxes appeared while no
    // answer was scripted.
    support::MessageBoxRecorder boxes_;
    MonitoredEntry::EntryManager model_;
};

TEST_F(EntryWizardTest, OnlyPolicyOneListsTheUsersAndEachStepHasItsCaption)
{
    // Policy 1 is the only case that leads to the user selection page; policies 0, 2 and 3 and a
    // machine that drops the settings request all lead to the user input page.
    const struct {
        const char* address;
        std::optional<long> policy; // none: the machine does not answer
        int page;
    } cases[] = {
        {"127.0.0.81", 1, Wizard::kUserSelectPage}, {"127.0.0.82", 2, Wizard::kUserInputPage},
        {"127.0.0.83", 0, Wizard::kUserInputPage},  {"127.0.0.84", 3, Wizard::kUserInputPage},
        {"127.0.0.85", std::nullopt, Wizard::kUserInputPage},
    };
    for (const auto& each : cases) {
        // Each case uses its own address, and the server and wizard of one case are gone before
        // the next starts.
        support::FakeInformationServer machine(support::FakeMachine::Options(each.address));
        machine.AddAccount({"alice", "Alice", "pw"});
        if (each.policy)
            machine.SetIdentity({"Fake MFP", *each.policy});
        else
            machine.Machine().Script("/cgi-bin/GetMachineSettings.cgi", support::Reply(0, "", "", support::Fault::DropConnection));
        // A fresh wizard each round, so no earlier choice carries into the next case.
        const auto wizard = Open();
        EXPECT_EQ(wizard->windowTitle(), Caption(1));
        // Next stays off until a machine is entered.
        EXPECT_FALSE(Offered(*wizard, QWizard::NextButton));
        EnterMachine(*wizard, machine.Machine());
        EXPECT_EQ(wizard->currentId(), each.page) << each.address;
        EXPECT_EQ(wizard->windowTitle(), Caption(2));
        EXPECT_TRUE(Offered(*wizard, QWizard::BackButton));
    }
    // Checked once after all cases: not even the machine that drops the connection may raise a
    // message box.
    EXPECT_TRUE(boxes_.Texts().isEmpty()) << boxes_.Texts().join('|').toStdString();
}

// A machine found fills the fields; switching "Enter machine manually" either
// way clears them, and only a valid machine offers Next.
TEST_F(EntryWizardTest, TheManualSwitchClearsWhatTheListFilledIn)
{
    // The responder listens at .93 and publishes one machine at .94 with an HTTP service on port
    // 8080; ScopedSearchOptions points the wizard's search at it.
    support::FakeResponder responder("127.0.0.93");
    responder.Publish({"127.0.0.94", "found.local", {{support::PublishedService::Type::Http, "Found MFP", 8080, {}}}});
    const support::ScopedSearchOptions searches(responder);
    const auto wizard = std::make_unique<Wizard>(model_);
    wizard->show();
    // Search results reach the list only through the event loop, so right after show() it must
    // still be empty.
    EXPECT_EQ(Item<QListWidget>(*wizard, kMachines).count(), 0) << "the search ran before the window showed";
    const auto fields = [&] {
        return QStringList{Item<QLabel>(*wizard, kMachineName).text(), Item(*wizard, kHost).text(),
                           Item(*wizard, kHttp).text(), Item(*wizard, kHttps).text()};
    };
    auto& machines = Item<QListWidget>(*wizard, kMachines);
    // Events are processed until the published machine shows up as the single row.
    ASSERT_TRUE(support::ProcessEventsUntil([&] { return machines.count() == 1; }));
    machines.setCurrentRow(0);
    // The HTTPS field reads 443 although the published service carries only the HTTP port.
    EXPECT_EQ(fields(), (QStringList{"Found MFP", "127.0.0.94", "8080", "443"}));
    EXPECT_TRUE(Item(*wizard, kHost).isReadOnly());
    EXPECT_TRUE(Offered(*wizard, QWizard::NextButton));
    // The first click turns manual entry on and the second turns it off; both must empty the
    // fields and take Next away.
    for (const bool manual : {true, false}) {
        Click(*wizard, kManual);
        EXPECT_EQ(fields(), (QStringList{"", "", "", ""})) << manual;
        EXPECT_EQ(machines.isEnabled(), !manual);
        EXPECT_EQ(Item(*wizard, kHost).isReadOnly(), !manual);
        EXPECT_FALSE(Offered(*wizard, QWizard::NextButton));
        if (manual) {
            Item(*wizard, kHost).setText("127.0.0.95");
            // A host alone is not enough: with both ports empty Next stays off, and filling HTTPS
            // below turns it on.
            EXPECT_FALSE(Offered(*wizard, QWizard::NextButton)) << "no HTTPS port";
            Item(*wizard, kHttps).setText("443");
            EXPECT_TRUE(Offered(*wizard, QWizard::NextButton));
            // 99999999999 lies beyond the int maximum of 2147483647, so the field no longer parses
            // as a port.
            Item(*wizard, kHttp).setText("99999999999");
            EXPECT_FALSE(Offered(*wizard, QWizard::NextButton)) << "a port beyond the int range is no port";
        }
    }
}

// The caption, buttons and fields of every page as the user goes forth and back.
TEST_F(EntryWizardTest, BackKeepsWhatWasTypedAndTooLongAPasswordKeepsNextOff)
{
    support::FakeInformationServer machine(support::FakeMachine::Options("127.0.0.86"));
    machine.SetIdentity({"Fake MFP", 2});
    const auto wizard = Open();
    EnterMachine(*wizard, machine.Machine());
    ASSERT_EQ(wizard->currentId(), Wizard::kUserInputPage);
    EXPECT_FALSE(Offered(*wizard, QWizard::NextButton));
    // 29 characters keep Next off while 28 let it on, which puts the password limit at 28.
    TypeAccount(*wizard, "bob", QString(29, 'p'));
    EXPECT_FALSE(Offered(*wizard, QWizard::NextButton));
    TypeAccount(*wizard, "bob", QString(28, 'p'));
    Press(*wizard, QWizard::NextButton);
    EXPECT_EQ(wizard->currentId(), Wizard::kCommitPage);
    EXPECT_EQ(wizard->windowTitle(), Caption(3));
    EXPECT_TRUE(Offered(*wizard, QWizard::FinishButton));

    // Going back must keep the typed account on the input page and the host on the machine page.
    Press(*wizard, QWizard::BackButton);
    EXPECT_EQ(wizard->currentId(), Wizard::kUserInputPage);
    EXPECT_EQ(Item(*wizard, kAccount).text(), "bob");
    Press(*wizard, QWizard::BackButton);
    EXPECT_EQ(wizard->currentId(), Wizard::kMachineSelectPage);
    EXPECT_EQ(wizard->windowTitle(), Caption(1));
    EXPECT_EQ(Item(*wizard, kHost).text(), "127.0.0.86");
    // Next with the same machine returns to the input page with both fields as they were typed.
    Press(*wizard, QWizard::NextButton);
    EXPECT_EQ(Item(*wizard, kAccount).text(), "bob");
    EXPECT_EQ(Item(*wizard, kPassword).text(), QString(28, 'p'));
    EXPECT_TRUE(Offered(*wizard, QWizard::NextButton));
}

// An entry that is not monitored is never subscribed: Finish opens the
// notification settings without waiting, however long the wait could be.
TEST_F(EntryWizardTest, FinishAddsOneEntryOfTheDefaultsWithTheChosenMachineAndUser)
{
    // Appending to the test's config.dat and reloading makes new entries start with monitoring
    // off.
    std::ofstream(environment_.DataFolder() / "config.dat", std::ios::app) << "ENTRY_DEFAULT_ENABLE_MONITORING = 0\n";
    Config::GetInstance().Load();
    ConfigLimits limits = GetConfigLimits();
    // A very long subscription limit; since the entry is not monitored, Finish must return without
    // waiting on it.
    limits.SubscribeResponseLimit = 600000;
    SetConfigLimits(limits);
    // Captures what the program would open, read back with WaitForLines.
    const support::StandInOpener opener;
    support::FakeInformationServer machine(support::FakeMachine::Options("127.0.0.88"));
    machine.AddAccount({"alice", "Alice Doe", "pw"});
    // bob has no shown name; alice, at row 0, is the one chosen below.
    machine.AddAccount({"bob", "", "pw"});
    const auto wizard = Open();
    EnterMachine(*wizard, machine.Machine());
    ASSERT_EQ(wizard->currentId(), Wizard::kUserSelectPage);
    // The password field stays read-only until a user is selected.
    EXPECT_TRUE(Item(*wizard, kUserPassword).isReadOnly());
    EXPECT_FALSE(Offered(*wizard, QWizard::NextButton));
    SelectUser(*wizard, 0);
    EXPECT_FALSE(Item(*wizard, kUserPassword).isReadOnly());
    Item(*wizard, kUserPassword).setText("secret");
    EXPECT_EQ(UserFields(*wizard), (QStringList{"Alice Doe", "alice", "secret"}));
    Press(*wizard, QWizard::NextButton);
    // The commit page starts with the notification items checked.
    EXPECT_TRUE(Item<QAbstractButton>(*wizard, kNotificationItems).isChecked());
    Press(*wizard, QWizard::FinishButton);
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    // Finish opens the notification settings page for the chosen account, alice.
    EXPECT_NE(opener.WaitForLines(1).find("/noctavi.htm?NTV=4&UN=alice\n"), std::string::npos);

    const MonitoredEntry::ModelLock lock(model_);
    ASSERT_EQ(model_.GetEntryDB().Size(), 1u);
    const MonitoredEntry::EntryProperty stored = model_.GetEntryDB().GetEntryList().front()->GetProperty();
    const MonitoredEntry::EntryProperty& defaults = Config::GetInstance().GetEntryDefaults();
    // The stored MFP carries the host and HTTP port typed by EnterMachine, no HTTPS port, and SSL
    // off.
    EXPECT_EQ(stored.GetMFP(), MonitoredEntry::MFP(boost::none, L"127.0.0.88", int(machine.Machine().Port()),
                                                   boost::none, false));
    EXPECT_EQ(stored.GetUser(),
              MonitoredEntry::User(std::wstring(L"Alice Doe"), L"alice", MonitoredEntry::Password(L"secret")));
    EXPECT_FALSE(stored.GetMonitoring());
    // Log limit and interval come from the reloaded entry defaults.
    EXPECT_EQ(stored.GetConfig().GetLogMax(), defaults.GetConfig().GetLogMax());
    EXPECT_EQ(stored.GetConfig().GetInterval(), defaults.GetConfig().GetInterval());
    EXPECT_EQ(stored.GetStatus(), 0);
}

// An exit asked for while Finish waits for the new entry's subscription ends
// the wait at once: the entry is added, no page opens, and the exit follows.
TEST_F(EntryWizardTest, AnExitEndsFinishsWaitForTheSubscriptionAtOnce)
{
    const support::StandInOpener opener;
    support::FakeInformationServer machine(support::FakeMachine::Options("127.0.0.96"));
    machine.SetIdentity({"Fake MFP", 2});
    const auto wizard = Open();
    EnterMachine(*wizard, machine.Machine());
    TypeAccount(*wizard, "bob", "pw");
    Press(*wizard, QWizard::NextButton);
    bool exited = false;
    // After 50 ms, while Finish is blocked in its wait, an exit is requested; its callback only
    // records that it ran.
    QTimer::singleShot(50, [&] { UI::ExitDeferral::Request([&] { exited = true; }); });
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    Press(*wizard, QWizard::FinishButton);
    // A 30 second bound shows the wait ended early instead of running to the default limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "waited for the minute's limit";
    EXPECT_EQ(Entries(), 1u);
    // The exit is deferred: it must not have run yet when the Finish click returns.
    EXPECT_FALSE(exited) << "the exit runs after the wizard's handler";
    // Once events are processed, the deferred exit runs.
    EXPECT_TRUE(support::ProcessEventsUntil([&] { return exited; }));
}

// Closing the wizard while Finish waits for the new entry's subscription ends
// the wait at once: the entry, committed, stays, and no page opens.
TEST_F(EntryWizardTest, ClosingTheWizardWhileFinishWaitsKeepsTheEntryAndOpensNoPage)
{
    ConfigLimits limits = GetConfigLimits();
    limits.SubscribeResponseLimit = 600000;
    SetConfigLimits(limits);
    // Three ways of closing, each tried on a fresh wizard against the same machine.
    const std::pair<const char*, std::function<void(Wizard&)>> closes[] = {
        {"Cancel", [](Wizard& wizard) { QTest::mouseClick(wizard.button(QWizard::CancelButton), Qt::LeftButton); }},
        {"Escape", [](Wizard& wizard) { QTest::keyClick(&wizard, Qt::Key_Escape); }},
        {"the title bar's close",
         [](Wizard& wizard) {
             QCloseEvent close;
             QCoreApplication::sendEvent(&wizard, &close);
         }},
    };
    support::FakeInformationServer machine(support::FakeMachine::Options("127.0.0.98"));
    machine.SetIdentity({"Fake MFP", 2});
    for (const auto& [name, close] : closes) {
        const auto wizard = Open();
        EnterMachine(*wizard, machine.Machine());
        TypeAccount(*wizard, "bob", "pw");
        Press(*wizard, QWizard::NextButton);
        // A zero-delay timer fires from the event processing inside Finish's wait; close is copied
        // in because the structured binding can't be captured by the lambda.
        QTimer::singleShot(0, [&, close = close] { close(*wizard); });
        // The deadline starts before Finish, so Passed tells whether the close ended the wait in
        // time.
        const support::WaitDeadline deadline;
        Press(*wizard, QWizard::FinishButton);
        EXPECT_FALSE(deadline.Passed()) << name;
        EXPECT_FALSE(wizard->isVisible()) << name;
        ASSERT_EQ(Entries(), 1u) << name;
        // Erasing the entry lets the next round add the same host again; an existing host would
        // raise the question of another test.
        MonitoredEntry::EntryManager::Transaction transaction(model_);
        transaction.GetEntryDB().Erase(transaction.GetEntryDB().GetEntryList().front()->GetID());
        transaction.Commit();
    }
}

// A wizard closed while Next asks the machine goes no further: the next page
// would ask the machine for its users.
TEST_F(EntryWizardTest, AWizardClosedWhileNextWaitsGoesNoFurther)
{
    support::FakeInformationServer machine(support::FakeMachine::Options("127.0.0.99"));
    machine.AddAccount({"alice", "Alice", "pw"});
    // A closed gate holds each request that calls Pass until the test opens it.
    support::Gate held;
    held.Close();
    // Only the settings request made by Next is held, so the wizard is stuck waiting for it.
    machine.Machine().OnRequest([&](const support::RecordedRequest& request) {
        if (request.path == "/cgi-bin/GetMachineSettings.cgi")
            held.Pass();
    });
    const auto wizard = Open();
    // Runs while Next waits: once one request is held the wizard is closed, and only then is the
    // machine let go.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(held.WaitForHeld(1));
        wizard->close();
        held.Open();
    });
    EnterMachine(*wizard, machine.Machine());
    EXPECT_FALSE(wizard->isVisible());
    // The user list, which only the next page asks for, was never requested.
    EXPECT_EQ(machine.Machine().RequestCount("/cgi-bin/GetUserList.cgi"), 0u);
}

TEST_F(EntryWizardTest, AHostThatAnEntryHasAsksWhetherToCloseAndNeverAdds)
{
    support::FakeInformationServer machine(support::FakeMachine::Options("127.0.0.87"));
    machine.SetIdentity({"Fake MFP", 2});
    {
        // An entry for the same host is committed before the wizard opens, so Finish meets a
        // duplicate.
        MonitoredEntry::EntryManager::Transaction transaction(model_);
        MonitoredEntry::EntryProperty taken = Config::GetInstance().GetEntryDefaults();
        taken.SetMFP(MonitoredEntry::MFP(boost::none, L"127.0.0.87", 80, 443, false));
        taken.SetUser(MonitoredEntry::User(boost::none, L"carol", MonitoredEntry::Password()));
        transaction.Append(taken);
        transaction.Commit();
    }
    const auto wizard = Open();
    EnterMachine(*wizard, machine.Machine());
    TypeAccount(*wizard, "bob", "pw");
    Press(*wizard, QWizard::NextButton);
    // Finish is tried twice: No must keep the wizard on the commit page, Yes must close it, and
    // neither adds an entry.
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        const support::MessageBoxRecorder question(answer);
        Press(*wizard, QWizard::FinishButton);
        // String 182 is the only box on each try, answered as the recorder was set.
        EXPECT_EQ(question.Texts(), QStringList{UI::LoadString(182)});
        // Still only the entry committed before the wizard.
        EXPECT_EQ(Entries(), 1u);
        if (answer == QMessageBox::No) {
            QCoreApplication::processEvents();
            EXPECT_TRUE(wizard->isVisible());
            EXPECT_EQ(wizard->currentId(), Wizard::kCommitPage);
        }
    }
    // After Yes the wizard closes through the event loop, as rejected.
    EXPECT_TRUE(support::ProcessEventsUntil([&] { return !wizard->isVisible(); }));
    EXPECT_EQ(wizard->result(), QDialog::Rejected);
}

// Only another machine reloads the list; the same one keeps the user chosen.
TEST_F(EntryWizardTest, BackAndNextWithTheSameMachineKeepTheChosenUser)
{
    support::FakeInformationServer machine(support::FakeMachine::Options("127.0.0.97"));
    machine.AddAccount({"alice", "Alice", "pw"});
    const auto wizard = Open();
    EnterMachine(*wizard, machine.Machine());
    ASSERT_EQ(wizard->currentId(), Wizard::kUserSelectPage);
    SelectUser(*wizard, 0);
    Item(*wizard, kUserPassword).setText("pw");
    // Back and Next with an unchanged machine must not reload the list.
    Press(*wizard, QWizard::BackButton);
    Press(*wizard, QWizard::NextButton);
    EXPECT_EQ(UserFields(*wizard), (QStringList{"Alice", "alice", "pw"}));
    EXPECT_TRUE(Offered(*wizard, QWizard::NextButton));
}

// A list that cannot be read must not leave another machine's account chosen.
TEST_F(EntryWizardTest, EveryReloadClearsTheChoiceAndAFailedOneLeavesNoAccount)
{
    support::FakeInformationServer first(support::FakeMachine::Options("127.0.0.89"));
    first.AddAccount({"alice", "Alice", "pw"});
    support::FakeInformationServer second(support::FakeMachine::Options("127.0.0.90"));
    // The second machine answers its user list with HTTP 500.
    second.Machine().Script("/cgi-bin/GetUserList.cgi", support::Reply(500, "text/plain", "down"));
    const auto wizard = Open();
    EnterMachine(*wizard, first.Machine());
    const auto choose = [&] {
        SelectUser(*wizard, 0);
        Item(*wizard, kUserPassword).setText("pw");
        EXPECT_EQ(UserFields(*wizard), (QStringList{"Alice", "alice", "pw"}));
    };
    choose();
    // Refresh reloads the same single user but clears the choice and the typed password.
    Click(*wizard, kUserRefresh);
    EXPECT_EQ(UserFields(*wizard), (QStringList{"", "", ""}));
    EXPECT_EQ(Item<QTreeView>(*wizard, kUsers).model()->rowCount(), 1);
    choose();

    Press(*wizard, QWizard::BackButton);
    // Manual entry is still on from EnterMachine, so only the host and port need changing.
    Item(*wizard, kHost).setText("127.0.0.90");
    Item(*wizard, kHttp).setText(QString::number(second.Machine().Port()));
    Press(*wizard, QWizard::NextButton);
    ASSERT_EQ(wizard->currentId(), Wizard::kUserSelectPage);
    // The failed list raises exactly this one box.
    EXPECT_EQ(boxes_.Texts(), QStringList{"Communication error occurred."});
    EXPECT_EQ(Item<QTreeView>(*wizard, kUsers).model()->rowCount(), 0);
    EXPECT_EQ(UserFields(*wizard), (QStringList{"", "", ""}));
    // With nothing listed and nothing chosen the password can't be typed and Next stays off.
    EXPECT_TRUE(Item(*wizard, kUserPassword).isReadOnly());
    EXPECT_FALSE(Offered(*wizard, QWizard::NextButton));
}

// As a user goes: the machine found on the network, its listed user, Finish
// with the notification items; the running program subscribes the new entry
// and pops up the user's next document.
TEST(EntryWizardProgramTest, TheAddedEntryIsSubscribedAndItsDocumentPopsUp)
{
    support::ProgramEnvironment environment;
    const support::ScopedSettings settings;
    support::FakeTray tray;
    // The instance lock is passed to the main frame.
    System::InstanceLock instance;
    // Every message box during the run is answered Ok.
    const support::MessageBoxRecorder boxes(QMessageBox::Ok);
    const support::StandInOpener opener;
    support::FakeInformationServer machine(support::FakeMachine::Options("127.0.0.92"));
    machine.AddAccount({"alice", "Alice", "pw"});
    support::FakeResponder responder("127.0.0.91");
    responder.Publish({"127.0.0.92", "hall.local",
                       {{support::PublishedService::Type::Http, "Hall MFP", machine.Machine().Port(), {}}}});
    const support::ScopedSearchOptions searches(responder);
    // The frame's int callback does nothing here.
    const auto frame = std::make_unique<UI::MainFrame>(instance, [](int) {});

    // The wizard works on the frame's own entry manager, so the running program sees the new
    // entry.
    Wizard wizard(frame->GetEntryManager());
    wizard.show();
    auto& machines = UI::GetDlgItem<QListWidget>(*wizard.currentPage(), kMachines);
    ASSERT_TRUE(support::ProcessEventsUntil([&] { return machines.count() == 1; }));
    EXPECT_EQ(machines.item(0)->text(), "Hall MFP");
    machines.setCurrentRow(0);
    auto& ssl = UI::GetDlgItem<QAbstractButton>(*wizard.currentPage(), kSsl);
    // SSL is cleared so the machine is reached over plain HTTP.
    if (ssl.isChecked())
        ssl.click();
    wizard.button(QWizard::NextButton)->click();
    ASSERT_EQ(wizard.currentId(), Wizard::kUserSelectPage);
    auto& users = UI::GetDlgItem<QTreeView>(*wizard.currentPage(), kUsers);
    users.selectionModel()->select(users.model()->index(0, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    UI::GetDlgItem<QLineEdit>(*wizard.currentPage(), kUserPassword).setText("pw");
    wizard.button(QWizard::NextButton)->click();
    ASSERT_EQ(wizard.currentId(), Wizard::kCommitPage);
    wizard.button(QWizard::FinishButton)->click();
    EXPECT_FALSE(wizard.isVisible());
    // The subscription must exist as soon as Finish returns.
    EXPECT_TRUE(machine.Subscription("alice")) << "Finish returned before the subscription";
    // The opened line is the opener's home path, a '|', then the machine's notification settings
    // URL for alice.
    EXPECT_EQ(opener.WaitForLines(1), opener.Home().string() + "|http://127.0.0.92:" +
                                          std::to_string(machine.Machine().Port()) + "/noctavi.htm?NTV=4&UN=alice\n");

    // A new document for alice followed by a signal should make the program pop up an event
    // window.
    machine.AddDocument({"doc-1", "alice"});
    ASSERT_TRUE(machine.SendSignal("alice"));
    EXPECT_TRUE(support::ProcessEventsUntil([] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && qobject_cast<UI::PopupEventDlg*>(window))
                return true;
        }
        return false;
    }));
    // Ends the program through the tray menu's exit action, found by its command number as object
    // name.
    tray.Backend().contextMenu->findChild<QAction*>(QString::number(UI::PopupMenu::kExitCommand))->trigger();
}

} // namespace
