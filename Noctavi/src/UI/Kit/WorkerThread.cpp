/*
 * Runs a function on its own thread, keeps any exception it throws, and then sets a finished flag;
 * the destructor waits for the thread to end.
 */
#include <Noctavi/UI/Kit/WorkerThread.h>

#include <utility>

namespace UI {

WorkerThread::WorkerThread(std::function<void()> work)
    : thread_([this, work = std::move(work)] {
        try {
            work();
        } catch (...) {
            failure_ = std::current_exception();
        }
        // The release store pairs with the acquire load in IsFinished, so failure_ is visible to
        // Rethrow once the flag is seen.
        finished_.store(true, std::memory_order_release);
    })
{
}

WorkerThread::~WorkerThread()
{
    thread_.join();
}

bool WorkerThread::IsFinished() const
{
    return finished_.load(std::memory_order_acquire);
}

void WorkerThread::Rethrow() const
{
    // Does nothing while the work still runs.
    if (IsFinished() && failure_)
        std::rethrow_exception(failure_);
}

} // namespace UI
