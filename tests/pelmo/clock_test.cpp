/*
 * support::TestClock freezes pelmo::clock::now, moves it only through Advance, and on destruction
 * puts back the clock that was in place before it, so these clocks can be nested.
 * pelmo::clock::wait_until hands its probe slices of at most max_slice that never outlast the time
 * left, and it returns the probe's answer. The probe is called once more after the deadline, with
 * a zero slice. sleep_until is checked to end on a thread interruption.
 */
#include <pelmo/clock.hpp>

#include <support/TestClock.h>

#include <support/WaitUntil.h>

#include <boost/thread/thread.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace {

using namespace std::chrono_literals;

// A test clock left in place would stop the time for every test after it.
TEST(Clock, TestClocksStandStillButForAdvanceAndEachPutsBackTheOneBefore)
{
    const pelmo::clock::time_point before = pelmo::clock::now();
    {
        support::TestClock outer;
        const pelmo::clock::time_point start = pelmo::clock::now();
        // A new test clock starts no earlier than the real time it replaces.
        EXPECT_GE(start, before);
        outer.Advance(5min);
        EXPECT_EQ(pelmo::clock::now(), start + 5min);
        {
            support::TestClock inner;
            inner.Advance(1s);
            // The inner clock starts from the outer one's time, five minutes on.
            EXPECT_EQ(pelmo::clock::now(), start + 5min + 1s);
        }
        // The inner clock's second is dropped with it; the outer clock's time is back.
        EXPECT_EQ(pelmo::clock::now(), start + 5min);
    }
    const pelmo::clock::time_point after = pelmo::clock::now();
    EXPECT_GE(after, before);
    // After five test minutes, a real time less than five minutes past before shows that the real
    // clock is back.
    EXPECT_LT(after, before + 5min) << "a test clock is still in place";
}

// A waiter sees the test clock move within a slice, wherever in the wait it
// is; the last look comes after the deadline, with a zero slice.
TEST(Clock, AWaitEndsOnceTheClockPassesItsDeadlineAndLooksOnceMoreThen)
{
    support::TestClock clock;
    const pelmo::clock::time_point deadline = pelmo::clock::now() + 1h;
    std::atomic<bool> ready{false};
    std::atomic<bool> ended{false};
    std::atomic<long> lastSlice{-1};
    boost::thread waiter([&] {
        // The probe sleeps its slice in real time; ready is never set, so the wait can only end at
        // the deadline, returning false.
        const bool result = pelmo::clock::wait_until(deadline, [&](std::chrono::milliseconds slice) {
            EXPECT_LE(slice, pelmo::clock::max_slice);
            lastSlice = slice.count();
            boost::this_thread::sleep_for(boost::chrono::milliseconds(slice.count()));
            return ready.load();
        });
        EXPECT_FALSE(result);
        ended = true;
    });
    // With 1ms left, the next slice is capped at 1ms.
    clock.Advance(1h - 1ms);
    EXPECT_TRUE(support::WaitUntil([&] { return lastSlice == 1; })) << "a slice never outlasts the time left";
    // A frozen clock short of the deadline keeps the waiter going, even for four slices' worth of
    // real time.
    EXPECT_FALSE(support::WaitUntil([&] { return ended.load(); }, 4 * pelmo::clock::max_slice));
    clock.Advance(1ms);
    EXPECT_TRUE(support::WaitUntil([&] { return ended.load(); }));
    waiter.join();
    // The look after the deadline was given a zero slice.
    EXPECT_EQ(lastSlice, 0);

    const auto readyAtOnce = [](std::chrono::milliseconds) { return true; };
    // A deadline already past still gets one look, and the probe's true is returned.
    EXPECT_TRUE(pelmo::clock::wait_until(pelmo::clock::now() - 1s, readyAtOnce)) << "looked at after the deadline";
}

TEST(Clock, ASleepIsInterruptible)
{
    support::TestClock clock;
    // An hour on a frozen clock never passes, so only the interrupt can end this sleep within the
    // ten seconds.
    boost::thread sleeper([] { pelmo::clock::sleep_until(pelmo::clock::now() + 1h); });
    sleeper.interrupt();
    EXPECT_TRUE(sleeper.try_join_for(boost::chrono::seconds(10)));
}

} // namespace
