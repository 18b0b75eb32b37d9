/*
 * Tests EntryManager's entry limit, its duplicate-host rules, transaction rollback, and how it
 * delivers changes to observers. RecordingObserver is the shared tool. Each delivery reads the
 * table size under a ModelLock, counts itself, and then may block at a gate. PassUpTo(n) decides
 * how many deliveries may finish, so a test can freeze the notifying thread at a known delivery.
 * WaitForHeldDelivery, WaitForSize and GetsMoreThan poll that state from the test thread.
 */
#include <Noctavi/MonitoredEntry/DuplicateEntry.h>
#include <Noctavi/MonitoredEntry/Entry.h>
#include <Noctavi/MonitoredEntry/EntryManager.h>
#include <Noctavi/MonitoredEntry/ModelLock.h>
#include <Noctavi/MonitoredEntry/Observer.h>
#include <Noctavi/MonitoredEntry/OverLimitEntryCount.h>
#include <Noctavi/MonitoredEntry/SearchResult.h>
#include <Noctavi/MonitoredEntry/Transaction.h>
#include <Noctavi/System/ConfigLimits.h>

#include <support/ModelValues.h>
#include <support/ScopedSettings.h>
#include <support/WaitUntil.h>

#include <boost/thread/thread.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using MonitoredEntry::Entry;
using MonitoredEntry::EntryManager;
using MonitoredEntry::EntryProperty;
using Transaction = MonitoredEntry::EntryManager::Transaction;
using testvalues::Add;
using testvalues::Change;
using testvalues::IDs;
using testvalues::Property;
using ID = BasicID<long>;
using IDList = std::vector<int>;

// The process-wide limits with another entry limit.
ConfigLimits WithEntryMax(int max)
{
    // Copies the current limits so that only EntryMax differs from the process-wide values.
    ConfigLimits limits = GetConfigLimits();
    limits.EntryMax = max;
    return limits;
}

// Records each delivery after reading the model in it. Deliveries numbered
// beyond `passes` then wait at a gate until they are let through.
struct RecordingObserver : MonitoredEntry::Observer {
    std::atomic<int> deliveries{0};
    // Starts at the largest size_t, so WaitForSize(0) cannot succeed before the first delivery has
    // read the table.
    std::atomic<std::size_t> lastSize{static_cast<std::size_t>(-1)};
    std::atomic<bool> inside{false};
    std::mutex mutex;
    std::condition_variable gate;
    std::set<std::thread::id> threads; // guarded by mutex
    // While this stays at the maximum, no delivery is ever held; a test must call PassUpTo to
    // lower it.
    int passes = std::numeric_limits<int>::max(); // guarded by mutex

    void Notify(EntryManager& manager) override
    {
        // The model lock is released before the gate. A held delivery therefore does not block the
        // transactions the test opens meanwhile, such as the commit made while delivery 1 is held.
        MonitoredEntry::ModelLock model(manager);
        lastSize = manager.GetEntryDB().Size();
        model.Unlock();
        std::unique_lock<std::mutex> lock(mutex);
        threads.insert(std::this_thread::get_id());
        // Numbers are taken under the mutex, and delivery n waits while n > passes. With
        // PassUpTo(0), delivery 1 is held; PassUpTo(1) then releases it and holds delivery 2.
        const int number = ++deliveries;
        // Set before waiting, so WaitForHeldDelivery can tell a delivery parked at the gate from
        // one that already returned.
        inside = true;
        gate.wait(lock, [&] { return number <= passes; });
        inside = false;
    }

    void PassUpTo(int n)
    {
        std::lock_guard<std::mutex> lock(mutex);
        passes = n;
        gate.notify_all();
    }

    bool WaitForSize(std::size_t size)
    {
        return support::WaitUntil([&] { return lastSize == size; });
    }

    bool WaitForHeldDelivery(int n)
    {
        return support::WaitUntil([&] { return deliveries == n && inside; });
    }

    // Waits briefly for a delivery beyond the nth: one that should never come.
    bool GetsMoreThan(int n)
    {
        // True means an unexpected extra delivery arrived within 200 ms; false is the expected
        // result.
        return support::WaitUntil([&] { return deliveries > n; }, std::chrono::milliseconds(200));
    }
};

// Host and monitoring change in one Change call, so the duplicate check sees both at once.
void ChangeHost(EntryManager& manager, ID id, const std::wstring& host, bool monitoring)
{
    Change(manager, id, [&](EntryProperty& property) {
        MonitoredEntry::MFP mfp = property.GetMFP();
        mfp.SetHost(host);
        property.SetMFP(mfp);
        property.SetMonitoring(monitoring);
    });
}

TEST(EntryManager, TheEntryLimitIsTestedBeforeTheHost)
{
    // The limit of 3 is reached exactly by the three adds below.
    const support::ScopedSettings settings(WithEntryMax(3));
    EntryManager manager;
    for (const wchar_t* host : {L"10.0.0.1", L"10.0.0.2", L"10.0.0.3"})
        Add(manager, Property(host));

    EXPECT_THROW(Add(manager, Property(L"10.0.0.4")), MonitoredEntry::OverLimitEntryCount);
    EXPECT_THROW(Add(manager, Property(L"10.0.0.1")), MonitoredEntry::OverLimitEntryCount);
    EXPECT_EQ(manager.GetEntryDB().Size(), 3u);
}

TEST(EntryManager, OneEntryPerHostAndOneMonitoredUserPerHost)
{
    EntryManager manager;
    const ID a = Add(manager, Property(L"printer.example", false));
    const ID b = Add(manager, Property(L"10.0.0.2"));

    // Adding: any entry on the host is a duplicate, monitored or not; hosts
    // compare exactly.
    EXPECT_THROW(Add(manager, Property(L"printer.example")), MonitoredEntry::DuplicateEntry);
    EXPECT_THROW(Add(manager, Property(L"10.0.0.2", false)), MonitoredEntry::DuplicateEntry);
    EXPECT_NO_THROW(Add(manager, Property(L"PRINTER.example")));

    // Changing: only two monitored entries may not share a host.
    EXPECT_NO_THROW(ChangeHost(manager, b, L"printer.example", true));
    EXPECT_NO_THROW(ChangeHost(manager, a, L"printer.example", false));
    // Rejected because b is still monitored on the same host.
    EXPECT_THROW(ChangeHost(manager, a, L"printer.example", true), MonitoredEntry::DuplicateEntry);
    EXPECT_NO_THROW(ChangeHost(manager, b, L"printer.example", false));
    EXPECT_NO_THROW(ChangeHost(manager, a, L"printer.example", true));
    EXPECT_NO_THROW(ChangeHost(manager, a, L"printer.example", true)) << "an entry is no duplicate of itself";
}

TEST(EntryManager, AnUncommittedTransactionRestoresTheTableAndTellsNobody)
{
    RecordingObserver observer;
    EntryManager manager;
    Add(manager, Property(L"10.0.0.1"));
    Add(manager, Property(L"10.0.0.2"));

    try {
        // The throw below destroys this transaction without Commit, which must undo everything
        // done since it opened.
        Transaction transaction(manager);
        transaction.GetEntryDB().Erase(ID(0));
        transaction.Append(Property(L"10.0.0.3"));
        ChangeHost(manager, ID(1), L"10.0.0.9", true); // nested, committed, then undone by the outer
        throw std::runtime_error("writer failed");
    } catch (const std::runtime_error&) {
    }

    {
        MonitoredEntry::ModelLock lock(manager);
        EXPECT_EQ(IDs(manager.GetEntryDB()), (IDList{0, 1}));
        // The next ID returns to 2, so the ID taken by the rolled-back Append is given out again.
        EXPECT_EQ(manager.GetEntryDB().GetNextID(), ID(2));
        EXPECT_EQ(manager.GetEntryDB().GetEntry(ID(1)).GetProperty().GetMFP().GetHost(), L"10.0.0.2");
    }

    // Hold the second delivery: it took the last request, and a commit made
    // while the first was held has joined any earlier one, so none is left.
    observer.PassUpTo(0);
    // Adding an observer causes a first delivery, which is held because passes is 0.
    manager.AddObserver(observer);
    ASSERT_TRUE(observer.WaitForHeldDelivery(1));
    {
        Transaction unchanged(manager);
        unchanged.Commit();
    }
    observer.PassUpTo(1);
    // Seeing delivery 2 shows that the commit made during delivery 1 was queued rather than lost.
    ASSERT_TRUE(observer.WaitForHeldDelivery(2));

    {
        Transaction dropped(manager);
        // This transaction never commits, so after all deliveries are released there must be no
        // third one.
        dropped.GetEntryDB().Erase(ID(1));
    }
    observer.PassUpTo(std::numeric_limits<int>::max());
    EXPECT_FALSE(observer.GetsMoreThan(2));
}

TEST(EntryManager, NotifiesOnItsOwnThreadAndCoalescesBursts)
{
    RecordingObserver observer;
    EntryManager manager;
    EXPECT_TRUE(manager.AddObserver(observer));
    // Adding the same observer a second time returns false and causes no extra delivery.
    EXPECT_FALSE(manager.AddObserver(observer));
    ASSERT_TRUE(observer.WaitForSize(0));
    EXPECT_EQ(observer.deliveries, 1) << "a listed observer is not added again";

    // Room for the 4 × 10 = 40 entries the writers add.
    const support::ScopedSettings settings(WithEntryMax(100));
    const int writers = 4;
    const int commitsEach = 10;
    std::vector<std::thread> threads;
    // The test thread is counted as a writer too, since it also adds observers.
    std::set<std::thread::id> writerIDs{std::this_thread::get_id()};
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&manager, w] {
            for (int i = 0; i < commitsEach; ++i)
                Add(manager, Property(L"10.0." + std::to_wstring(w) + L"." + std::to_wstring(i)));
        });
        // The ID is read right after construction, while the thread is still joinable.
        writerIDs.insert(threads.back().get_id());
    }
    for (std::thread& thread : threads)
        thread.join();

    // Waits for a delivery that saw all 40 entries; earlier deliveries may have seen fewer.
    ASSERT_TRUE(observer.WaitForSize(writers * commitsEach));
    {
        std::lock_guard<std::mutex> lock(observer.mutex);
        ASSERT_EQ(observer.threads.size(), 1u);
        // Deliveries come from exactly one thread, and that thread is none of the writers.
        EXPECT_EQ(writerIDs.count(*observer.threads.begin()), 0u);
    }
    EXPECT_GE(observer.deliveries, 2);
    // Between 2 and 41 deliveries: the initial one plus at most one per commit. A burst of commits
    // may share one delivery.
    EXPECT_LE(observer.deliveries, 1 + writers * commitsEach);
}

TEST(EntryManager, AThrowingObserverDoesNotStopTheOthers)
{
    struct Throwing : MonitoredEntry::Observer {
        void Notify(EntryManager&) override { throw std::runtime_error("observer failed"); }
    } throwing;
    RecordingObserver observer;
    EntryManager manager;
    // The throwing observer is added first, so it runs before the recording one would.
    manager.AddObserver(throwing);
    manager.AddObserver(observer);

    Add(manager, Property(L"10.0.0.1"));
    EXPECT_TRUE(observer.WaitForSize(1));
    Add(manager, Property(L"10.0.0.2"));
    EXPECT_TRUE(observer.WaitForSize(2)) << "the worker goes on";
}

TEST(EntryManager, RemovingAnObserverWaitsForItsDelivery)
{
    RecordingObserver observer;
    EntryManager manager;
    observer.PassUpTo(0);
    manager.AddObserver(observer);
    ASSERT_TRUE(observer.WaitForHeldDelivery(1));

    // Starts as true so the check fails if the remover thread never stores a value.
    std::atomic<bool> insideWhenRemoved{true};
    std::thread remover([&] {
        EXPECT_TRUE(manager.RemoveObserver(observer));
        // Read only after RemoveObserver has returned, to show that it waited for the held
        // delivery to leave Notify.
        insideWhenRemoved = observer.inside.load();
    });
    observer.PassUpTo(1);
    remover.join();
    EXPECT_FALSE(insideWhenRemoved);
    EXPECT_FALSE(manager.RemoveObserver(observer));

    Add(manager, Property(L"10.0.0.1"));
    // After removal, a new commit brings no further delivery.
    EXPECT_FALSE(observer.GetsMoreThan(1));
}

TEST(EntryManager, DestructionEndsTheWorkerDuringADelivery)
{
    struct Sleeping : MonitoredEntry::Observer {
        std::atomic<bool> asleep{false};
        void Notify(EntryManager&) override
        {
            asleep = true;
            // An hour-long sleep in a boost thread, so destruction only returns within the second
            // below if the worker is ended during this delivery.
            boost::this_thread::sleep_for(boost::chrono::hours(1));
        }
    } sleeping;
    auto manager = std::make_unique<EntryManager>();
    manager->AddObserver(sleeping);
    ASSERT_TRUE(support::WaitUntil([&] { return sleeping.asleep.load(); }));

    boost::thread destroyer([&] { manager.reset(); });
    const bool ended = destroyer.try_join_for(boost::chrono::seconds(1));
    EXPECT_TRUE(ended) << "the manager's destruction still waits for its worker";
    // Joined even on failure, so the thread does not outlive the locals manager and sleeping.
    if (!ended)
        destroyer.join();
}

} // namespace
