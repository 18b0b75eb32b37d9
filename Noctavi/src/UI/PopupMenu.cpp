/*
 * Builds the tray's context menu: Settings, the event log viewer, a login submenu, a separator,
 * About and Exit. Each fixed command carries its numeric command id as its object name and
 * triggers one PopupMenu signal. The login submenu lists the monitored machines and is rebuilt
 * from the model whenever the menu or the submenu is about to show. Picking a machine emits
 * LoginRequested with that entry's id.
 */
#include <Noctavi/UI/PopupMenu.h>

#include <Noctavi/MonitoredEntry/Entry.h>
#include <Noctavi/MonitoredEntry/EntryManager.h>
#include <Noctavi/MonitoredEntry/EntryProperty.h>
#include <Noctavi/MonitoredEntry/ModelLock.h>
#include <Noctavi/MonitoredEntry/SearchResult.h>
#include <Noctavi/UI/Formatting.h>
#include <Noctavi/UI/Kit/Guard.h>
#include <Noctavi/UI/Strings.h>

#include <boost/make_shared.hpp>

#include <QAction>
#include <QMenu>

#include <memory>
#include <utility>
#include <vector>

namespace UI {

namespace {

constexpr unsigned int kSettingsString = 185;
constexpr unsigned int kEventLogViewerString = 183;
constexpr unsigned int kLoginString = 128;
constexpr unsigned int kAboutString = 181;
constexpr unsigned int kExitString = 162;

// A snapshot of one monitored entry, copied out so that the submenu can be built after the model
// lock is released.
struct LoginItem {
    BasicID<long> entryId;
    QString text;
};

// Every "&" doubled, so that no letter of a machine's name becomes a mnemonic.
QString WithoutMnemonics(QString name)
{
    // A name such as A&B becomes A&&B, which the menu displays as A&B.
    return name.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// Collects every entry whose monitoring flag is set, in the order Search yields them; none gives
// an empty list and so an empty login submenu.
std::vector<LoginItem> MonitoredMachines(MonitoredEntry::EntryManager& manager)
{
    using MonitoredEntry::Entry;
    std::vector<LoginItem> items;
    // Held across the search and the copies, so no entry changes while its id and name are read.
    const MonitoredEntry::ModelLock lock(manager);
    const auto monitored = manager.Search([](const Entry& e) { return e.GetProperty().GetMonitoring(); });
    for (const Entry& entry : *monitored)
        items.push_back({entry.GetID(), WithoutMnemonics(GetDisplayName(entry.GetProperty().GetMFP()))});
    return items;
}

} // namespace

struct PopupMenu::Pimpl {
    Pimpl(PopupMenu& owner, MonitoredEntry::EntryManager& manager)
        : owner(owner)
        , manager(manager)
    {
    }

    PopupMenu& owner;
    MonitoredEntry::EntryManager& manager;
    const std::unique_ptr<QMenu> menu = std::make_unique<QMenu>();
    // Points into the menu, which owns the submenu; the constructor sets it before the first
    // rebuild.
    QMenu* login = nullptr;

    void AddCommand(int id, unsigned int stringId, void (PopupMenu::*signal)())
    {
        QAction* action = menu->addAction(LoadString(stringId));
        // The command id is stored as the action's object name, in decimal.
        action->setObjectName(QString::number(id));
        connect(action, &QAction::triggered, &owner, signal);
    }

    void ConstructSubMenu()
    {
        // Read under the model lock, build the items after it.
        const std::vector<LoginItem> items = MonitoredMachines(manager);
        // Old actions go first, so repeated showings never pile up duplicates.
        login->clear();
        // Ids run upward in list order: with three machines they are kFirstLoginCommand, +1 and
        // +2, so an id follows position rather than the entry and can move between showings.
        int id = kFirstLoginCommand;
        for (const LoginItem& item : items) {
            QAction* action = login->addAction(item.text);
            action->setObjectName(QString::number(id++));
            // The entry id is captured by value, so the slot reports that entry however the list
            // is later rebuilt.
            connect(action, &QAction::triggered, &owner,
                    [this, entryId = item.entryId] { Q_EMIT owner.LoginRequested(entryId); });
        }
    }
};

PopupMenu::PopupMenu(MonitoredEntry::EntryManager& manager)
    : pimpl_(boost::make_shared<Pimpl>(*this, manager))
{
    pimpl_->AddCommand(kSettingsCommand, kSettingsString, &PopupMenu::SettingsRequested);
    pimpl_->AddCommand(kEventLogViewerCommand, kEventLogViewerString, &PopupMenu::EventLogViewerRequested);
    pimpl_->login = pimpl_->menu->addMenu(LoadString(kLoginString));
    pimpl_->menu->addSeparator();
    pimpl_->AddCommand(kAboutCommand, kAboutString, &PopupMenu::AboutRequested);
    pimpl_->AddCommand(kExitCommand, kExitString, &PopupMenu::ExitRequested);

    // Wrapped by Guarded so that a failure while rebuilding is handled there rather than escaping
    // the aboutToShow slot.
    const auto rebuild = Guarded(nullptr, [pimpl = pimpl_.get()] { pimpl->ConstructSubMenu(); });
    connect(pimpl_->menu.get(), &QMenu::aboutToShow, this, rebuild);
    // Both signals rebuild, so the list is fresh whether the top menu opens or only the submenu is
    // shown.
    connect(pimpl_->login, &QMenu::aboutToShow, this, rebuild);
    // An initial build, so the submenu has items before either signal fires.
    pimpl_->ConstructSubMenu();
}

PopupMenu::~PopupMenu() = default;

QMenu& PopupMenu::GetMenu() const
{
    return *pimpl_->menu;
}

} // namespace UI
