#ifndef NOCTAVI_UI_KIT_EXITDEFERRAL_H
#define NOCTAVI_UI_KIT_EXITDEFERRAL_H

#include <functional>

namespace UI {

// Held by a handler while it waits in a local event loop, so that an exit
// asked for meanwhile does not pull the program down under it: the exit is
// recorded, and runs once the last deferral has ended. Deferrals nest.
// GUI thread only.
class ExitDeferral {
public:
    ExitDeferral();
    ExitDeferral(const ExitDeferral&) = delete;
    ExitDeferral& operator=(const ExitDeferral&) = delete;
    ~ExitDeferral();

    // Runs the exit now when no deferral is held, else from the event loop
    // once the last one has ended. Asked for again while one is held, the
    // first exit stands.
    static void Request(std::function<void()> exit);
    // True while an exit is recorded, so that a long wait can give up early.
    static bool IsRequested();
};

} // namespace UI

#endif
