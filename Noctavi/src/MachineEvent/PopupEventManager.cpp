/*
 * Runs a thread that shows filed events as pop-ups, one at a time. Notify, called from another
 * thread, adds (entry ID, event ID) pairs to a bounded queue; once the queue is over its limit,
 * the oldest pairs are discarded. Run takes the oldest pair and looks the event up only if the
 * entry's notice setting asks for it. It then hands the event to the presenter, acts on the
 * outcome, and pauses before the next pair. OnStart and OnStop switch accepting on and off and
 * empty the queue, and OnStop also dismisses any pop-up on screen.
 */
#include <Noctavi/MachineEvent/PopupEventManager.h>

#include <Noctavi/MachineEvent/Event.h>
#include <Noctavi/MachineEvent/FindEvent.h>
#include <Noctavi/MachineEvent/PopupPresenter.h>
#include <Noctavi/MonitoredEntry/DBException.h>
#include <Noctavi/MonitoredEntry/EntryManager.h>
#include <Noctavi/MonitoredEntry/EntryProperty.h>
#include <Noctavi/MonitoredEntry/MarkRead.h>
#include <Noctavi/System/ConfigLimits.h>
#include <Noctavi/Utility/Trace.h>

#include <pelmo/clock.hpp>

#include <boost/make_shared.hpp>
#include <boost/optional.hpp>
#include <boost/thread/condition_variable.hpp>
#include <boost/thread/lock_guard.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/thread/thread.hpp>

#include <chrono>
#include <cstddef>
#include <deque>
#include <utility>

namespace MachineEvent {

namespace {

// Holds the entry ID first and the event ID second, in the order Notify builds it.
typedef std::pair<BasicID<long>, BasicID<long>> Pair;

using MonitoredEntry::EntryManager;

// What the pop-up shows, when the pair still calls for one.
boost::optional<Event> FindShownEvent(EntryManager& manager, const Pair& pair)
{
    return FindEvent(manager, pair.first, pair.second, [](const MonitoredEntry::EntryProperty& property) {
        return property.GetConfig().GetNotice();
    });
}

} // namespace

// The caller of Notify and the manager's thread both use this, and only mutex guards what they
// share.
struct PopupEventManager::Pimpl {
    Pimpl(EntryManager& model, PopupPresenter& shower, boost::chrono::milliseconds pauseAfterShown)
        : manager(model)
        , presenter(shower)
        , pause(pauseAfterShown)
    {
    }

    EntryManager& manager;
    PopupPresenter& presenter;
    // This wait follows each pop-up that was shown. Pairs skipped as unwanted cause no wait.
    const boost::chrono::milliseconds pause;

    // Guards the queue and the accepting flag; never held with the model lock.
    boost::mutex mutex;
    boost::condition_variable queued;
    std::deque<Pair> queue;
    // This stays false until OnStart, so Notify calls that come before it are dropped.
    bool accepting = false;

    void Accept(bool accept);
    void Queue(const Pair& pair);
    Pair TakeOldest();
    void DropWaiting();
    void Show(const Event& event, const Pair& pair);
};

// A manager that does not run takes no pairs, and one that starts again
// begins with none.
void PopupEventManager::Pimpl::Accept(bool accept)
{
    boost::lock_guard<boost::mutex> lock(mutex);
    accepting = accept;
    // The queue is emptied on both start and stop, so pairs from an earlier run are never shown.
    queue.clear();
}

void PopupEventManager::Pimpl::Queue(const Pair& pair)
{
    boost::lock_guard<boost::mutex> lock(mutex);
    if (!accepting)
        return;
    queue.push_back(pair);
    // The limit is read on every call, so a changed setting applies from the next pair. With a
    // limit of 3 and 3 pairs waiting, the push makes 4 and the oldest is discarded. A limit of
    // zero keeps nothing.
    const std::size_t limit = static_cast<std::size_t>(GetConfigLimits().DetectedEventQueueSize);
    while (queue.size() > limit)
        queue.pop_front();
    queued.notify_all();
}

// Interruptible.
Pair PopupEventManager::Pimpl::TakeOldest()
{
    boost::unique_lock<boost::mutex> lock(mutex);
    // The predicate absorbs spurious wake-ups. An interruption while waiting throws
    // thread_interrupted, which ends Run.
    queued.wait(lock, [this] { return !queue.empty(); });
    const Pair oldest = queue.front();
    queue.pop_front();
    return oldest;
}

void PopupEventManager::Pimpl::DropWaiting()
{
    boost::lock_guard<boost::mutex> lock(mutex);
    queue.clear();
}

void PopupEventManager::Pimpl::Show(const Event& event, const Pair& pair)
{
    // Every outcome lets the loop go on to the next pair.
    switch (presenter.Present(event, pair.first)) {
    case PopupOutcome::Accepted:
        try {
            // Only an accepted pop-up marks its event read in the model.
            MonitoredEntry::MarkRead(manager, pair.first, pair.second);
        } catch (const MonitoredEntry::DBException&) {
            // A refused write leaves the event unread; the next pair still comes.
        }
        break;
    case PopupOutcome::EventLogViewer:
        // Pairs waiting now are dropped, so no pop-ups follow for them once the viewer has been
        // chosen.
        DropWaiting();
        break;
    case PopupOutcome::Dismissed:
        break;
    }
}

PopupEventManager::PopupEventManager(EntryManager& manager, PopupPresenter& presenter,
                                     boost::chrono::milliseconds pause)
    : pimpl_(boost::make_shared<Pimpl>(manager, presenter, pause))
{
}

PopupEventManager::~PopupEventManager()
{
    // When the thread ends in a failure, this is only traced and the destructor does not throw.
    if (!JoinQuietly())
        Utility::TraceFailure(Utility::kTraceEvent, "the pop-up event manager's thread ended in a failure");
}

void PopupEventManager::Notify(BasicID<long> entryID, BasicID<long> eventID)
{
    // If the manager is not accepting, the pair is silently dropped.
    pimpl_->Queue(Pair(entryID, eventID));
}

void PopupEventManager::OnStart()
{
    pimpl_->Accept(true);
}

// Runs on the stopping thread after the manager's thread was interrupted.
void PopupEventManager::OnStop()
{
    // Accepting stops before the dismissal, so a Notify that races with the stop cannot queue a
    // pair for a thread that is ending.
    pimpl_->Accept(false);
    pimpl_->presenter.Dismiss();
}

int PopupEventManager::Run()
{
    Pimpl& self = *pimpl_;
    try {
        for (;;) {
            const Pair pair = self.TakeOldest();
            // The notice setting is read when the pair is taken, not when it was queued.
            const boost::optional<Event> event = FindShownEvent(self.manager, pair);
            if (!event)
                continue;
            self.Show(*event, pair);
            // The boost duration is converted through its count into the clock's std milliseconds.
            pelmo::clock::sleep_until(pelmo::clock::now() + std::chrono::milliseconds(self.pause.count()));
        }
    } catch (const boost::thread_interrupted&) {
    }
    // An interruption is the only way out of the loop, and it counts as a normal end.
    return 0;
}

} // namespace MachineEvent
