#ifndef NOCTAVI_TESTS_SUPPORT_UI_WAITDEADLINE_H
#define NOCTAVI_TESTS_SUPPORT_UI_WAITDEADLINE_H

#include <QTimer>

#include <chrono>
#include <functional>

namespace support {

// For a test whose wait the user should be able to leave: once the deadline
// has passed, it ends the wait still under way (by default as an exit asked
// for meanwhile would), so that a wait that cannot be left fails the test
// instead of lasting its limit.
class WaitDeadline {
public:
    explicit WaitDeadline(std::function<void()> end = {}, std::chrono::milliseconds deadline = std::chrono::seconds(5));

    // Whether the deadline passed while the object lived.
    bool Passed() const { return passed_; }

private:
    QTimer timer_;
    bool passed_ = false;
};

} // namespace support

#endif
