/*
 * Keeps an entry's stored machine name and user display name in step with what the machine itself
 * reports. Run loads the entry's machine and user once, then repeatedly asks the machine for its
 * settings and for the user's info, writes each returned name into the entry, and sleeps for the
 * configured interval. The loaded identity sits under a mutex, so Load and the checks each work on
 * a whole copy. Check takes that copy, skips the write when the request fails with an HTTP error,
 * and otherwise writes the name into the entry.
 */
#include <Noctavi/Monitor/MachineMonitor.h>

#include <Noctavi/HTTP/Error.h>
#include <Noctavi/Monitor/MachineAccess.h>
#include <Noctavi/MonitoredEntry/ChangeEntry.h>
#include <Noctavi/MonitoredEntry/Distinction.h>
#include <Noctavi/MonitoredEntry/Entry.h>
#include <Noctavi/MonitoredEntry/ReadEntry.h>
#include <Noctavi/System/ConfigLimits.h>
#include <Noctavi/Utility/TextConversion.h>
#include <Noctavi/Utility/Trace.h>

#include <boost/chrono/duration.hpp>
#include <boost/make_shared.hpp>
#include <boost/optional.hpp>
#include <boost/thread/lock_guard.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/thread/thread.hpp>

#include <functional>
#include <string>

namespace Monitor {

namespace {

using MonitoredEntry::ChangeProperty;
using MonitoredEntry::EntryProperty;
using MonitoredEntry::ReadEntry;

// A reply's name as the entry stores it: an empty text is no name.
boost::optional<std::wstring> StoredName(const std::string& name)
{
    // An empty reply clears the stored name instead of storing an empty one.
    if (name.empty())
        return boost::none;
    return Utility::ToWide(name);
}

} // namespace

struct MachineMonitor::Pimpl {
    Pimpl(BasicID<long> id, MonitoredEntry::EntryManager& model)
        : manager(model)
        , entryID(id)
    {
    }

    MonitoredEntry::EntryManager& manager;
    const BasicID<long> entryID;
    boost::mutex mutex;
    // The entry's machine and user as last loaded; read through Identity() so the copy is taken
    // under the mutex.
    MonitoredEntry::Distinction identity;

    MonitoredEntry::Distinction Identity();
    void CheckMachineSettings();
    void CheckUserInfo();
    void Check(const std::function<std::string(const MonitoredEntry::Distinction&)>& readName,
               const std::function<void(EntryProperty&, const boost::optional<std::wstring>&)>& store);
};

MonitoredEntry::Distinction MachineMonitor::Pimpl::Identity()
{
    boost::lock_guard<boost::mutex> lock(mutex);
    return identity;
}

void MachineMonitor::Pimpl::CheckMachineSettings()
{
    Check([](const MonitoredEntry::Distinction& target) {
              // The MachineAccess installed at the moment of each call is used, so a replacement
              // applies from the next round.
              return GetMachineAccess()->GetMachineSettings(target.GetMFP())->GetMachineName();
          },
          [](EntryProperty& property, const boost::optional<std::wstring>& name) {
              // Only the name changes; the rest of the machine is taken from the entry as it is at
              // write time, not from the copy that was asked.
              MonitoredEntry::MFP machine = property.GetMFP();
              machine.SetName(name);
              property.SetMFP(machine);
          });
}

void MachineMonitor::Pimpl::CheckUserInfo()
{
    Check([](const MonitoredEntry::Distinction& target) {
              return GetMachineAccess()->GetUserInfo(target.GetMFP(), target.GetUser())->GetDisplayName();
          },
          [](EntryProperty& property, const boost::optional<std::wstring>& name) {
              MonitoredEntry::User user = property.GetUser();
              user.SetName(name);
              property.SetUser(user);
          });
}

// A failed request leaves the name as it is. After every answer the entry is
// written, changed or not.
void MachineMonitor::Pimpl::Check(
    const std::function<std::string(const MonitoredEntry::Distinction&)>& readName,
    const std::function<void(EntryProperty&, const boost::optional<std::wstring>&)>& store)
{
    const MonitoredEntry::Distinction target = Identity();
    // A stop request is honoured before the network call, so an interrupted thread does not start
    // one.
    boost::this_thread::interruption_point();
    boost::optional<std::wstring> name;
    try {
        name = StoredName(readName(target));
    } catch (const HTTP::Error&) {
        return;
    }
    ChangeProperty(manager, entryID, [&](EntryProperty& property) { store(property, name); });
}

MachineMonitor::MachineMonitor(BasicID<long> entryID, MonitoredEntry::EntryManager& manager)
    : pimpl_(boost::make_shared<Pimpl>(entryID, manager))
{
}

MachineMonitor::~MachineMonitor()
{
    // A failure is only traced, since a destructor must not throw.
    if (!JoinQuietly())
        Utility::TraceFailure(Utility::kTraceMonitor, "a machine monitor's thread ended in a failure");
}

BasicID<long> MachineMonitor::GetEntryID() const
{
    return pimpl_->entryID;
}

void MachineMonitor::Load()
{
    Pimpl& self = *pimpl_;
    boost::optional<MonitoredEntry::Distinction> fresh;
    // fresh stays empty when the entry is gone, and the previous identity is then kept.
    ReadEntry(self.manager, self.entryID, [&](const MonitoredEntry::Entry& entry) { fresh.emplace(entry); });
    if (!fresh)
        return;
    // The mutex covers only the assignment, not the read from the manager.
    boost::lock_guard<boost::mutex> lock(self.mutex);
    self.identity = *fresh;
}

int MachineMonitor::Run()
{
    Pimpl& self = *pimpl_;
    // The identity is loaded once here; later edits to the entry's machine or user count only
    // after another Load.
    Load();
    for (;;) {
        self.CheckMachineSettings();
        self.CheckUserInfo();
        // The loop never returns on its own; it ends only by an exception, such as the
        // interruption raised by this sleep or by Check.
        boost::this_thread::sleep_for(boost::chrono::milliseconds(GetConfigLimits().MachineMonitorInterval));
    }
}

} // namespace Monitor
