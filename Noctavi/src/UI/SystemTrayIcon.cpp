/*
 * Shows the application's tray icon through a TrayBackend, swapping between the normal and the
 * unread icon according to a status tag. Show must come first. Change only swaps the icon while it
 * is shown. Remove hides the icon and clears the shown flag, so later Change calls do nothing
 * until the next Show.
 */
#include <Noctavi/UI/SystemTrayIcon.h>

#include <Noctavi/UI/Icons.h>
#include <Noctavi/UI/Kit/TrayBackend.h>
#include <Noctavi/UI/Strings.h>

#include <boost/make_shared.hpp>

#include <QIcon>

#include <memory>

namespace UI {

struct SystemTrayIcon::Pimpl {
    const QIcon normalIcon = LoadIconResource(kApplicationIcon);
    const QIcon unreadIcon = LoadIconResource(kUnreadTrayIcon);
    const std::unique_ptr<TrayBackend> backend = CreateTrayBackend()();
    bool shown = false;

    // Any status other than zero picks the unread icon: 0 gives normalIcon, 3 gives unreadIcon.
    const QIcon& IconFor(StatusTag status) const { return status == 0 ? normalIcon : unreadIcon; }
};

SystemTrayIcon::SystemTrayIcon()
    : pimpl_(boost::make_shared<Pimpl>())
{
    pimpl_->backend->SetToolTip(LoadString(kApplicationNameString));
    connect(pimpl_->backend.get(), &TrayBackend::Activated, this, &SystemTrayIcon::Activated);
}

SystemTrayIcon::~SystemTrayIcon() = default;

void SystemTrayIcon::SetContextMenu(QMenu& menu)
{
    pimpl_->backend->SetContextMenu(menu);
}

void SystemTrayIcon::Show(StatusTag status)
{
    pimpl_->backend->SetIcon(pimpl_->IconFor(status));
    pimpl_->backend->SetVisible(true);
    pimpl_->shown = true;
}

void SystemTrayIcon::Change(StatusTag status)
{
    if (pimpl_->shown)
        pimpl_->backend->SetIcon(pimpl_->IconFor(status));
}

void SystemTrayIcon::Remove()
{
    if (pimpl_->shown)
        pimpl_->backend->SetVisible(false);
    pimpl_->shown = false;
}

} // namespace UI
