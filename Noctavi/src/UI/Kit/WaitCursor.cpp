/*
 * Shows a wait cursor for the lifetime of each WaitCursor; Qt stacks override cursors, so nested
 * ones restore the cursor beneath them.
 */
#include <Noctavi/UI/Kit/WaitCursor.h>

#include <QCursor>
#include <QGuiApplication>

namespace UI {

WaitCursor::WaitCursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursor::~WaitCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

bool WaitCursor::IsShown()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    // Looks only at the topmost override cursor.
    return cursor && cursor->shape() == Qt::WaitCursor;
}

} // namespace UI
