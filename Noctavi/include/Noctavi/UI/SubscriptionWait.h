#ifndef NOCTAVI_UI_SUBSCRIPTIONWAIT_H
#define NOCTAVI_UI_SUBSCRIPTIONWAIT_H

#include <Noctavi/MonitoredEntry/BasicID.h>

class QAbstractButton;
class QDialog;

namespace MonitoredEntry {
class EntryManager;
}

namespace UI {

// How the wait for an entry's subscription outcome ended.
enum class SubscriptionOutcome { Reported, EntryRemoved, TimedOut, ExitRequested, Left };

// Waits on the GUI thread, under the wait cursor (RunEventLoopUntil), until the
// subscriber has written the entry's status, the entry is gone, the
// subscription wait limit has passed, an exit has been asked for (held back
// by ExitDeferral until the wait is over), or the user has left the dialog
// that waits: closed it, pressed Escape or the leave button, whereupon it has
// finished. The subscription goes on without the dialog, and its outcome
// shows in the model. The caller has set the status to "not reported" in the
// change that switched the entry on or added it.
SubscriptionOutcome WaitForSubscription(MonitoredEntry::EntryManager& model, BasicID<long> id, QDialog& dialog,
                                        const QAbstractButton& leave);

} // namespace UI

#endif
