/*
 * Runs the main frame against a fake tray, a scratch program environment and settings, and fake
 * information servers. The fixture builds one frame per test, with an exit callback that records
 * codes. It finds tray menu commands by their numeric object names and sends ACTIVATE from a
 * worker thread, as a second instance would. The tests cover the unread tray icon, subscription at
 * start, the saves and unsubscriptions of the exit and its deadline, a damaged data file, single
 * dialogs and their order on activation, the event log viewer and login links.
 */
#include <Noctavi/IS/Config.h>
#include <Noctavi/MonitoredEntry/Entry.h>
#include <Noctavi/MonitoredEntry/EntryManager.h>
#include <Noctavi/MonitoredEntry/EntryProperty.h>
#include <Noctavi/MonitoredEntry/EventLog.h>
#include <Noctavi/MonitoredEntry/EventProperty.h>
#include <Noctavi/MonitoredEntry/ModelLock.h>
#include <Noctavi/MonitoredEntry/Serializer.h>
#include <Noctavi/MonitoredEntry/Transaction.h>
#include <Noctavi/System/ApplicationBusy.h>
#include <Noctavi/System/ConfigLimits.h>
#include <Noctavi/System/InstanceLock.h>
#include <Noctavi/UI/AboutDlg.h>
#include <Noctavi/UI/EntryManagerDlg.h>
#include <Noctavi/UI/EventLogDlg.h>
#include <Noctavi/UI/Icons.h>
#include <Noctavi/UI/InstanceChannel.h>
#include <Noctavi/UI/MainFrame.h>
#include <Noctavi/UI/PopupEventDlg.h>
#include <Noctavi/UI/PopupMenu.h>
#include <Noctavi/UI/SingletonWnd.h>
#include <Noctavi/UI/Strings.h>
#include <Noctavi/Utility/TextConversion.h>

#include <support/FakeInformationServer.h>
#include <support/ProgramEnvironment.h>
#include <support/ReadFile.h>
#include <support/ScopedSettings.h>
#include <support/ScriptedMachineAccess.h>
#include <support/StandInOpener.h>
#include <support/WaitUntil.h>
#include <support/ui/FakeTray.h>
#include <support/ui/MessageBoxRecorder.h>

#include <gtest/gtest.h>

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/make_shared.hpp>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include <atomic>
#include <csignal>
#include <future>
#include <memory>
#include <thread>

namespace {

namespace fs = boost::filesystem;
using MonitoredEntry::EntryManager;
using ID = BasicID<long>;

// Events are processed before each check because the frame's work on this thread runs only while
// events are processed; the result is what WaitUntil gives.
bool ProcessEventsUntil(const std::function<bool()>& condition)
{
    return support::WaitUntil([&] {
        QCoreApplication::processEvents();
        return condition();
    });
}

// An entry for the account "alice" on a loopback machine.
ID AddEntry(EntryManager& model, const std::string& address, std::uint16_t port, bool monitoring,
            int pollingInterval = 60000)
{
    using namespace MonitoredEntry;
    // The entry is in the model only after Commit; the returned id is what the tests log to, erase
    // or look up.
    EntryManager::Transaction transaction(model);
    const ID id = transaction.Append(EntryProperty(monitoring,
                                                   MFP(boost::none, Utility::ToWide(address), port, boost::none, false),
                                                   User(boost::none, L"alice", Password(L"pw")),
                                                   Config(5, pollingInterval, true, 0, false, false)));
    transaction.Commit();
    return id;
}

// Appends an unread event to the entry's log, or marks every event read.
void ChangeLog(EntryManager& model, ID id, bool addUnread)
{
    using namespace MonitoredEntry;
    EntryManager::Transaction transaction(model);
    // Works on clones of the entry and its event log and writes both back in one commit.
    const auto entry = transaction.GetEntryDB().CloneEntry(id);
    auto log = boost::make_shared<EventLog>(*entry->GetEventLog());
    if (addUnread) {
        // The title carries the log size so each appended event differs from the last, e.g. Scan 0
        // and then Scan 1.
        log->Append(EventProperty(L"Box", L"Scan " + std::to_wstring(log->Size()), boost::none, boost::none,
                                  RSS::EventTime("Tue, 09 Dec 2008 10:15:30 +0900")));
    }
    // This runs after the append, so with addUnread the new event and every older one are set
    // unread; without it all are set read.
    for (Event event : log->GetEventList()) {
        event.SetRead(!addUnread);
        log->SetEvent(event);
    }
    entry->SetEventLog(log);
    transaction.SetEntry(entry);
    transaction.Commit();
}

std::vector<fs::path> KeptAside(const fs::path& folder)
{
    std::vector<fs::path> files;
    // Collects data.dat from each subfolder whose name starts with unreadable-; rfind at position
    // 0 is a prefix test.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("unreadable-", 0) == 0)
            files.push_back(entry.path() / "data.dat");
    }
    return files;
}

class MainFrameTest : public ::testing::Test {
protected:
    // The about box singleton is released after each test, so the next test starts without one.
    ~MainFrameTest() override { UI::SingletonWnd<UI::AboutDlg>::Release(); }

    std::unique_ptr<UI::MainFrame> Start()
    {
        // Each test's frame runs on the fixture's lock, and every exit code it reports is added to
        // exitCodes_.
        return std::make_unique<UI::MainFrame>(lock_, [this](int code) { exitCodes_.push_back(code); });
    }

    // A tray menu command, as the user chooses it.
    QAction& Command(int id) const
    {
        QMenu& menu = *tray_.Backend().contextMenu;
        QAction* action = menu.findChild<QAction*>(QString::number(id));
        // Actions are named by their command id; one not found yet is looked up again after the
        // menu has been popped up once.
        if (!action) {
            menu.popup(QPoint(0, 0)); // rebuilds the Login submenu
            menu.hide();
            action = menu.findChild<QAction*>(QString::number(id));
        }
        EXPECT_TRUE(action) << id;
        return *action;
    }

    // ACTIVATE from another process, as a second instance sends it; true
    // once the frame has handled it.
    static bool Activate()
    {
        // Send runs on another thread so that this thread can keep processing events and the frame
        // can answer.
        auto sent = std::async(std::launch::async,
                               [] { return UI::InstanceChannel::Send(UI::InstanceChannel::Command::Activate); });
        return ProcessEventsUntil([&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }) &&
               sent.get();
    }

    // The tray's Exit; true once the exit has ended, which it does without
    // the GUI thread waiting for the stop.
    bool Exit()
    {
        Command(UI::PopupMenu::kExitCommand).trigger();
        // The instance lock is released when the exit has ended.
        return ProcessEventsUntil([this] { return !lock_.IsHeld(); });
    }

    bool TrayShowsUnread() const
    {
        // True when the tray shows the unread icon resource, compared as images.
        return support::SameIcon(tray_.Backend().icon, UI::LoadIconResource(UI::kUnreadTrayIcon));
    }

    support::ProgramEnvironment env_;
    support::ScopedSettings settings_;
    support::FakeTray tray_;
    // This is the lock the frame holds; its release marks the end of an exit.
    System::InstanceLock lock_;
    std::vector<int> exitCodes_;
    // Message boxes are recorded and answered with Ok instead of blocking the test.
    support::MessageBoxRecorder boxes_{QMessageBox::Ok};
};

TEST_F(MainFrameTest, TheTrayIconChangesOncePerFlipOfAnyUnread)
{
    const auto frame = Start();
    EntryManager& model = frame->GetEntryManager();
    // With a closed port the entry, which is not monitored, reaches no machine, so only ChangeLog
    // alters its log.
    const support::ClosedPort closed("127.0.0.60");
    const ID entry = AddEntry(model, "127.0.0.60", closed.Port(), false);
    EXPECT_TRUE(tray_.Backend().visible);
    EXPECT_EQ(tray_.Backend().iconChanges, 1) << "shown";

    ChangeLog(model, entry, true);
    ASSERT_TRUE(ProcessEventsUntil([&] { return TrayShowsUnread(); }));
    // A second unread event and then all read: only the first append and the final read flip the
    // icon, so with the flip at show there are three changes.
    ChangeLog(model, entry, true);
    ChangeLog(model, entry, false);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !TrayShowsUnread(); }));
    EXPECT_EQ(tray_.Backend().iconChanges, 3) << "a second unread event changes nothing";
}

// With the signal port taken, new events are found by polling alone, and
// shown in a pop-up that a second instance brings forward. The exit saves the
// event before the unsubscriptions start, and saves again after them.
TEST_F(MainFrameTest, StartSubscribesEveryMonitoredEntryAndTheExitSavesBeforeAndAfterItUnsubscribes)
{
    // Lowers the minimum check interval both in the config file and in the limits in memory, so
    // that the 200 ms polling interval of the entries below is allowed.
    std::ofstream(env_.DataFolder() / "config.dat", std::ios::app) << "REGULAR_CHECK_INTERVAL_MS_MIN = 100\n";
    ConfigLimits limits = GetConfigLimits();
    limits.RegularCheckInterval = ConfigLimits::Range(100, 3600000);
    SetConfigLimits(limits);
    boost::asio::io_context io;
    // The socket stays bound for the whole test, so the frame cannot take this port.
    const boost::asio::ip::udp::socket portTaken(io, {boost::asio::ip::udp::v4(), env_.Port()});
    support::FakeInformationServer first(support::FakeMachine::Options("127.0.0.51"));
    support::FakeInformationServer second(support::FakeMachine::Options("127.0.0.52"));
    support::FakeInformationServer idle(support::FakeMachine::Options("127.0.0.53"));
    std::atomic<int> unsubscribedAfterSaving{0};
    {
        Serializer serializer;
        for (support::FakeInformationServer* machine : {&first, &second, &idle}) {
            machine->AddAccount({"alice", "Alice", "pw"});
            // Counts only unsubscriptions that arrive once the data file already holds the new
            // document.
            machine->Machine().OnRequest([&](const support::RecordedRequest& request) {
                if (request.path == "/cgi-bin/UnSubscribeToFeed.cgi" &&
                    support::ReadFile(env_.DataFile()).find("doc-1") != std::string::npos)
                    ++unsubscribedAfterSaving;
            });
            // The idle machine's entry is not monitored, so it must get no subscription request.
            AddEntry(serializer.GetEntryManager(), machine->Machine().Address(), machine->Machine().Port(),
                     machine != &idle, 200);
        }
        serializer.Save();
    }

    const auto frame = Start();
    ASSERT_TRUE(support::WaitUntil([&] { return first.Subscription("alice") && second.Subscription("alice"); }));
    second.AddDocument({"doc-1", "alice"});
    EXPECT_TRUE(ProcessEventsUntil([&] { return TrayShowsUnread(); }));
    UI::PopupEventDlg* popup = nullptr;
    // Keeps the last visible PopupEventDlg among the top-level windows; the wait ends once one is
    // found.
    ASSERT_TRUE(ProcessEventsUntil([&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            popup = window->isVisible() ? qobject_cast<UI::PopupEventDlg*>(window) : popup;
        return popup;
    }));
    // Another window takes activation and then hides, so the popup is not active and only the
    // ACTIVATE can bring it forward.
    QDialog other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(ProcessEventsUntil([&] { return QApplication::activeWindow() == &other; }));
    other.hide();
    ASSERT_NE(QApplication::activeWindow(), popup);
    EXPECT_TRUE(Activate());
    EXPECT_TRUE(ProcessEventsUntil([&] { return QApplication::activeWindow() == popup; }));

    Command(UI::PopupMenu::kExitCommand).trigger();
    // The exit hides the popup before it returns, while the stop goes on.
    EXPECT_FALSE(popup->isVisible());
    ASSERT_TRUE(ProcessEventsUntil([this] { return !lock_.IsHeld(); }));
    // Both monitored machines are unsubscribed after the save that holds the new document.
    EXPECT_EQ(unsubscribedAfterSaving, 2);
    EXPECT_EQ(idle.Machine().RequestCount("/cgi-bin/SubscribeToFeed.cgi"), 0u);
    EXPECT_NE(support::ReadFile(env_.DataFile()).find("doc-1"), std::string::npos) << "saved";
}

// The exit hides the tray icon at once and leaves the stop to a thread of its
// own: while a machine holds its unsubscription, the GUI thread goes on
// serving (a second start is answered) and the instance keeps its lock until
// the deadline cuts the machine off. The machine that answers is unsubscribed.
TEST_F(MainFrameTest, TheExitHidesAtOnceAndWaitsForTheUnsubscriptionsNoLongerThanTheirDeadline)
{
    IS::Config::Records records;
    for (std::size_t kind = 0; kind < records.size(); ++kind)
        records[kind] = support::ScopedSettings::TestTimeouts().Get(static_cast<IS::RequestKind>(kind));
    // Every request kind keeps the test timeouts except unsubscribe, which gets long ones, so the
    // stall below is ended by the exit's deadline and not by a request timeout.
    records[static_cast<std::size_t>(IS::RequestKind::Unsubscribe)] = HTTP::Timeout{600000, 1, 600000, 600000};
    IS::SetConfiguration(IS::Config(records));
    support::FakeInformationServer answering(support::FakeMachine::Options("127.0.0.54"));
    support::FakeInformationServer holding(support::FakeMachine::Options("127.0.0.55"));
    // This machine's unsubscribe request stalls without a reply.
    holding.Machine().Script("/cgi-bin/UnSubscribeToFeed.cgi", support::Reply(200, "text/xml", "", support::Fault::Stall));
    {
        Serializer serializer;
        for (support::FakeInformationServer* machine : {&answering, &holding}) {
            machine->AddAccount({"alice", "Alice", "pw"});
            AddEntry(serializer.GetEntryManager(), machine->Machine().Address(), machine->Machine().Port(), true);
        }
        serializer.Save();
    }
    const auto frame = Start();
    ASSERT_TRUE(support::WaitUntil([&] { return answering.Subscription("alice") && holding.Subscription("alice"); }));

    Command(UI::PopupMenu::kExitCommand).trigger();
    EXPECT_FALSE(tray_.Backend().visible);
    EXPECT_TRUE(Activate());
    // Waits until the holding machine has the unsubscribe request, so the stop is known to be
    // blocked on it.
    ASSERT_TRUE(ProcessEventsUntil([&] { return holding.Machine().RequestCount("/cgi-bin/UnSubscribeToFeed.cgi"); }));
    EXPECT_TRUE(lock_.IsHeld()) << "held while the machine holds its unsubscription";
    ASSERT_TRUE(ProcessEventsUntil([this] { return !lock_.IsHeld(); }));
    EXPECT_FALSE(answering.Subscription("alice"));
}

// An event found just before the exit, which the detected-event manager
// could not file yet, is filed by the stop and in the data file afterwards.
// The monitor gives up the feed's address, and so pushes the event without
// a further interruption point, before the renewal of the subscription that
// waits for that address reaches the machine; the test holds the model
// meanwhile, so that nothing is filed before the exit begins.
TEST_F(MainFrameTest, AnEventStillQueuedWhenTheExitBeginsIsInTheDataFileAfterwards)
{
    std::ofstream(env_.DataFolder() / "config.dat", std::ios::app) << "SUBSCRIBE_INTERVAL_MS = 200\n";
    support::FakeInformationServer machine(support::FakeMachine::Options("127.0.0.56"));
    machine.AddAccount({"alice", "Alice", "pw"});
    machine.AddDocument({"doc-queued", "alice"});
    ID entry;
    {
        Serializer serializer;
        entry = AddEntry(serializer.GetEntryManager(), machine.Machine().Address(), machine.Machine().Port(), true);
        serializer.Save();
    }
    // Gates let the test hold calls to the machine, feed and subscribe, at chosen points.
    support::ScriptedMachineAccess access;
    support::Gate& feed = access.GateOf(support::MachineCall::Feed);
    support::Gate& renewal = access.GateOf(support::MachineCall::Subscribe);
    // Closed before start, so the frame's first feed call stops at the gate.
    feed.Close();
    const auto frame = Start();
    EntryManager& model = frame->GetEntryManager();
    // WaitForHeld(1) waits until one call is blocked at the gate.
    ASSERT_TRUE(feed.WaitForHeld(1));
    // Closed after the feed call is held, so later subscribe calls stop here.
    renewal.Close();
    // Its status written, the subscriber needs the model no more before the renewal.
    ASSERT_TRUE(support::WaitUntil([&] {
        const MonitoredEntry::ModelLock lock(model);
        return model.GetEntryDB().GetEntry(entry).GetProperty().GetStatus() ==
               MonitoredEntry::EntryProperty::StatusSubscribed;
    }));
    {
        // Holding the model lock keeps the detected event from being filed while the feed opens,
        // the renewal is reached and the exit begins.
        const MonitoredEntry::ModelLock held(model);
        feed.Open();
        ASSERT_TRUE(renewal.WaitForHeld(1));
        Command(UI::PopupMenu::kExitCommand).trigger();
        EXPECT_EQ(support::ReadFile(env_.DataFile()).find("doc-queued"), std::string::npos) << "not filed yet";
    }
    // Once the lock is released, the stop files the queued event and saves it.
    ASSERT_TRUE(ProcessEventsUntil([this] { return !lock_.IsHeld(); }));
    EXPECT_NE(support::ReadFile(env_.DataFile()).find("doc-queued"), std::string::npos);
}

TEST_F(MainFrameTest, ADamagedDataFileIsReportedAndKeptAsideAndTheNextStartLosesNothing)
{
    fs::create_directories(env_.DataFolder());
    // The start cannot parse this data file; it reports it and keeps it aside.
    fs::ofstream(env_.DataFile()) << "<not a data file>";
    // Requests that come while the box waits are held until the frame is built.
    boxes_.WhileOpen([this] {
        tray_.Backend().Click();
        // SIGTERM becomes an exit request, which runs only once the frame exists, as the check
        // after Start shows.
        std::raise(SIGTERM);
        QCoreApplication::processEvents();
        EXPECT_TRUE(tray_.Backend().visible) << "no exit before the frame is built";
    });
    auto frame = Start();
    EXPECT_EQ(boxes_.Texts(), QStringList{UI::LoadString(113)});
    ASSERT_TRUE(ProcessEventsUntil([&] { return !tray_.Backend().visible && !lock_.IsHeld(); }))
        << "the exit ran once built";
    // None of these exits passes a code to the exit callback.
    EXPECT_EQ(exitCodes_, std::vector<int>{});
    // The data file is removed so that any later save would recreate it; the second Exit and
    // SIGTERM must not run the exit path again.
    ASSERT_TRUE(fs::remove(env_.DataFile()));
    Command(UI::PopupMenu::kExitCommand).trigger();
    std::raise(SIGTERM);
    QCoreApplication::processEvents();
    frame.reset();

    // There is exactly one kept-aside copy, and it holds the damaged content unchanged.
    const std::vector<fs::path> keptAside = KeptAside(env_.DataFolder());
    ASSERT_EQ(keptAside.size(), 1u);
    EXPECT_EQ(support::ReadFile(keptAside.front()), "<not a data file>");
    EXPECT_FALSE(fs::exists(env_.DataFile())) << "the exit path ran once";

    // A restart with no data file shows no box and leaves the kept-aside copy as it was.
    boxes_.Clear();
    boxes_.WhileOpen([] {});
    frame = Start();
    EXPECT_TRUE(boxes_.Requests().empty());
    EXPECT_EQ(KeptAside(env_.DataFolder()), keptAside);
}

TEST_F(MainFrameTest, ASecondInstanceRaisesTheOpenWindowAndTheDialogsCloseWithTheExit)
{
    const auto frame = Start();
    Command(UI::PopupMenu::kSettingsCommand).trigger();
    UI::EntryManagerDlg* settings = UI::SingletonWnd<UI::EntryManagerDlg>::GetOpen();
    ASSERT_TRUE(settings);
    Command(UI::PopupMenu::kSettingsCommand).trigger();
    EXPECT_EQ(UI::SingletonWnd<UI::EntryManagerDlg>::GetOpen(), settings) << "one settings dialog";
    Command(UI::PopupMenu::kAboutCommand).trigger();
    UI::AboutDlg* about = UI::SingletonWnd<UI::AboutDlg>::GetOpen();
    ASSERT_TRUE(about);
    Command(UI::PopupMenu::kAboutCommand).trigger();
    EXPECT_EQ(UI::SingletonWnd<UI::AboutDlg>::GetOpen(), about) << "one about box";

    // Activating other, then about, then other again leaves the about box as the most recently
    // active dialog, yet the ACTIVATE below raises the settings dialog.
    QDialog other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(ProcessEventsUntil([&] { return QApplication::activeWindow() == &other; }));
    about->activateWindow();
    ASSERT_TRUE(ProcessEventsUntil([&] { return QApplication::activeWindow() == about; }));
    other.activateWindow();
    ASSERT_TRUE(ProcessEventsUntil([&] { return QApplication::activeWindow() == &other; }));
    other.hide();

    // A second lock fails while the frame holds it and succeeds once the exit has ended.
    System::InstanceLock second;
    EXPECT_FALSE(second.TryLock());
    EXPECT_TRUE(Activate());
    // The settings dialog comes before the about box.
    EXPECT_TRUE(ProcessEventsUntil([&] { return QApplication::activeWindow() == settings; }));

    Command(UI::PopupMenu::kExitCommand).trigger();
    EXPECT_FALSE(about->isVisible());
    EXPECT_FALSE(settings->isVisible());
    // Once the exit has begun, commands no longer open dialogs.
    Command(UI::PopupMenu::kAboutCommand).trigger();
    EXPECT_FALSE(UI::SingletonWnd<UI::AboutDlg>::GetOpen()) << "barred from the exit on";
    ASSERT_TRUE(ProcessEventsUntil([this] { return !lock_.IsHeld(); }));
    EXPECT_TRUE(second.TryLock());
}

TEST_F(MainFrameTest, TheTrayIconAndAnActivateWithNoWindowOpenShowTheEventLogViewer)
{
    using Viewer = UI::SingletonWnd<UI::EventLogDlg>;
    const auto frame = Start();
    EXPECT_TRUE(Activate());
    ASSERT_TRUE(Viewer::GetOpen());
    // reject() closes the viewer, so the tray click below must open it again.
    Viewer::GetOpen()->reject();
    tray_.Backend().Click();
    ASSERT_TRUE(Viewer::GetOpen());
    UI::EventLogDlg* viewer = Viewer::GetOpen();
    Command(UI::PopupMenu::kEventLogViewerCommand).trigger();
    EXPECT_EQ(Viewer::GetOpen(), viewer) << "one viewer";

    Command(UI::PopupMenu::kExitCommand).trigger();
    EXPECT_FALSE(viewer->isVisible());
    tray_.Backend().Click();
    EXPECT_FALSE(Viewer::GetOpen()) << "barred from the exit on";
}

TEST_F(MainFrameTest, LoginOpensTheMachinesPageForAnEntryThatStillExists)
{
    // Records each open request the frame makes, as lines that WaitForLines returns.
    const support::StandInOpener opener;
    const auto frame = Start();
    EntryManager& model = frame->GetEntryManager();
    const support::ClosedPort goneMachine("127.0.0.61");
    const support::ClosedPort keptMachine("127.0.0.62");
    const ID gone = AddEntry(model, "127.0.0.61", goneMachine.Port(), true);
    AddEntry(model, "127.0.0.62", keptMachine.Port(), true);
    // Both login actions are fetched while both entries exist; first belongs to the entry erased
    // below.
    QAction& first = Command(UI::PopupMenu::kFirstLoginCommand);
    QAction& second = Command(UI::PopupMenu::kFirstLoginCommand + 1);
    {
        EntryManager::Transaction transaction(model);
        transaction.GetEntryDB().Erase(gone);
        transaction.Commit();
    }
    // The erased entry's item opens nothing, so the only line is the kept machine's page.
    first.trigger();
    second.trigger();
    EXPECT_EQ(opener.WaitForLines(1), opener.Home().string() + "|http://127.0.0.62:" +
                                          std::to_string(keptMachine.Port()) + "/noctavi.htm?NTV=3&UN=alice\n");
}

} // namespace
