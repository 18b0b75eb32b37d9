/*
 * Replaces pelmo's clock from construction until destruction, starting at the then current time;
 * time moves only through Advance, and Reads counts the now() calls.
 */
#include <support/TestClock.h>

namespace support {

TestClock::TestClock()
    : ticks_(pelmo::clock::now().time_since_epoch().count())
    , previous_(pelmo::clock::replace(this))
{
}

TestClock::~TestClock()
{
    pelmo::clock::replace(previous_);
}

void TestClock::Advance(pelmo::clock::duration by)
{
    ticks_ += by.count();
}

long TestClock::Reads() const
{
    return reads_.load();
}

pelmo::clock::time_point TestClock::now() const noexcept
{
    ++reads_;
    return pelmo::clock::time_point(pelmo::clock::duration(ticks_.load()));
}

} // namespace support
