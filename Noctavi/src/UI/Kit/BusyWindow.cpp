#include <Noctavi/UI/Kit/BusyWindow.h>

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace UI {

namespace {

// Guarded pointers, so that a window deleted elsewhere leaves no stale
// address that a new window could come to share.
std::vector<QPointer<QWidget>>& Marks()
{
    static std::vector<QPointer<QWidget>> marks;
    return marks;
}

} // namespace

BusyWindow::BusyWindow(QWidget* widget)
    : marked_(widget != nullptr)
{
    if (marked_)
        Marks().emplace_back(widget->window());
}

// Marks live on the stack of one thread, so the last one made ends first.
BusyWindow::~BusyWindow()
{
    if (marked_)
        Marks().pop_back();
}

bool BusyWindow::IsBusy(const QWidget& window)
{
    const std::vector<QPointer<QWidget>>& marks = Marks();
    return std::any_of(marks.begin(), marks.end(), [&](const QPointer<QWidget>& mark) { return mark == &window; });
}

} // namespace UI
