#include <Noctavi/MonitoredEntry/EntryManager.h>
#include <Noctavi/MonitoredEntry/Transaction.h>
#include <Noctavi/Monitor/UnsubscriptionCutoff.h>
#include <Noctavi/MonitoredEntry/ModelLock.h>
#include <Noctavi/MonitoredEntry/Serializer.h>
#include <Noctavi/System/InstanceLock.h>

#include <support/ChildProcess.h>
#include <support/FakeInformationServer.h>
#include <support/FakeMachine.h>
#include <support/FakeResponder.h>
#include <support/ProgramEnvironment.h>
#include <support/ReadFile.h>
#include <support/ScopedEnv.h>
#include <support/ScopedSettings.h>
#include <support/WaitUntil.h>

#include <pelmo/unique_fd.hpp>

#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <net/if.h>
#include <netinet/in.h>
#include <optional>
#include <regex>
#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = boost::filesystem;
using support::ChildProcess;
using Arguments = std::vector<std::string>;

const char kProgram[] = NOCTAVI_PROGRAM;

// The first IPv4 name server that the system is configured with.
std::optional<in_addr> NameServer()
{
    std::ifstream configuration("/etc/resolv.conf");
    const std::regex line(R"(\s*nameserver\s+(\d+\.\d+\.\d+\.\d+)\s*)");
    in_addr address{};
    std::smatch found;
    for (std::string text; std::getline(configuration, text);) {
        if (std::regex_match(text, found, line) && ::inet_pton(AF_INET, found[1].str().c_str(), &address) == 1)
            return address;
    }
    return std::nullopt;
}

// Brings the loopback interface up, with the address as one of its own.
bool LoopbackWith(in_addr address)
{
    const pelmo::unique_fd probe(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    ifreq interface{};
    std::snprintf(interface.ifr_name, IFNAMSIZ, "lo");
    if (::ioctl(probe.get(), SIOCGIFFLAGS, &interface) != 0)
        return false;
    interface.ifr_flags |= IFF_UP | IFF_RUNNING;
    if (::ioctl(probe.get(), SIOCSIFFLAGS, &interface) != 0)
        return false;
    if ((ntohl(address.s_addr) >> 24) == 127)
        return true;
    ifreq alias{};
    std::snprintf(alias.ifr_name, IFNAMSIZ, "lo:53");
    sockaddr_in own{};
    own.sin_family = AF_INET;
    own.sin_addr = address;
    std::memcpy(&alias.ifr_addr, &own, sizeof own);
    return ::ioctl(probe.get(), SIOCSIFADDR, &alias) == 0;
}

// Moves this process into a network of its own, with only loopback, where
// the system's name server is a local port that takes queries and never
// answers: a name lookup waits out the resolver's time-outs, and no query
// can leave the machine. Only root may; the socket is held open.
std::optional<pelmo::unique_fd> SilentNameServer()
{
    const std::optional<in_addr> server = NameServer();
    if (::geteuid() != 0 || !server || ::unshare(CLONE_NEWNET) != 0 || !LoopbackWith(*server))
        return std::nullopt;
    pelmo::unique_fd silent(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    bound.sin_port = htons(53);
    bound.sin_addr = *server;
    if (::bind(silent.get(), reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0)
        return std::nullopt;
    return silent;
}

ino_t FileNumber(const fs::path& file)
{
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0 ? status.st_ino : 0;
}

// A monitored entry for the account "alice" in the stored data file.
void StoreEntry(Serializer& serializer, const std::string& host, std::uint16_t port)
{
    using namespace MonitoredEntry;
    EntryManager::Transaction transaction(serializer.GetEntryManager());
    transaction.Append(EntryProperty(true, MFP(boost::none, std::wstring(host.begin(), host.end()), port, boost::none, false),
                                     User(boost::none, L"alice", Password(L"pw")), Config(5, 60000, true, 0, false, false)));
    transaction.Commit();
}

// The program as a process, in a throw-away home.
class ProgramTest : public ::testing::Test {
protected:
    // Starts the program and waits until it takes commands as a running
    // instance, which it does once it holds the lock and handles signals.
    std::unique_ptr<ChildProcess> StartInstance()
    {
        fs::remove(Channel());
        auto program = std::make_unique<ChildProcess>(kProgram, std::vector<std::string>{});
        EXPECT_TRUE(support::WaitUntil([&] { return fs::exists(Channel()); }, std::chrono::seconds(20)));
        return program;
    }

    // The instance channel, which goes once the program's exit has begun.
    fs::path Channel() const { return env_.RuntimeFolder() / "HollvikNoctaviMainFrame"; }

    support::ProgramEnvironment env_;
};

TEST_F(ProgramTest, OneInstanceRunsAndUninstallModeEndsItAfterItSaved)
{
    EXPECT_EQ(ChildProcess(kProgram, {"-u"}).WaitForExit(), 0) << "nothing to close";

    const auto first = StartInstance();
    EXPECT_EQ(ChildProcess(kProgram, {}).WaitForExit(), 11);
    EXPECT_FALSE(fs::exists(env_.DataFile()));

    EXPECT_EQ(ChildProcess(kProgram, {"-u"}).WaitForExit(), 0);
    EXPECT_TRUE(fs::exists(env_.DataFile())) << "the instance answers once it has saved";
    EXPECT_EQ(first->WaitForExit(), 0);
}

TEST_F(ProgramTest, EveryEndOfSessionSignalSavesAndEndsWithZero)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        fs::remove(env_.DataFile());
        const auto program = StartInstance();
        // ThreadSanitizer's runtime can hold a signal back from the handler for
        // a while. Until the exit has begun the signal may come again: it only
        // asks for the exit once more.
        for (int attempt = 0; attempt < 20 && fs::exists(Channel()); ++attempt) {
            program->Signal(signal);
            support::WaitUntil([&] { return !fs::exists(Channel()); }, std::chrono::seconds(1));
        }
        EXPECT_EQ(program->WaitForExit(), 0) << signal;
        EXPECT_TRUE(fs::exists(env_.DataFile())) << signal;
    }
}

// Whatever the settings and the machines, `-u` ends the instance within the
// unsubscriptions' deadline and a second: with a machine that refuses
// connections as often as the settings allow, one that never answers and,
// as root, one whose name lookup never ends. A machine that answers is
// unsubscribed.
TEST_F(ProgramTest, UninstallModeEndsTheInstanceWithinTheDeadlineWhateverTheMachines)
{
    const std::optional<pelmo::unique_fd> nameServer = SilentNameServer();
    std::ofstream(env_.DataFolder() / "config.dat", std::ios::app) << "HTTP_RETRY = 2147483647\nENTRY_MAX = 4\n";
    const support::ClosedPort refusing("127.0.0.81");
    const support::SilentPort silent("127.0.0.82");
    support::FakeInformationServer answering(support::FakeMachine::Options("127.0.0.83"));
    answering.AddAccount({"alice", "Alice", "pw"});
    {
        ConfigLimits limits = support::ScopedSettings::TestLimits();
        limits.EntryMax = 4;
        const support::ScopedSettings settings(limits);
        Serializer serializer;
        StoreEntry(serializer, "127.0.0.81", refusing.Port());
        StoreEntry(serializer, "127.0.0.82", silent.Port());
        StoreEntry(serializer, answering.Machine().Address(), answering.Machine().Port());
        if (nameServer)
            StoreEntry(serializer, "lookup.never.answers", 80);
        serializer.Save();
    }
    // ThreadSanitizer's runtime otherwise sleeps a second before the program ends.
    const char* sanitizer = std::getenv("TSAN_OPTIONS");
    const support::ScopedEnv noExitSleep("TSAN_OPTIONS", std::string(sanitizer ? sanitizer : "") + ":atexit_sleep_ms=0");
    const auto instance = StartInstance();
    ASSERT_TRUE(support::WaitUntil([&] { return answering.Subscription("alice").has_value(); }));

    // The exit begins with a save, which puts a new file in place.
    using namespace std::chrono;
    const ino_t stored = FileNumber(env_.DataFile());
    ChildProcess uninstall(kProgram, {"-u"});
    ASSERT_TRUE(support::WaitUntil([&] { return FileNumber(env_.DataFile()) != stored; }));
    const steady_clock::time_point end =
        steady_clock::now() + Monitor::UnsubscriptionCutoff::kExitDeadline + seconds(1);
    const auto left = [&] { return std::max(duration_cast<milliseconds>(end - steady_clock::now()), milliseconds(0)); };
    EXPECT_EQ(uninstall.WaitForExit(left()), 0);
    EXPECT_EQ(instance->WaitForExit(left()), 0);
    EXPECT_FALSE(answering.Subscription("alice")) << "unsubscribed";
    EXPECT_TRUE(nameServer || ::geteuid() != 0) << "root makes a name server that never answers";
}

TEST_F(ProgramTest, WithoutADisplayUninstallModeStillClosesTheInstanceAndTheOtherModesEndWith10)
{
    const auto running = StartInstance();
    const support::ScopedEnv noX("DISPLAY", std::nullopt);
    const support::ScopedEnv noWayland("WAYLAND_DISPLAY", std::nullopt);
    const support::ScopedEnv noPlatform("QT_QPA_PLATFORM", std::nullopt);
    // Never the multicast group, should install mode get as far as its search.
    const support::ScopedEnv noSearch("NOCTAVI_SEARCH_TARGET", "127.0.0.1:0");
    EXPECT_EQ(ChildProcess(kProgram, {}).WaitForExit(), 10);
    EXPECT_EQ(ChildProcess(kProgram, {"-i", "--host", "127.0.0.75", "--uname", "Ada", "--uid", "ada"}).WaitForExit(),
              10);
    EXPECT_TRUE(fs::exists(Channel())) << "install mode closed nothing";
    EXPECT_EQ(ChildProcess(kProgram, {"-u"}).WaitForExit(), 0);
    EXPECT_EQ(running->WaitForExit(), 0);
}

// Install mode against a fake machine that a fake responder publishes after
// two others, with room for two entries and plain HTTP as the new entries'
// default. The sheet is confirmed as soon as it opens.
class InstallModeTest : public ProgramTest {
protected:
    using Stored = std::vector<std::pair<MonitoredEntry::MFP, MonitoredEntry::User>>;

    InstallModeTest()
    {
        std::ofstream(env_.DataFolder() / "config.dat", std::ios::app)
            << "ENTRY_MAX = 2\nENTRY_DEFAULT_SSL = 0\n";
        machine_.SetIdentity({"Reported MFP"});
        using Type = support::PublishedService::Type;
        for (const std::string other : {"68", "69"}) {
            responder_.Publish({"127.0.0." + other, "mfp-" + other + ".local",
                                {{Type::Ipp, "Other " + other, 631, {"ty=Other"}},
                                 {Type::Http, "Other " + other, 8080, {}},
                                 {Type::Https, "Other " + other, 8443, {}}}});
        }
        responder_.Publish({"127.0.0.71", "mfp-71.local",
                            {{Type::Ipp, "Copier 71", 631, {"ty=Maker 71"}}, {Type::Http, "Copier 71", Port(), {}}}});
    }

    static int Install(const Arguments& arguments)
    {
        return ChildProcess(kProgram, arguments).WaitForExit().value_or(-1);
    }

    std::uint16_t Port() { return machine_.Machine().Port(); }

    // The stored entries' machines and users, in table order.
    static Stored Load()
    {
        Serializer serializer;
        serializer.Load();
        const MonitoredEntry::ModelLock lock(serializer.GetEntryManager());
        Stored stored;
        for (const MonitoredEntry::Entry& entry : serializer.GetEntryManager().GetEntryDB())
            stored.emplace_back(entry.GetProperty().GetMFP(), entry.GetProperty().GetUser());
        return stored;
    }

    std::string DataFileBytes() const { return support::ReadFile(env_.DataFile()); }

    support::FakeInformationServer machine_{support::FakeMachine::Options("127.0.0.71")};
    support::FakeResponder responder_{"127.0.0.70"};
    support::ScopedEnv target_{"NOCTAVI_SEARCH_TARGET", responder_.Address() + ":" + std::to_string(responder_.Port())};
    support::ScopedEnv unattended_{"NOCTAVI_INSTALL_SHEET_OK", "1"};
};

TEST_F(InstallModeTest, TheSearchElseTheMachineCompletesWhatTheOptionsLeaveOpen)
{
    using MonitoredEntry::MFP;
    using MonitoredEntry::Password;
    using MonitoredEntry::User;

    EXPECT_EQ(Install({"-i", "--host", "127.0.0.71", "--uname", "Ada", "--uid", "ada", "--upass", "s3cret"}), 0);
    EXPECT_EQ(Load(), (Stored{{MFP(std::wstring(L"Copier 71"), L"127.0.0.71", Port(), 443, false),
                               User(std::wstring(L"Ada"), L"ada", Password(L"s3cret"))}}));

    fs::remove(env_.DataFile());
    responder_.Withdraw("127.0.0.71");
    EXPECT_EQ(Install({"-u", "--install", "--host", "127.0.0.71", "--http", std::to_string(Port()), "--https", "0",
                       "--uname", "Bo", "--uid", "bo"}),
              0)
        << "both switches give install mode";
    EXPECT_EQ(Load(), (Stored{{MFP(std::wstring(L"Reported MFP"), L"127.0.0.71", Port(), 0, false),
                               User(std::wstring(L"Bo"), L"bo", Password())}}));
}

TEST_F(InstallModeTest, ASelfSignedMachineIsPinnedInTheDataFolderAndGivesItsName)
{
    std::ofstream(env_.DataFolder() / "config.dat", std::ios::app) << "ENTRY_DEFAULT_SSL = 1\n";
    support::FakeInformationServer secure{
        support::FakeMachine::Options("127.0.0.74", support::SelfSignedCertificate("127.0.0.74"))};
    secure.SetIdentity({"Secure MFP"});
    EXPECT_EQ(Install({"-i", "--host", "127.0.0.74", "--https", std::to_string(secure.Machine().Port()), "--uname",
                       "Ada", "--uid", "ada"}),
              0);
    ASSERT_EQ(Load().size(), 1u);
    EXPECT_TRUE(Load().front().first.GetName() == std::wstring(L"Secure MFP"));
    EXPECT_EQ(support::ReadFile(env_.DataFolder() / "known_machines").rfind("127.0.0.74 ", 0), 0u);
}

TEST_F(InstallModeTest, EveryRefusalLeavesTheDataFileAsItWas)
{
    ASSERT_EQ(Install({"-i", "--host", "127.0.0.71", "--uname", "Ada", "--uid", "ada"}), 0);
    const std::string oneEntry = DataFileBytes();

    struct Case {
        Arguments options;
        int code;
    };
    const Case cases[] = {
        {{"--uname", "Bo", "--uid", "bo"}, 13},
        {{"--host", "127.0.0.72", "--uid", "bo"}, 13},
        {{"--host", "127.0.0.72", "--uname", "Bo"}, 13},
        {{"--host", "127.0.0.72", "--uname", "Bo", "--uid", ""}, 13},
        {{"--host", "no host", "--uname", "Bo", "--uid", "bo"}, 13},
        {{"--host", "127.0.0.72", "--mname", "", "--uname", "Bo", "--uid", "bo"}, 13},
        {{"--host", "127.0.0.72", "--http", "70000", "--uname", "Bo", "--uid", "bo"}, 13},
        {{"--host", "127.0.0.72", "--uname", "Bo", "--uid", "bo", "--upass", std::string(29, 'p')}, 13},
        {{"--host", "127.0.0.72", "--uname", "Bo", "--uid", "bo", "--upass", "s\xC3\xA9" "cret"}, 13},
        {{"--host", "127.0.0.72", "--uname", "Bo", "--uid", "b\to"}, 22},
        {{"--host", "127.0.0.72", "--uname", "Bo", "--uid", "bo", "--upass", "pa\x7Fss"}, 22},
        {{"--host", "127.0.0.71", "--uname", "Bo", "--uid", "bo"}, 21},
    };
    for (const Case& c : cases) {
        Arguments arguments{"-i"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        EXPECT_EQ(Install(arguments), c.code) << c.options.front() << ' ' << c.options.back();
        EXPECT_EQ(DataFileBytes(), oneEntry) << c.options.front() << ' ' << c.options.back();
    }

    ASSERT_EQ(Install({"-i", "--host", "127.0.0.72", "--http", "0", "--mname", "Second", "--uname", "Bo", "--uid", "bo",
                       "--upass", std::string(28, 'p')}),
              0);
    const std::string twoEntries = DataFileBytes();
    EXPECT_EQ(Install({"-i", "--host", "127.0.0.73", "--uname", "Cy", "--uid", "cy"}), 20);
    EXPECT_EQ(DataFileBytes(), twoEntries);
}

TEST_F(InstallModeTest, TheRunningInstanceIsClosedFirstAndOneThatCannotBeGivesCode21)
{
    const auto running = StartInstance();
    EXPECT_EQ(Install({"-i", "--host", "127.0.0.71", "--uname", "Ada", "--uid", "ada"}), 0);
    EXPECT_EQ(running->WaitForExit(), 0);
    EXPECT_EQ(Load().size(), 1u) << "the instance saved before install mode loaded";

    const std::string stored = DataFileBytes();
    System::InstanceLock silentInstance;
    ASSERT_TRUE(silentInstance.TryLock());
    EXPECT_EQ(Install({"-i", "--host", "127.0.0.72", "--uname", "Bo", "--uid", "bo"}), 21);
    EXPECT_EQ(DataFileBytes(), stored);
}

} // namespace
