#include "connection_pool.hpp"

#include <support/TestClock.h>

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

namespace {

using transport::detail::connection_pool;
using transport::detail::origin;
using transport::detail::pooled_connection;
using namespace std::chrono_literals;

// Connections are told apart by a tag in their key, which plain HTTP leaves
// unused: a closed handle's memory may well hold the next new one. The pool
// serves the whole process, so each case has an origin of its own.
std::set<std::string> TakeUntilNew(const origin& to)
{
    std::set<std::string> tags;
    for (;;) {
        const pooled_connection taken = connection_pool::instance().take(to);
        EXPECT_TRUE(taken.multi);
        if (taken.key.empty())
            return tags;
        tags.insert(taken.key);
    }
}

// Five connections to one machine come back a second apart, one more than
// the pool keeps, so the first is closed at once; the others are closed when
// they have been idle a minute.
TEST(ConnectionPool, TheOldestIdleConnectionMakesRoomAndAnyIdleForAMinuteIsClosed)
{
    ASSERT_EQ(connection_pool::idle_per_origin, 4u);
    ASSERT_EQ(connection_pool::idle_limit, 60s);
    const struct {
        std::chrono::seconds after; // the last return
        std::set<std::string> kept;
    } cases[] = {
        {0s, {"2", "3", "4", "5"}},
        {56s, {"2", "3", "4", "5"}},
        {57s, {"3", "4", "5"}},
        {59s, {"5"}},
        {60s, {}},
    };
    int port = 1;
    for (const auto& c : cases) {
        support::TestClock clock;
        const origin to{false, "pool.test", port++};
        std::vector<pooled_connection> taken;
        for (int tag = 1; tag <= 5; ++tag) {
            taken.push_back(connection_pool::instance().take(to));
            ASSERT_TRUE(taken.back().multi);
            ASSERT_EQ(taken.back().key, "") << "a new origin had an idle connection";
            taken.back().key = std::to_string(tag);
        }
        for (pooled_connection& connection : taken) {
            connection_pool::instance().give_back(to, std::move(connection));
            clock.Advance(1s);
        }
        clock.Advance(c.after - 1s);
        EXPECT_EQ(TakeUntilNew(to), c.kept) << c.after.count() << " s after the last";
    }
}

} // namespace
