#ifndef NOCTAVI_TESTS_SUPPORT_TESTCLOCK_H
#define NOCTAVI_TESTS_SUPPORT_TESTCLOCK_H

#include <pelmo/clock.hpp>

#include <atomic>

namespace support {

// Stands in for the process's steady clock (pelmo::clock) for the object's
// life: the time stands still but for Advance, from where the steady clock
// was at the start, and the clock read before is back afterwards. A test
// ends only after every thread that may read it is done.
class TestClock : private pelmo::clock::source {
public:
    TestClock();
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;
    ~TestClock();

    void Advance(pelmo::clock::duration by);

    // How often the clock has been read. A thread that waits for a time on it
    // reads it again every slice, so reads that go on tell a test that the
    // waiter has set its deadline and that an Advance now counts for it.
    long Reads() const;

private:
    pelmo::clock::time_point now() const noexcept override;

    std::atomic<pelmo::clock::rep> ticks_;
    const pelmo::clock::source* previous_;
    mutable std::atomic<long> reads_{0};
};

} // namespace support

#endif
