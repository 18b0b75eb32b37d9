#include <pelmo/clock.hpp>

#include <support/TestClock.h>

#include <gtest/gtest.h>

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
        EXPECT_GE(start, before);
        outer.Advance(5min);
        EXPECT_EQ(pelmo::clock::now(), start + 5min);
        {
            support::TestClock inner;
            inner.Advance(1s);
            EXPECT_EQ(pelmo::clock::now(), start + 5min + 1s);
        }
        EXPECT_EQ(pelmo::clock::now(), start + 5min);
    }
    const pelmo::clock::time_point after = pelmo::clock::now();
    EXPECT_GE(after, before);
    EXPECT_LT(after, before + 5min) << "a test clock is still in place";
}

} // namespace
