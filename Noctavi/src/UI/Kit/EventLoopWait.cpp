#include <Noctavi/UI/Kit/EventLoopWait.h>

#include <Noctavi/UI/Kit/BusyWindow.h>
#include <Noctavi/UI/Kit/ExitDeferral.h>
#include <Noctavi/UI/Kit/WaitCursor.h>
#include <Noctavi/UI/Kit/WorkerThread.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

#include <utility>

namespace UI {

namespace {

// How often a wait looks at its condition: short against a request to a
// machine, long against the work of an idle event loop.
constexpr int kPollInterval = 10;

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

bool IsEscape(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride: {
        const auto& key = static_cast<const QKeyEvent&>(event);
        return key.key() == Qt::Key_Escape && key.modifiers() == Qt::NoModifier;
    }
    default:
        return false;
    }
}

// Held back, input would press the waiting window's buttons once they are
// enabled again: a second Change Status, an Enter meant for nothing. So it
// is dropped, clicks, keys and mnemonics alike, but only where a handler
// waits: a pop-up or the event log viewer opened meanwhile, a box and the
// tray's menu answer. Moving a window is the window manager's, and painting
// is no input.
class InputDrop : public QObject {
public:
    explicit InputDrop(const QAbstractButton* leave)
        : leave_(leave)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~InputDrop() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (!IsUserInput(event->type()) || !receiver->isWidgetType())
            return false;
        const auto* widget = static_cast<const QWidget*>(receiver);
        return BusyWindow::IsBusy(*widget->window()) && !Leaves(*widget, *event);
    }

private:
    bool Leaves(const QWidget& receiver, const QEvent& event) const
    {
        return leave_ && (&receiver == leave_ || (receiver.window() == leave_->window() && IsEscape(event)));
    }

    const QAbstractButton* const leave_;
};

} // namespace

void RunEventLoopUntil(const std::function<bool()>& condition, const QAbstractButton* leave)
{
    const InputDrop drop(leave);
    // Its timeouts wake the wait below; processEvents, unlike a nested
    // QEventLoop::exec, keeps waiting after the application was told to exit.
    QTimer poll;
    poll.start(kPollInterval);
    while (!condition())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void RunInBackground(std::function<void()> work)
{
    const WaitCursor cursor;
    const ExitDeferral deferral;
    const WorkerThread worker(std::move(work));
    RunEventLoopUntil([&worker] { return worker.IsFinished(); });
    worker.Rethrow();
}

} // namespace UI
