/*
 * Holds back an exit while any ExitDeferral lives. One static state counts the live deferrals and
 * keeps the first pending exit. Request runs the exit at once when none is held, and otherwise
 * stores it. The last deferral to end queues the stored exit to run guarded.
 */
#include <Noctavi/UI/Kit/ExitDeferral.h>

#include <Noctavi/UI/Kit/Guard.h>

#include <QCoreApplication>
#include <QTimer>

#include <utility>

namespace UI {

namespace {

struct Deferral {
    int held = 0;
    std::function<void()> exit;
};

Deferral& State()
{
    static Deferral state;
    return state;
}

} // namespace

ExitDeferral::ExitDeferral()
{
    ++State().held;
}

ExitDeferral::~ExitDeferral()
{
    Deferral& state = State();
    // Returns while deferrals remain or nothing was requested.
    if (--state.held > 0 || !state.exit)
        return;
    // Queued, so that the handler that held the deferral finishes first.
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [exit = std::exchange(state.exit, nullptr)] { RunGuarded(nullptr, exit); });
}

void ExitDeferral::Request(std::function<void()> exit)
{
    Deferral& state = State();
    if (state.held == 0)
        exit();
    else if (!state.exit)
        state.exit = std::move(exit);
}

bool ExitDeferral::IsRequested()
{
    return static_cast<bool>(State().exit);
}

} // namespace UI
