#ifndef NOCTAVI_MONITOR_UNSUBSCRIPTIONCUTOFF_H
#define NOCTAVI_MONITOR_UNSUBSCRIPTIONCUTOFF_H

#include <chrono>
#include <functional>
#include <memory>

namespace IS {
class InformationServer;
}

namespace Monitor {

// Ends the machines' unsubscriptions that an exit is waiting for once its
// deadline has passed. An unsubscription retries a refused connection as
// often as the settings allow and waits for a silent machine or name server
// as long as its time-outs allow, which may be for ever: cut off, a running
// one fails within a fraction of a second and later ones fail at once, so
// that every thread that stops ends.
//
// One instance serves the whole process; thread-safe.
class UnsubscriptionCutoff {
public:
    // How long an exit waits for the unsubscriptions, all of them together,
    // before it cuts them off: a session manager gives a program that is
    // asked to end only a few seconds.
    static constexpr std::chrono::milliseconds kExitDeadline{3000};

    static UnsubscriptionCutoff& Get();

    // Runs the unsubscription that the server makes, failing it when the
    // cut-off comes.
    void Run(const IS::InformationServer& server, const std::function<void()>& unsubscription);

    // Cancels every unsubscription running now and every later one, until
    // Reset.
    void CutOff();
    void Reset();

private:
    UnsubscriptionCutoff();

    struct Pimpl;
    std::shared_ptr<Pimpl> pimpl_;
};

} // namespace Monitor

#endif
