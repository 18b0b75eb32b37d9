/*
 * A replaceable, shared access point to each machine's information server. The default
 * MachineAccess passes every call to the matching IS function, with an IS::InformationServer built
 * from the machine, and runs unsubscription under UnsubscriptionCutoff. GetMachineAccess and
 * SetMachineAccess exchange the shared instance atomically, and setting null puts the forwarding
 * default back.
 */
#include <Noctavi/Monitor/MachineAccess.h>

#include <Noctavi/IS/InformationServer.h>
#include <Noctavi/Monitor/UnsubscriptionCutoff.h>

#include <atomic>

namespace Monitor {

namespace {

// Built once on first use, so the initial value and every null reset share one object.
std::shared_ptr<MachineAccess> Forwarding()
{
    static const std::shared_ptr<MachineAccess> forwarding = std::make_shared<MachineAccess>();
    return forwarding;
}

// Atomic replacement, so that a monitoring thread always gets a whole instance.
std::shared_ptr<MachineAccess> g_access = Forwarding();

} // namespace

std::wstring MachineAccess::SubscribeToRSSFeed(const MonitoredEntry::MFP& machine, const MonitoredEntry::User& user)
{
    return IS::SubscribeToRSSFeed(IS::InformationServer(machine), user);
}

void MachineAccess::UnsubscribeToRSSFeed(const MonitoredEntry::MFP& machine, const MonitoredEntry::User& user)
{
    const IS::InformationServer server(machine);
    // server and user are captured by reference and live only until this method returns.
    UnsubscriptionCutoff::Get().Run(server, [&] { IS::UnsubscribeToRSSFeed(server, user); });
}

std::unique_ptr<RSS::RSSFeed> MachineAccess::GetRSSFeed(const MonitoredEntry::MFP& machine,
                                                        const std::wstring& feedAddress,
                                                        const MonitoredEntry::User& user)
{
    return IS::GetRSSFeed(IS::InformationServer(machine), feedAddress, user);
}

std::unique_ptr<IS::MachineSettings> MachineAccess::GetMachineSettings(const MonitoredEntry::MFP& machine)
{
    return IS::GetMachineSettings(IS::InformationServer(machine));
}

std::unique_ptr<IS::UserInfo> MachineAccess::GetUserInfo(const MonitoredEntry::MFP& machine,
                                                         const MonitoredEntry::User& user)
{
    return IS::GetUserInfo(IS::InformationServer(machine), user);
}

std::shared_ptr<MachineAccess> GetMachineAccess()
{
    // The caller gets its own reference, so a later SetMachineAccess cannot free an instance still
    // in use.
    return std::atomic_load(&g_access);
}

void SetMachineAccess(const std::shared_ptr<MachineAccess>& access)
{
    // A null argument restores the forwarding default rather than being stored.
    std::atomic_store(&g_access, access ? access : Forwarding());
}

} // namespace Monitor
