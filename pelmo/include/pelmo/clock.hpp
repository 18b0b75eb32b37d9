#ifndef PELMO_CLOCK_HPP
#define PELMO_CLOCK_HPP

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

    static time_point now() noexcept;

    // Reads the source from now on (null: the steady clock) and returns the
    // one read before. The source must outlive every thread that may read it.
    static const source* replace(const source* with) noexcept;
};

} // namespace pelmo

#endif
