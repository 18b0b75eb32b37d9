/*
 * Lets one call cancel every unsubscription in progress. Run registers the server in a shared set
 * for as long as the request runs. CutOff sets a flag and cancels each registered server, and
 * Reset clears the flag. While the flag is set, each new Run cancels its server before the request
 * starts. The mutex guards the set and the flag together.
 */
#include <Noctavi/Monitor/UnsubscriptionCutoff.h>

#include <Noctavi/IS/InformationServer.h>

#include <mutex>
#include <set>

namespace Monitor {

struct UnsubscriptionCutoff::Pimpl {
    std::mutex mutex;
    // Servers whose request is in progress, held by address only; an entry is valid only between
    // Enter and Leave.
    std::set<const IS::InformationServer*> running;
    bool cut = false;

    void Enter(const IS::InformationServer& server);
    void Leave(const IS::InformationServer& server);
};

// A server cancelled before its request fails the request at once.
void UnsubscriptionCutoff::Pimpl::Enter(const IS::InformationServer& server)
{
    const std::lock_guard<std::mutex> lock(mutex);
    if (cut)
        server.Cancel();
    running.insert(&server);
}

void UnsubscriptionCutoff::Pimpl::Leave(const IS::InformationServer& server)
{
    const std::lock_guard<std::mutex> lock(mutex);
    running.erase(&server);
}

UnsubscriptionCutoff::UnsubscriptionCutoff()
    : pimpl_(std::make_shared<Pimpl>())
{
}

UnsubscriptionCutoff& UnsubscriptionCutoff::Get()
{
    static UnsubscriptionCutoff instance;
    return instance;
}

void UnsubscriptionCutoff::Run(const IS::InformationServer& server, const std::function<void()>& unsubscription)
{
    struct Registration {
        Registration(Pimpl& cutoff, const IS::InformationServer& server)
            : cutoff(cutoff)
            , server(server)
        {
            cutoff.Enter(server);
        }
        // Runs even when the unsubscription throws, so the set never keeps the address of a
        // finished request.
        ~Registration() { cutoff.Leave(server); }
        Pimpl& cutoff;
        const IS::InformationServer& server;
    } const registration(*pimpl_, server);
    unsubscription();
}

void UnsubscriptionCutoff::CutOff()
{
    const std::lock_guard<std::mutex> lock(pimpl_->mutex);
    pimpl_->cut = true;
    for (const IS::InformationServer* server : pimpl_->running)
        server->Cancel();
}

void UnsubscriptionCutoff::Reset()
{
    const std::lock_guard<std::mutex> lock(pimpl_->mutex);
    pimpl_->cut = false;
}

} // namespace Monitor
