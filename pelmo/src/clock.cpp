/*
 * Reads the time from a source a test installed, or else from the steady clock, and sleeps in
 * capped slices that read that time again after each one.
 */
#include <pelmo/clock.hpp>

#include <boost/chrono/duration.hpp>
#include <boost/thread/thread.hpp>

#include <atomic>

namespace pelmo {
namespace {

std::atomic<const clock::source*> replacement{nullptr};

} // namespace

clock::time_point clock::now() noexcept
{
    // Acquire pairs with the exchange in replace, so a source installed on another thread is seen
    // with everything written before it was installed.
    const source* const read = replacement.load(std::memory_order_acquire);
    return read ? read->now() : std::chrono::steady_clock::now();
}

const clock::source* clock::replace(const source* with) noexcept
{
    return replacement.exchange(with, std::memory_order_acq_rel);
}

void clock::sleep_until(time_point deadline)
{
    wait_until(deadline, [](std::chrono::milliseconds slice) {
        // Sleeping through Boost keeps each slice an interruption point; returning false lets
        // wait_until end only once the deadline has passed.
        boost::this_thread::sleep_for(boost::chrono::milliseconds(slice.count()));
        return false;
    });
}

} // namespace pelmo
