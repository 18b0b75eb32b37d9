/*
 * Starts a one-shot timer on construction; when it fires, it marks the deadline passed and runs
 * the end action, which by default requests an exit deferral.
 */
#include <support/ui/WaitDeadline.h>

#include <Noctavi/UI/Kit/ExitDeferral.h>

#include <utility>

namespace support {

WaitDeadline::WaitDeadline(std::function<void()> end, std::chrono::milliseconds deadline)
{
    if (!end)
        end = [] { UI::ExitDeferral::Request([] {}); };
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this, end = std::move(end)] {
        passed_ = true;
        end();
    });
    timer_.start(deadline);
}

} // namespace support
