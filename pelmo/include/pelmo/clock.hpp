#ifndef PELMO_CLOCK_HPP
#define PELMO_CLOCK_HPP

#include <algorithm>
#include <chrono>

namespace pelmo {

// The steady time that ages and due times are measured in, read here rather
// than from std::chrono::steady_clock so that tests can move it. Its time
// points are the steady clock's.
class clock {
public:
    using duration = std::chrono::steady_clock::duration;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::steady_clock::time_point;
    static constexpr bool is_steady = true;

    // What tests put in place of the steady clock; it never goes back.
    class source {
    public:
        virtual time_point now() const noexcept = 0;

    protected:
        ~source() = default;
    };

    // The longest stretch of real time a wait for a time on this clock lets
    // pass before it reads the clock again.
    static constexpr std::chrono::milliseconds max_slice{50};

    static time_point now() noexcept;

    // Calls wait_for with slices of real time, none longer than max_slice and
    // the last one zero once the deadline has passed, until it returns true
    // (what this returns then) or the deadline has passed (false). Reading the
    // clock after every slice, the wait sees a test move it within a slice;
    // with the steady clock it waits just as one wait for the whole time would.
    template <class SliceWait>
    static bool wait_until(time_point deadline, SliceWait wait_for);

    // Sleeps until the deadline; a Boost thread's interruption point.
    static void sleep_until(time_point deadline);

    // Reads the source from now on (null: the steady clock) and returns the
    // one read before. The source must outlive every thread that may read it.
    static const source* replace(const source* with) noexcept;
};

template <class SliceWait>
bool clock::wait_until(time_point deadline, SliceWait wait_for)
{
    for (;;) {
        const duration left = deadline - now();
        const std::chrono::milliseconds slice = left <= duration::zero()
                                                    ? std::chrono::milliseconds::zero()
                                                    : std::min(std::chrono::ceil<std::chrono::milliseconds>(left), max_slice);
        if (wait_for(slice))
            return true;
        if (left <= duration::zero())
            return false;
    }
}

} // namespace pelmo

#endif
