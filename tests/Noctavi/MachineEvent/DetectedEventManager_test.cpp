#include <Noctavi/MachineEvent/DetectedEvent.h>
#include <Noctavi/MachineEvent/DetectedEventManager.h>
#include <Noctavi/MachineEvent/NotifiableEventManager.h>
#include <Noctavi/MonitoredEntry/EntryManager.h>
#include <Noctavi/MonitoredEntry/EventLog.h>
#include <Noctavi/MonitoredEntry/ModelLock.h>
#include <Noctavi/MonitoredEntry/Transaction.h>
#include <Noctavi/RSS/Item.h>
#include <Noctavi/RSS/RSSFeed.h>

#include <support/Gate.h>
#include <support/ModelValues.h>
#include <support/ScopedSettings.h>
#include <support/TestClock.h>
#include <support/WaitUntil.h>

#include <pelmo/clock.hpp>

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using MachineEvent::DetectedEvent;
using MachineEvent::DetectedEventManager;
using MachineEvent::DetectedEventQueue;
using MonitoredEntry::EntryManager;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using ID = BasicID<long>;
using Pairs = std::vector<std::pair<int, int>>;
using Texts = std::vector<std::wstring>;

boost::shared_ptr<const DetectedEvent> Detected(ID entry, const std::wstring& info,
                                                const char* time = "Tue, 09 Dec 2008 10:15:30 +0900")
{
    return boost::make_shared<const DetectedEvent>(
        entry, MonitoredEntry::EventProperty(L"Box", info, boost::none, boost::none, RSS::EventTime(time)));
}

// Records the pairs it is told of and, at the first, how many events the
// entry's log held then; it can hold the manager at a gate or fail each call.
struct Notifiable : MachineEvent::NotifiableEventManager {
    explicit Notifiable(EntryManager& model)
        : manager(model)
    {
    }

    void Notify(ID entry, ID event) override
    {
        {
            MonitoredEntry::ModelLock lock(manager);
            const std::size_t logged = manager.GetEntryDB().GetEntry(entry).GetSharedEventLog()->Size();
            const std::lock_guard<std::mutex> guard(mutex);
            if (pairs.empty())
                firstSeen = logged;
            pairs.emplace_back(entry.GetValue(), event.GetValue());
        }
        gate.Pass();
        if (failing)
            throw std::runtime_error("the receiver fails");
    }

    Pairs Told()
    {
        const std::lock_guard<std::mutex> guard(mutex);
        return pairs;
    }

    bool WaitForPairs(std::size_t count, std::chrono::milliseconds deadline = 10s)
    {
        return support::WaitUntil([&] { return Told().size() >= count; }, deadline);
    }

    EntryManager& manager;
    support::Gate gate;
    bool failing = false;
    std::mutex mutex;
    Pairs pairs;
    std::size_t firstSeen = 0;
};

const std::chrono::milliseconds kQuietTime = 300ms;

class DetectedEventManagerTest : public ::testing::Test {
protected:
    DetectedEventManagerTest() { detected.SetNotifiable(&notifiable); }

    ID Add(const wchar_t* host) { return testvalues::Add(model, testvalues::Property(host)); }

    // Lets the quiet time pass at every look, so that a batch closes as soon
    // as the queue is empty.
    bool Await(const std::function<bool()>& condition)
    {
        return support::WaitUntil([&] {
            clock.Advance(kQuietTime);
            return condition();
        });
    }

    bool AwaitPairs(std::size_t count)
    {
        return Await([&] { return notifiable.Told().size() >= count; });
    }

    // A manager waiting for the queue reads the clock every slice: three reads
    // after the push mean that it has taken the event and set its deadlines.
    void PushTaken(const boost::shared_ptr<const DetectedEvent>& event)
    {
        const long reads = clock.Reads();
        queue.push(event);
        ASSERT_TRUE(support::WaitUntil([&] { return clock.Reads() >= reads + 3; }));
    }

    Texts Logged(ID entry)
    {
        MonitoredEntry::ModelLock lock(model);
        Texts texts;
        for (const MonitoredEntry::Event& event : *model.GetEntryDB().GetEntry(entry).GetSharedEventLog())
            texts.push_back(event.GetProperty().GetInfo());
        return texts;
    }

    support::ScopedSettings settings;
    support::TestClock clock;
    EntryManager model;
    DetectedEventQueue queue{50};
    Notifiable notifiable{model};
    DetectedEventManager detected{model, queue};
};

TEST(DetectedEvent, TakesTheDocumentOnlyFromAnItemThatLinksToOne)
{
    const RSS::Item linked("Scan \xC3\xBC", "http://m/thumbnail.htm?DC=7", "Scan to Box", "7",
                           "Tue, 09 Dec 2008 10:15:30 +0900");
    const auto event = DetectedEvent::Create(linked, ID(4));
    EXPECT_EQ(event->GetEntryID(), ID(4));
    EXPECT_EQ(event->GetProperty().GetInfo(), L"Scan \u00FC");
    EXPECT_EQ(event->GetProperty().GetCategory(), L"Scan to Box");
    EXPECT_EQ(event->GetProperty().GetThumbNailURL().value_or(L""), L"http://m/thumbnail.htm?DC=7");
    EXPECT_EQ(event->GetProperty().GetDocID().value_or(L""), L"7");
    EXPECT_EQ(event->GetProperty().GetTime().GetString(), "Tue, 09 Dec 2008 10:15:30 +0900");

    RSS::Item plain = linked;
    plain.SetDescription("");
    EXPECT_FALSE(DetectedEvent::Create(plain, ID(4))->GetProperty().GetThumbNailURL());
    EXPECT_FALSE(DetectedEvent::Create(plain, ID(4))->GetProperty().GetDocID());
}

// Events less than the quiet time apart share a batch; the first pair is
// delivered after the batch's commit and before any later batch is filed, so
// the log then holds exactly the first batch.
TEST_F(DetectedEventManagerTest, EventsCloseTogetherShareOneTransaction)
{
    const ID entry = Add(L"10.0.0.1");
    detected.Start();
    for (const wchar_t* info : {L"1", L"2", L"3", L"4", L"5"}) {
        queue.push(Detected(entry, info));
        clock.Advance(kQuietTime - 1ms);
    }
    ASSERT_TRUE(AwaitPairs(5));
    EXPECT_EQ(notifiable.firstSeen, 5u);
    EXPECT_EQ(notifiable.Told(), (Pairs{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}));
}

// A batch closes once the queue has stayed quiet, or two seconds after its
// first event while the events keep coming closer together than that.
TEST_F(DetectedEventManagerTest, ABatchClosesOnceTheQueueStayedQuietOrTwoSecondsAfterItsFirstEvent)
{
    const ID entry = Add(L"10.0.0.1");
    const std::chrono::milliseconds gap = 250ms;
    const struct {
        const wchar_t* name;
        int events;
        std::chrono::milliseconds closing;
    } cases[] = {
        {L"alone", 1, kQuietTime},
        {L"streaming", 8, 2000ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        Notifiable told{model};
        DetectedEventManager manager{model, queue};
        manager.SetNotifiable(&told);
        manager.Start();
        PushTaken(Detected(entry, c.name + std::to_wstring(0)));
        for (int event = 1; event < c.events; ++event) {
            clock.Advance(gap);
            PushTaken(Detected(entry, c.name + std::to_wstring(event)));
        }
        clock.Advance(c.closing - (c.events - 1) * gap - 1ms);
        EXPECT_FALSE(told.WaitForPairs(1, 4 * pelmo::clock::max_slice)) << "filed early";
        clock.Advance(1ms);
        EXPECT_TRUE(told.WaitForPairs(static_cast<std::size_t>(c.events)));
        EXPECT_EQ(told.Told().size(), static_cast<std::size_t>(c.events));
    }
}

// Queued before the start, all of them form one batch.
TEST_F(DetectedEventManagerTest, UnwantedAndRefusedEventsAreDroppedAloneAndTheRestFiledInOrder)
{
    const ID entry = Add(L"10.0.0.1");
    const ID removed = Add(L"10.0.0.2");
    const ID invalid(7);
    {
        EntryManager::Transaction transaction(model);
        const auto clone = transaction.GetEntryDB().CloneEntry(entry);
        const auto log = clone->GetEventLog();
        log->Append(testvalues::Event(L"logged"));
        clone->SetEventLog(log);
        transaction.SetEntry(clone);
        transaction.GetEntryDB().Erase(removed);
        transaction.Commit();
    }
    {
        // An entry the model would refuse to store again: its host is empty.
        MonitoredEntry::ModelLock lock(model);
        MonitoredEntry::EntryDB& db = model.GetEntryDB();
        MonitoredEntry::EntryDB::EntryList entries = db.GetEntryList();
        entries.push_back(boost::make_shared<MonitoredEntry::Entry>(invalid, testvalues::Property(L"")));
        db.Restore(ID(8), entries);
    }
    notifiable.failing = true;
    for (const auto& event :
         {Detected(entry, L"A"), Detected(removed, L"gone"), Detected(entry, L"logged"), Detected(entry, L"B"),
          Detected(entry, L"B"), Detected(invalid, L"refused"),
          Detected(entry, L"no seconds", "Tue, 09 Dec 2008 10:15 +0900"), Detected(entry, L"E")})
        queue.push(event);
    detected.Start();

    ASSERT_TRUE(AwaitPairs(4));
    EXPECT_EQ(Logged(entry), (Texts{L"logged", L"A", L"B", L"no seconds", L"E"}));
    EXPECT_EQ(notifiable.Told(), (Pairs{{0, 1}, {0, 2}, {0, 3}, {0, 4}}));

    queue.push(Detected(entry, L"later"));
    ASSERT_TRUE(AwaitPairs(5));
    EXPECT_EQ(Logged(entry).back(), L"later");
    EXPECT_NO_THROW(detected.Rethrow());
}

// The feed is what tells the next fetch where the news begin, so it is
// stored even when the log already holds every event of its batch.
TEST_F(DetectedEventManagerTest, ABatchOfEventsAllLoggedAlreadyStillStoresItsFeed)
{
    const ID entry = Add(L"10.0.0.1");
    const auto storedFeed = [&] {
        MonitoredEntry::ModelLock lock(model);
        return model.GetEntryDB().GetEntry(entry).GetLatestRSSFeed();
    };
    queue.push(Detected(entry, L"1"));
    queue.push(Detected(entry, L"2"));
    detected.Start();
    ASSERT_TRUE(AwaitPairs(2));
    const auto feed = boost::make_shared<const RSS::RSSFeed>(
        "feed", "link", "Tue, 09 Dec 2008 10:15:30 +0900",
        RSS::ItemList{{"2", "", "Box", "2", "Tue, 09 Dec 2008 10:15:30 +0900"}});
    queue.push(Detected(entry, L"1"));
    queue.push(boost::make_shared<const DetectedEvent>(entry, Detected(entry, L"2")->GetProperty(), feed));
    ASSERT_TRUE(Await([&] { return storedFeed().has_value(); }));
    EXPECT_EQ(storedFeed()->GetItemList().back().GetGuid(), "2");
    EXPECT_EQ(Logged(entry), (Texts{L"1", L"2"}));
    EXPECT_EQ(notifiable.Told().size(), 2u);
}

// Each append trims the full log; what it held before the batch is still no
// news, however the appends reorder it.
TEST_F(DetectedEventManagerTest, AFullLogsEventsStayOldWhileTheBatchTrimsIt)
{
    MonitoredEntry::EntryProperty property = testvalues::Property(L"10.0.0.1");
    property.SetConfig(MonitoredEntry::Config(3, 60000, true, 0, false, false));
    const ID entry = testvalues::Add(model, property);
    for (const wchar_t* info : {L"3", L"4", L"5"})
        queue.push(Detected(entry, info));
    detected.Start();
    ASSERT_TRUE(AwaitPairs(3));
    for (const wchar_t* info : {L"1", L"2", L"3", L"4"})
        queue.push(Detected(entry, info));
    ASSERT_TRUE(AwaitPairs(5));
    EXPECT_EQ(Logged(entry), (Texts{L"5", L"1", L"2"}));
    queue.push(Detected(entry, L"6"));
    ASSERT_TRUE(AwaitPairs(6));
    EXPECT_EQ(notifiable.Told().size(), 6u);
}

TEST_F(DetectedEventManagerTest, ABatchClosesAtTheQueuesCapacity)
{
    const ID entry = Add(L"10.0.0.1");
    DetectedEventQueue small(3);
    DetectedEventManager capped(model, small);
    capped.SetNotifiable(&notifiable);
    for (const wchar_t* info : {L"1", L"2", L"3"})
        small.push(Detected(entry, info));
    capped.Start();
    for (const wchar_t* info : {L"4", L"5", L"6", L"7"})
        small.push(Detected(entry, info));
    ASSERT_TRUE(AwaitPairs(7));
    EXPECT_EQ(notifiable.firstSeen, 3u);
    // The log keeps five events.
    EXPECT_EQ(Logged(entry), (Texts{L"3", L"4", L"5", L"6", L"7"}));
}

// Events keep arriving and the clock stands still, so only the stop can close
// the batch. The first event is queued before
// the start, so that the thread takes it and begins the batch although the
// stop was asked for already.
TEST_F(DetectedEventManagerTest, StoppedWhileEventsKeepArrivingTheBatchClosesOnceTheQueueIsEmpty)
{
    const ID entry = Add(L"10.0.0.1");
    queue.push(Detected(entry, L"first"));
    std::atomic<bool> arriving{true};
    std::thread source([&] {
        for (int event = 0; arriving; ++event) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            queue.push(Detected(entry, std::to_wstring(event)));
        }
    });
    const Clock::time_point stopped = Clock::now();
    detected.Start();
    detected.Interrupt();
    detected.Join();
    const auto stopping = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - stopped);
    arriving = false;
    source.join();
    EXPECT_LT(stopping.count(), 1000) << "the batch waited for its bound";
    EXPECT_FALSE(Logged(entry).empty()) << "what was queued is filed";
}

// Stopped while it delivers, the manager still files what was queued meanwhile.
TEST_F(DetectedEventManagerTest, StoppingFilesWhatIsStillQueued)
{
    const ID entry = Add(L"10.0.0.1");
    notifiable.gate.Close();
    detected.Start();
    queue.push(Detected(entry, L"first"));
    ASSERT_TRUE(Await([&] { return notifiable.gate.WaitForHeld(1, 0ms); }));
    for (const wchar_t* info : {L"2", L"3", L"4"})
        queue.push(Detected(entry, info));
    detected.Interrupt();
    notifiable.gate.Open();
    detected.Join();
    EXPECT_EQ(Logged(entry), (Texts{L"first", L"2", L"3", L"4"}));
    EXPECT_EQ(notifiable.Told().size(), 4u);
}

} // namespace
