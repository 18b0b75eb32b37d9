#ifndef NOCTAVI_UI_KIT_BUSYWINDOW_H
#define NOCTAVI_UI_KIT_BUSYWINDOW_H

class QWidget;

namespace UI {

// Marks a window as running one of its handlers, for the mark's life. A
// handler may wait in a local event loop (RunEventLoopUntil, a modal box, a
// dialog's exec) and then go on using its window, so a busy window is never
// deleted: whoever would replace or delete it keeps it, and a wait drops the
// user's input to it. Marks nest, in the order handlers nest. GUI thread only.
class BusyWindow {
public:
    // Marks the widget's window; a null widget marks nothing.
    explicit BusyWindow(QWidget* widget);
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;
    ~BusyWindow();

    // True while a handler of this window runs.
    static bool IsBusy(const QWidget& window);

private:
    const bool marked_;
};

} // namespace UI

#endif
