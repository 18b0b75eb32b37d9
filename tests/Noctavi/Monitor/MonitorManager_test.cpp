#include "MachineEntry.h"

#include <Noctavi/IS/InformationServer.h>
#include <Noctavi/MachineEvent/DetectedEventManager.h>
#include <Noctavi/MachineEvent/NotifiableEventManager.h>
#include <Noctavi/Monitor/EventMonitorManager.h>
#include <Noctavi/Monitor/EventSignalReceiver.h>
#include <Noctavi/Monitor/MachineMonitorManager.h>
#include <Noctavi/MonitoredEntry/EntryManager.h>
#include <Noctavi/MonitoredEntry/EventLog.h>
#include <Noctavi/MonitoredEntry/ModelLock.h>
#include <Noctavi/MonitoredEntry/Observer.h>

#include <support/FakeInformationServer.h>
#include <support/ModelValues.h>
#include <support/ScopedSettings.h>
#include <support/ScriptedMachineAccess.h>
#include <support/WaitUntil.h>

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <list>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using MonitoredEntry::EntryManager;
using MonitoredEntry::EntryProperty;
using support::FakeInformationServer;
using support::MachineCall;
using Clock = std::chrono::steady_clock;
using ID = BasicID<long>;

// Also the unit of the stopping test's bound: three held unsubscriptions must end within 2 *
// kTimeout milliseconds, so raising this loosens that check as well.
const int kTimeout = 3000;
const HTTP::Timeout kRequestTimeout{kTimeout, 1, kTimeout, kTimeout};
// Subscriptions() keeps requests whose path equals one of these strings exactly, so they must
// match what the fake machine records.
const char kSubscribe[] = "/cgi-bin/SubscribeToFeed.cgi";
const char kUnsubscribe[] = "/cgi-bin/UnSubscribeToFeed.cgi";

// Lowers MachineMonitorInterval to 50 so machine monitors read again soon;
// MonitorsFollowTheEntries waits for two more machine-settings calls, which relies on a short
// interval.
ConfigLimits Limits()
{
    ConfigLimits limits = support::ScopedSettings::TestLimits();
    limits.MachineMonitorInterval = 50;
    return limits;
}

// Scans /proc/self/status token by token for "Threads:" and reads the number after it. Returns 0
// when the file or the field is absent, in which case thread-count comparisons compare 0 with 0.
std::size_t ThreadCount()
{
    std::ifstream status("/proc/self/status");
    for (std::string field; status >> field;) {
        if (field == "Threads:") {
            std::size_t threads = 0;
            status >> threads;
            return threads;
        }
    }
    return 0;
}

// Attached after the managers, so that it is told of a change only once
// they have been.
struct NotificationCounter : MonitoredEntry::Observer {
    // Tests snapshot this count and wait for it to rise, which shows a later model notification
    // has gone through.
    void Notify(EntryManager&) override { ++count; }
    std::atomic<int> count{0};
};

// Stands in for the pop-up manager.
struct PopupCounter : MachineEvent::NotifiableEventManager {
    // Counts hand-offs from the detected-event manager; tests read it as the number of documents
    // taken as new.
    void Notify(ID, ID) override { ++count; }
    std::atomic<int> count{0};
};

// CreateMonitor throws while failing is true, to check that Notify swallows the exception and adds
// no monitor. failing is a plain bool, flipped only while no notification runs. The destructor
// stops the manager before the base part is torn down.
struct FailingManager : Monitor::MonitorManager<Monitor::MachineMonitor> {
    ~FailingManager() override { Stop(); }
    MonitorPointer CreateMonitor(ID id, EntryManager& model) override
    {
        if (failing)
            throw std::runtime_error("no monitor");
        return boost::make_shared<Monitor::MachineMonitor>(id, model);
    }
    bool failing = true;
};

class MonitoringTest : public ::testing::Test {
protected:
    // Points the settings at the port the receiver bound, attaches the event manager to it and
    // starts it, and links the detected-event manager to the pop-up counter before starting it.
    // The monitoring managers stay stopped until a test starts them.
    MonitoringTest()
    {
        settings.SetPort(receiver.GetPort());
        receiver.Attach(&events);
        receiver.Start();
        detected.SetNotifiable(&popups);
        detected.Start();
    }

    // Servers live in a std::list, so the returned reference stays valid while more are served and
    // until servers is cleared. Each account gets its name twice and one shared password.
    FakeInformationServer& Serve(const char* address, std::initializer_list<const char*> accounts)
    {
        FakeInformationServer& server = servers.emplace_back(support::FakeMachine::Options(address));
        for (const char* account : accounts)
            server.AddAccount({account, account, "s3cret"});
        return server;
    }

    // With monitoring false the entry is in the model but not monitored; an empty host keeps the
    // entry's default for how its machine is named.
    ID Add(FakeInformationServer& server, const char* account, const std::string& host = std::string(),
           bool monitoring = true)
    {
        return testvalues::Add(model, testvalues::OnMachine(server, account, "s3cret", monitoring, host));
    }

    // Starts the machine manager before the event manager; Subscribed starts only the event
    // manager.
    void StartManagers()
    {
        machines.Start(model);
        events.Start(model);
        model.AddObserver(counter);
    }

    // An entry for "alice" on the machine, once subscribed; monitored without
    // machine monitors, whose names would make it subscribe once more.
    ID Subscribed(FakeInformationServer& server)
    {
        const ID id = Add(server, "alice");
        events.Start(model);
        model.AddObserver(counter);
        // EXPECT rather than ASSERT, because gtest's ASSERT cannot return from a function that
        // returns a value; {1, 0} is the status pair the tests treat as subscribed.
        EXPECT_TRUE(WaitForStatus({id}, {1, 0}));
        return id;
    }

    // Both managers are interrupted before either is stopped, so the second one's work is already
    // being cancelled while the first Stop waits. The stopping test needs this to finish within
    // one time-out.
    void StopManagers()
    {
        machines.Interrupt();
        events.Interrupt();
        machines.Stop();
        events.Stop();
    }

    // The managers' update, as the notification thread runs it.
    void Update()
    {
        machines.Notify(model);
        events.Notify(model);
    }

    // Pair is (machine monitors, event monitors) as the managers list them right now.
    std::pair<int, int> Monitors()
    {
        int machineMonitors = 0;
        int eventMonitors = 0;
        machines.ForEach([&](Monitor::MachineMonitor&) { ++machineMonitors; });
        events.ForEach([&](Monitor::EventMonitor&) { ++eventMonitors; });
        return {machineMonitors, eventMonitors};
    }

    // Reads under ModelLock so no transaction changes the property mid-read; pair is (status,
    // detail).
    std::pair<int, int> Status(ID id)
    {
        MonitoredEntry::ModelLock lock(model);
        const EntryProperty& property = model.GetEntryDB().GetEntry(id).GetProperty();
        return {property.GetStatus(), property.GetStatusDetail()};
    }

    // Each poll locks the model once per entry; true only when every listed entry has exactly the
    // pair.
    bool WaitForStatus(std::initializer_list<ID> ids, std::pair<int, int> status)
    {
        return support::WaitUntil([&] {
            for (ID id : ids) {
                if (Status(id) != status)
                    return false;
            }
            return true;
        });
    }

    std::size_t Logged(ID id)
    {
        MonitoredEntry::ModelLock lock(model);
        return model.GetEntryDB().GetEntry(id).GetSharedEventLog()->Size();
    }

    // An event without a document ID is listed as an empty string, so it still keeps its place in
    // the order.
    std::vector<std::wstring> LoggedDocuments(ID id)
    {
        MonitoredEntry::ModelLock lock(model);
        std::vector<std::wstring> documents;
        for (const MonitoredEntry::Event& event : *model.GetEntryDB().GetEntry(id).GetSharedEventLog())
            documents.push_back(event.GetProperty().GetDocID().value_or(L""));
        return documents;
    }

    // Adds the comparison's bool as 0 or 1 for each Feed call made by the account's user.
    std::size_t FeedsFor(const std::wstring& account)
    {
        std::size_t feeds = 0;
        for (const support::MachineCallRecord& call : machine.CallsOf(MachineCall::Feed))
            feeds += call.user.GetID() == account;
        return feeds;
    }

    // The subscriptions and unsubscriptions as the machine received them.
    static std::vector<std::string> Subscriptions(FakeInformationServer& server)
    {
        std::vector<std::string> paths;
        for (const support::RecordedRequest& request : server.Machine().Requests()) {
            if (request.path == kSubscribe || request.path == kUnsubscribe)
                paths.push_back(request.path);
        }
        return paths;
    }

    // A committed transaction notifies the observers like any other change, so the managers see
    // the removal on their next update.
    void Remove(ID id)
    {
        EntryManager::Transaction transaction(model);
        transaction.GetEntryDB().Erase(id);
        transaction.Commit();
    }

    // Declared first, so its limits and time-outs are in force while the later members are built
    // and until they are destroyed.
    support::ScopedSettings settings{Limits(), support::ScopedSettings::Timeouts(kRequestTimeout)};
    std::list<FakeInformationServer> servers;
    support::ScriptedMachineAccess machine;
    // Declared before the model, so that it is listed until the model goes.
    NotificationCounter counter;
    EntryManager model;
    MachineEvent::DetectedEventQueue queue{50};
    PopupCounter popups;
    // Shares the queue with the event monitor manager built next, which is how detected events
    // reach the pop-up counter.
    MachineEvent::DetectedEventManager detected{model, queue};
    Monitor::EventMonitorManager events{queue};
    Monitor::MachineMonitorManager machines;
    // Declared last, so that it stops before the manager it calls goes.
    Monitor::EventSignalReceiver receiver;
};

// The polling interval is a minute, so only the signal can explain a prompt
// filing; the bound leaves room for sanitizers under load, and the benchmark
// measures how prompt it is.
TEST_F(MonitoringTest, ASignalWakesEveryEntryOnTheSendersMachineAndNoOther)
{
    // Bob's entry names its machine "localhost" while alice's keeps the default, so the signal has
    // to wake entries however their machine is given.
    FakeInformationServer& shared = Serve("127.0.0.1", {"alice", "bob"});
    FakeInformationServer& other = Serve("127.0.0.33", {"carol"});
    const ID alice = Add(shared, "alice");
    const ID bob = Add(shared, "bob", "localhost");
    const ID carol = Add(other, "carol");
    const auto publish = [](FakeInformationServer& server, const char* owner, const char* document) {
        support::StoredDocument stored;
        stored.id = document;
        stored.owner = owner;
        server.AddDocument(stored);
    };
    // One document each, and the wait below for one logged event each, so every log is primed
    // before any signal; the "1" documents can then only arrive through a wake.
    for (const auto& [server, owner] : {std::make_pair(&shared, "alice"), {&shared, "bob"}, {&other, "carol"}})
        publish(*server, owner, "0");
    StartManagers();
    ASSERT_TRUE(support::WaitUntil([&] { return Logged(alice) == 1 && Logged(bob) == 1 && Logged(carol) == 1; }));

    publish(shared, "alice", "1");
    publish(shared, "bob", "1");
    publish(other, "carol", "1");
    support::SendDatagram("127.0.0.34", "127.0.0.1", static_cast<std::uint16_t>(receiver.GetPort()));
    // The clock starts after the stray datagram, so only the machine's own signal can explain
    // alice's prompt filing.
    const Clock::time_point sent = Clock::now();
    ASSERT_TRUE(shared.SendSignal("alice"));
    ASSERT_TRUE(support::WaitUntil([&] { return Logged(alice) == 2; }));
    EXPECT_LT(Clock::now() - sent, std::chrono::seconds(30));
    EXPECT_TRUE(support::WaitUntil([&] { return Logged(bob) == 2; }));
    EXPECT_EQ(FeedsFor(L"carol"), 1u);
    EXPECT_EQ(Logged(carol), 1u);
}

// A log that keeps three of five documents; the user deletes the newest, and
// the machine's signal for that brings nothing back. Only the next document
// is news.
TEST_F(MonitoringTest, ADeletedDocumentBringsNoOlderOneBack)
{
    FakeInformationServer& server = Serve("127.0.0.43", {"alice"});
    const auto publish = [&](const char* document) {
        support::StoredDocument stored;
        stored.id = document;
        stored.owner = "alice";
        server.AddDocument(stored);
    };
    for (const char* document : {"d1", "d2", "d3", "d4", "d5"})
        publish(document);
    EntryProperty property = testvalues::OnMachine(server, "alice");
    property.SetConfig(MonitoredEntry::Config(3, 60000, true, 0, false, false));
    const ID id = testvalues::Add(model, property);
    StartManagers();
    using Documents = std::vector<std::wstring>;
    // The pop-ups are told after the commit.
    ASSERT_TRUE(support::WaitUntil(
        [&] { return LoggedDocuments(id) == Documents{L"d3", L"d4", L"d5"} && popups.count == 3; }));

    // Deletes through the real information-server client, so the machine's feed loses d5.
    IS::InformationServer(property.GetMFP()).DeleteDocument(property.GetUser(), L"d5", kRequestTimeout);
    ASSERT_FALSE(server.Document("d5"));
    ASSERT_TRUE(server.SendSignal("alice"));
    // Waits for the second fetch rather than for a log change, since the fetch after the deletion
    // must add nothing.
    ASSERT_TRUE(support::WaitUntil([&] { return FeedsFor(L"alice") == 2; }));
    publish("d6");
    ASSERT_TRUE(server.SendSignal("alice"));
    ASSERT_TRUE(support::WaitUntil([&] { return LoggedDocuments(id).back() == L"d6" && popups.count > 3; }));
    // d5 stays in the log although deleted; only d6 was added, and it alone reached the pop-ups.
    EXPECT_EQ(LoggedDocuments(id), (Documents{L"d4", L"d5", L"d6"}));
    EXPECT_EQ(popups.count, 4);
}

// The machine restarts with an empty box and numbers its documents from 1
// again, published later: the old numbers are new documents, filed and
// handed to the pop-ups like any other.
TEST_F(MonitoringTest, DocumentsNumberedAgainAfterTheMachineRestartsAreNews)
{
    FakeInformationServer& server = Serve("127.0.0.44", {"alice"});
    EntryProperty property = testvalues::OnMachine(server, "alice");
    property.SetConfig(MonitoredEntry::Config(10, 60000, true, 0, false, false));
    const ID id = testvalues::Add(model, property);
    StartManagers();
    // Waits for the subscription first, so the signals sent below are not lost.
    ASSERT_TRUE(WaitForStatus({id}, {1, 0}));
    const auto publish = [&](const char* title) {
        support::StoredDocument document;
        document.owner = "alice";
        document.title = title;
        server.Publish(document);
        EXPECT_TRUE(server.SendSignal("alice"));
    };
    using Texts = std::vector<std::wstring>;
    for (const char* title : {"Doc 1", "Doc 2", "Doc 3"})
        publish(title);
    ASSERT_TRUE(support::WaitUntil([&] { return Logged(id) == 3 && popups.count == 3; }));

    server.Restart();
    for (const char* title : {"New Doc 1", "New Doc 2", "New Doc 3"})
        publish(title);
    ASSERT_TRUE(support::WaitUntil([&] { return Logged(id) == 6 && popups.count == 6; }));
    // The IDs repeat, yet all six are filed: identity is not the number alone.
    EXPECT_EQ(LoggedDocuments(id), (Texts{L"1", L"2", L"3", L"1", L"2", L"3"}));
    MonitoredEntry::ModelLock lock(model);
    // The last event's info tells the new "Doc 3" from the old one with the same number.
    EXPECT_EQ(model.GetEntryDB().GetEntry(id).GetSharedEventLog()->GetEventList().back().GetProperty().GetInfo(),
              L"New Doc 3");
}

// Datagrams from the machine's address, which anyone on the link can send,
// flood in while documents arrive: every document is filed, yet each fetch
// begins a second after the one before it has ended. The machine sees the
// spacing on its own clock, however slowly the test runs.
TEST_F(MonitoringTest, AFloodOfSignalsBringsAtMostAboutOneFetchASecond)
{
    FakeInformationServer& server = Serve("127.0.0.45", {"alice"});
    struct Fetches {
        std::mutex mutex;
        std::vector<Clock::time_point> at;
    };
    const auto fetches = std::make_shared<Fetches>();
    // Counts only authorized fetches of alice's feed; the callback runs on the server's thread,
    // hence the mutex.
    server.Machine().OnRequest([fetches](const support::RecordedRequest& request) {
        const std::lock_guard<std::mutex> lock(fetches->mutex);
        if (request.path == "/rss/alice.xml" && !request.authorization.empty())
            fetches->at.push_back(Clock::now());
    });
    EntryProperty property = testvalues::OnMachine(server, "alice");
    property.SetConfig(MonitoredEntry::Config(50, 60000, true, 0, false, false));
    const ID id = testvalues::Add(model, property);
    // Only the event manager runs, so the fetches counted are the event monitor's.
    events.Start(model);
    ASSERT_TRUE(WaitForStatus({id}, {1, 0}));
    const Clock::time_point begin = Clock::now();
    int published = 0;
    // For 2.5 s, a document every 100 ms (about 25 in all) while signals are sent as fast as the
    // loop runs.
    for (Clock::duration passed{}; passed < std::chrono::milliseconds(2500); passed = Clock::now() - begin) {
        if (passed >= published * std::chrono::milliseconds(100)) {
            server.Publish({"", "alice"});
            ++published;
        }
        ASSERT_TRUE(server.SendSignal("alice"));
    }
    // Throttling must not lose documents: every published one reaches the pop-ups.
    EXPECT_TRUE(support::WaitUntil([&] { return popups.count == published; })) << popups.count << " of " << published;
    const std::lock_guard<std::mutex> lock(fetches->mutex);
    const std::vector<Clock::time_point>& at = fetches->at;
    // Three fetches give at least two gaps; the smallest gap between consecutive fetches must be a
    // second or more.
    ASSERT_GE(at.size(), 3u);
    Clock::duration closest = at[1] - at[0];
    for (std::size_t n = 2; n < at.size(); ++n)
        closest = std::min(closest, at[n] - at[n - 1]);
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(closest).count(), 1000)
        << at.size() << " fetches";
}

TEST_F(MonitoringTest, MonitorsFollowTheEntries)
{
    FakeInformationServer& server = Serve("127.0.0.35", {"alice"});
    // Taken before any monitor exists, to check at the end that every monitor thread has ended.
    const std::size_t threads = ThreadCount();
    const ID id = Add(server, "alice", std::string(), false);
    Update();
    EXPECT_EQ(Monitors(), std::make_pair(0, 0));

    testvalues::Change(model, id, [](EntryProperty& property) { property.SetMonitoring(true); });
    Update();
    Update();
    EXPECT_EQ(Monitors(), std::make_pair(1, 1));
    ASSERT_TRUE(WaitForStatus({id}, {1, 0}));

    // Off: the event monitor unsubscribes and stays; the machine monitor reads on.
    testvalues::Change(model, id, [](EntryProperty& property) { property.SetMonitoring(false); });
    Update();
    EXPECT_EQ(Monitors(), std::make_pair(1, 1));
    EXPECT_TRUE(support::WaitUntil([&] { return server.Machine().RequestCount(kUnsubscribe) == 1; }));
    // Two more machine-settings calls than so far show the machine monitor still reads with
    // monitoring off.
    EXPECT_TRUE(machine.WaitForCalls(MachineCall::MachineSettings, machine.CountOf(MachineCall::MachineSettings) + 2));

    testvalues::Change(model, id, [](EntryProperty& property) { property.SetMonitoring(true); });
    Update();
    // Switching on again subscribes a second time with the same event monitor.
    EXPECT_TRUE(support::WaitUntil([&] { return server.Machine().RequestCount(kSubscribe) == 2; }));

    Remove(id);
    Update();
    EXPECT_EQ(Monitors(), std::make_pair(0, 0));
    EXPECT_TRUE(support::WaitUntil([&] { return server.Machine().RequestCount(kUnsubscribe) == 2; }));
    // Removing the entry drops both monitors and their threads.
    EXPECT_TRUE(support::WaitUntil([&] { return ThreadCount() == threads; }));
}

TEST_F(MonitoringTest, ANotificationNeverThrowsOutOfAManager)
{
    // Never started: Notify is called directly, as the notification thread would.
    FailingManager failing;
    FakeInformationServer& server = Serve("127.0.0.39", {"alice"});
    Add(server, "alice");
    EXPECT_NO_THROW(failing.Notify(model));
    int monitors = 0;
    failing.ForEach([&](Monitor::MachineMonitor&) { ++monitors; });
    EXPECT_EQ(monitors, 0);
    failing.failing = false;
    // No longer failing, the next notification creates the monitor that the failed one did not.
    failing.Notify(model);
    failing.ForEach([&](Monitor::MachineMonitor&) { ++monitors; });
    EXPECT_EQ(monitors, 1);
}

// The dropped monitor cannot end while its unsubscription is held at the
// gate; notifications still go on, and stopping lets none start a monitor.
TEST_F(MonitoringTest, DroppedMonitorsHoldUpNeitherNotificationsNorAStoppedManager)
{
    FakeInformationServer& server = Serve("127.0.0.36", {"alice", "bob"});
    const ID alice = Add(server, "alice");
    StartManagers();
    ASSERT_TRUE(WaitForStatus({alice}, {1, 0}));
    support::Gate& unsubscribing = machine.GateOf(MachineCall::Unsubscribe);
    unsubscribing.Close();
    Remove(alice);
    // The removed entry's monitor is now stuck in its unsubscription.
    ASSERT_TRUE(unsubscribing.WaitForHeld(1));
    const int told = counter.count;
    // Added unmonitored so the change only has to pass the managers, which must not wait for the
    // held unsubscription.
    Add(server, "bob", "localhost", false);
    EXPECT_TRUE(support::WaitUntil([&] { return counter.count > told; }));

    std::future<void> stopping = std::async(std::launch::async, [&] { StopManagers(); });
    // Stop has to wait for the held unsubscription, so after 100 ms it is still running.
    EXPECT_EQ(stopping.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    FakeInformationServer& late = Serve("127.0.0.37", {"carol"});
    // Added while stopping: if a monitor were started, the late machine would see a request within
    // 300 ms.
    Add(late, "carol");
    EXPECT_FALSE(late.Machine().WaitForRequests(1, std::chrono::milliseconds(300)));
    unsubscribing.Open();
    ASSERT_EQ(stopping.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(Monitors(), std::make_pair(0, 0));
}

// Switched off and on again while the machine holds the unsubscription: the
// model's notifications go on and observers come and go meanwhile, and the
// status that the switch on reset, as the settings dialog does, waits for
// the new subscription, which follows the unsubscription.
TEST_F(MonitoringTest, SwitchingOnAgainWaitsForTheUnsubscriptionOnlyOffTheNotificationThread)
{
    FakeInformationServer& server = Serve("127.0.0.44", {"alice"});
    const ID alice = Subscribed(server);
    support::Gate& unsubscribing = machine.GateOf(MachineCall::Unsubscribe);
    support::Gate& subscribing = machine.GateOf(MachineCall::Subscribe);
    unsubscribing.Close();
    subscribing.Close();
    testvalues::Change(model, alice, [](EntryProperty& property) { property.SetMonitoring(false); });
    ASSERT_TRUE(unsubscribing.WaitForHeld(1));
    const int told = counter.count;
    // The switch on also resets the status to not reported, as the settings dialog does.
    testvalues::Change(model, alice, [](EntryProperty& property) {
        property.SetMonitoring(true);
        property.SetStatus(EntryProperty::StatusNotReported);
    });
    EXPECT_TRUE(support::WaitUntil([&] { return counter.count > told; }));
    NotificationCounter passing;
    // Adding and removing an observer from another thread must not wait on the held
    // unsubscription.
    std::future<void> comeAndGo = std::async(std::launch::async, [&] {
        model.AddObserver(passing);
        model.RemoveObserver(passing);
    });
    EXPECT_EQ(comeAndGo.wait_for(std::chrono::seconds(10)), std::future_status::ready);

    unsubscribing.Open();
    comeAndGo.get();
    ASSERT_TRUE(subscribing.WaitForHeld(1));
    // The subscription waits at its gate and the status is still the one the switch on set.
    EXPECT_EQ(Status(alice).first, EntryProperty::StatusNotReported);
    subscribing.Open();
    EXPECT_TRUE(WaitForStatus({alice}, {1, 0}));
    // The machine saw the switch-off's unsubscription before the new subscription.
    EXPECT_EQ(Subscriptions(server), (std::vector<std::string>{kSubscribe, kUnsubscribe, kSubscribe}));
}

// The machine keys subscriptions by user: the entry added again subscribes
// only once the removed one's unsubscription has reached the machine.
TEST_F(MonitoringTest, AnEntryAddedAgainSubscribesOnlyAfterTheRemovedOneUnsubscribed)
{
    FakeInformationServer& server = Serve("127.0.0.45", {"alice"});
    const ID removed = Subscribed(server);
    support::Gate& unsubscribing = machine.GateOf(MachineCall::Unsubscribe);
    unsubscribing.Close();
    Remove(removed);
    ASSERT_TRUE(unsubscribing.WaitForHeld(1));
    const ID again = Add(server, "alice");
    // Within 500 ms no second subscription starts while the old one is unsubscribing.
    EXPECT_FALSE(machine.WaitForCalls(MachineCall::Subscribe, 2, std::chrono::milliseconds(500)));
    unsubscribing.Open();
    ASSERT_TRUE(WaitForStatus({again}, {1, 0}));
    EXPECT_EQ(Subscriptions(server), (std::vector<std::string>{kSubscribe, kUnsubscribe, kSubscribe}));
    EXPECT_TRUE(server.Subscription("alice"));
}

// The machines that never answer hold every request; stopping cancels what
// is in progress and waits for the unsubscriptions together, one time-out.
TEST_F(MonitoringTest, StoppingEndsEveryThreadAndUnsubscribesEveryEntryTogether)
{
    // The same three entries run once against answering machines and once against machines that
    // delay every request by a minute.
    for (const bool answering : {true, false}) {
        SCOPED_TRACE(answering ? "answering" : "never answering");
        // Drops the previous pass's servers; their entries were removed at the end of that pass.
        servers.clear();
        const char* addresses[] = {"127.0.0.40", "127.0.0.41", "127.0.0.42"};
        std::vector<ID> ids;
        for (const char* address : addresses) {
            FakeInformationServer& server = Serve(address, {"alice"});
            if (!answering) {
                for (const char* path : {kSubscribe, kUnsubscribe, "/cgi-bin/GetMachineSettings.cgi"})
                    server.Machine().Delay(path, std::chrono::minutes(1));
            }
            ids.push_back(Add(server, "alice"));
        }
        const std::size_t threads = ThreadCount();
        StartManagers();
        for (FakeInformationServer& server : servers)
            ASSERT_TRUE(server.Machine().WaitForRequests(answering ? 3 : 2));
        const Clock::time_point stopping = Clock::now();
        StopManagers();
        // One after the other, the three would take three time-outs.
        EXPECT_LT(Clock::now() - stopping, std::chrono::milliseconds(2 * kTimeout));
        for (FakeInformationServer& server : servers)
            EXPECT_EQ(server.Machine().RequestCount(kUnsubscribe), 1u);
        EXPECT_TRUE(support::WaitUntil([&] { return ThreadCount() == threads; }));
        // StartManagers attaches the counter again on the next pass, so it is detached here along
        // with the entries.
        model.RemoveObserver(counter);
        for (ID id : ids)
            Remove(id);
    }
}

} // namespace
