/*
 * Polls whether a tray host is available, through the seam, once per period, and emits Returned
 * when the answer goes from unavailable to available.
 */
#include <Noctavi/UI/Kit/TrayHostWatch.h>

#include <QSystemTrayIcon>

namespace UI {

TrayHostSeam& IsTrayHostAvailable()
{
    static TrayHostSeam seam(&QSystemTrayIcon::isSystemTrayAvailable);
    return seam;
}

TrayHostWatch::TrayHostWatch(std::chrono::milliseconds period)
    : available_(IsTrayHostAvailable()())
{
    connect(&timer_, &QTimer::timeout, this, [this] {
        const bool available = IsTrayHostAvailable()();
        // Only a false-to-true change counts; staying available emits nothing.
        const bool returned = available && !available_;
        available_ = available;
        if (returned)
            Q_EMIT Returned();
    });
    timer_.start(period);
}

} // namespace UI
