#include <Noctavi/UI/Kit/Guard.h>

#include <Noctavi/UI/Kit/BusyWindow.h>
#include <Noctavi/UI/Message.h>
#include <Noctavi/UI/Strings.h>
#include <Noctavi/Utility/Trace.h>

namespace UI {

// The window stays marked while the box about a failure is open too.
bool RunGuarded(QWidget* window, const std::function<void()>& handler) noexcept
{
    const BusyWindow busy(window);
    try {
        handler();
        return true;
    } catch (...) {
        Utility::TraceFailure(Utility::kTraceUi, "a window's handler failed");
    }
    try {
        Message::Show(kUnsupportedOperationString, QMessageBox::Critical, window);
    } catch (...) {
        Utility::TraceFailure(Utility::kTraceUi, "the box reporting a failed handler could not be shown");
        // The trace is all that is left to report it with.
    }
    return false;
}

} // namespace UI
