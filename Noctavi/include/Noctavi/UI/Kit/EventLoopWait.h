#ifndef NOCTAVI_UI_KIT_EVENTLOOPWAIT_H
#define NOCTAVI_UI_KIT_EVENTLOOPWAIT_H

#include <functional>

class QAbstractButton;

namespace UI {

// Runs a nested event loop on the GUI thread until the condition holds. The
// windows keep painting and timers and queued calls run, but user input to
// the windows whose handlers wait (BusyWindow) is dropped, so that none of
// them starts a second request, neither during the wait nor after it; every
// other window, the tray's menu and boxes opened meanwhile take input. A
// window closed meanwhile only hides. The condition is looked at again every
// few milliseconds, also after QCoreApplication::exit, which would end a
// nested event loop at once.
//
// With a leave button, clicks on it and Escape in its window reach them, so
// that the user can close the waiting window; the condition then looks
// whether the user did.
void RunEventLoopUntil(const std::function<bool()>& condition, const QAbstractButton* leave = nullptr);

// Runs the work on a worker thread while the GUI thread waits under the wait
// cursor (RunEventLoopUntil), then rethrows here what the work threw. An exit
// asked for meanwhile runs after the wait (ExitDeferral).
void RunInBackground(std::function<void()> work);

} // namespace UI

#endif
