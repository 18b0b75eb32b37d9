/*
 * Tests the configuration singleton, which loads config.dat from the data folder, writes a sorted
 * file of defaults when none exists, refuses values it cannot use and hands its limits and timeout
 * table to process-wide copies. ConfigTest gives each test an empty temporary folder as
 * XDG_DATA_HOME, so every Load reads or writes a file of its own. Overrides are made by letting
 * Load write the defaults, appending lines and then calling Load again to read them. The tests
 * read the process-wide copies after calling ApplyConfigLimits following a Load. The fixture
 * restores the default limits, and tests that change the IS timeouts reset those themselves.
 */
#include <Noctavi/IS/Config.h>
#include <Noctavi/System/Config.h>
#include <Noctavi/System/ConfigLimits.h>
#include <Noctavi/System/InvalidSetting.h>

#include <pelmo/nonsupport_version.hpp>

#include <support/ScopedEnv.h>
#include <support/ScopedSettings.h>
#include <support/ReadFile.h>
#include <support/TempDir.h>

#include <boost/algorithm/string/split.hpp>
#include <boost/filesystem/operations.hpp>

#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <fstream>
#include <locale>
#include <set>

namespace {

namespace fs = boost::filesystem;

// Every key the file of defaults holds besides VERSION: 46 names, which with VERSION make the 47
// lines the tests expect.
const std::set<std::string> kKeys = {
    "PORT", "ENTRY_MAX", "EVENT_LOG_MAX_LIMIT", "REGULAR_CHECK_INTERVAL_MS_MIN", "REGULAR_CHECK_INTERVAL_MS_MAX",
    "DETECTED_EVENT_QUEUE_SIZE", "REGULAR_SERIALIZE_INTERVAL_MS", "SUBSCRIBE_INTERVAL_MS",
    "RETRY_SUBSCRIBE_INTERVAL_MS", "MACHINE_MONITOR_INTERVAL_MS", "POPUP_EVENT_ERASE_INTERVAL_MS",
    "HTTP_CONNECT_TIMEOUT_MS", "HTTP_RETRY", "HTTP_SEND_TIMEOUT_MS", "HTTP_RECV_TIMEOUT_MS",
    "IS_GET_MACHINE_SETTINGS_SEND_TIMEOUT_MS", "IS_GET_MACHINE_SETTINGS_RECV_TIMEOUT_MS",
    "IS_GET_USER_INFO_SEND_TIMEOUT_MS", "IS_GET_USER_INFO_RECV_TIMEOUT_MS", "IS_GET_USER_LIST_SEND_TIMEOUT_MS",
    "IS_GET_USER_LIST_RECV_TIMEOUT_MS", "IS_DOWNLOAD_IMAGE_SEND_TIMEOUT_MS", "IS_DOWNLOAD_IMAGE_RECV_TIMEOUT_MS",
    "IS_GET_IMAGE_SEND_TIMEOUT_MS", "IS_GET_IMAGE_RECV_TIMEOUT_MS", "IS_PRINT_SEND_TIMEOUT_MS",
    "IS_PRINT_RECV_TIMEOUT_MS", "IS_GET_THUMBNAIL_SEND_TIMEOUT_MS", "IS_GET_THUMBNAIL_RECV_TIMEOUT_MS",
    "IS_SUBSCRIBE_SEND_TIMEOUT_MS", "IS_SUBSCRIBE_RECV_TIMEOUT_MS", "IS_UNSUBSCRIBE_SEND_TIMEOUT_MS",
    "IS_UNSUBSCRIBE_RECV_TIMEOUT_MS", "ENTRY_DEFAULT_ENABLE_MONITORING", "ENTRY_DEFAULT_HTTP", "ENTRY_DEFAULT_HTTPS",
    "ENTRY_DEFAULT_SSL", "ENTRY_DEFAULT_LOG_MAX", "ENTRY_DEFAULT_REGULAR_CHECK_INTERVAL_MS",
    "ENTRY_DEFAULT_ENABLE_NOTICE", "ENTRY_DEFAULT_ENABLE_EVENT_READ", "ENTRY_DEFAULT_ENABLE_DELETE_MSG",
    "POPUP_EVENT_ERASE_INTERVAL_MS_MIN", "POPUP_EVENT_ERASE_INTERVAL_MS_MAX", "IS_DELETE_SEND_TIMEOUT_MS",
    "IS_DELETE_RECV_TIMEOUT_MS"};

// Index in the timeout table of the record that IS_PRINT_SEND_TIMEOUT_MS sets, as
// TimeoutRecordsFollowTheirKeys checks record by record.
const std::size_t kPrintRecord = 6;

// A numpunct facet whose decimal point is a comma; made global around a Load, it checks that
// VERSION is still written as "1.00" whatever the global locale.
struct DecimalComma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

// Splits at each '\n' and drops the last piece, which is the empty one after a final newline: "A =
// 1\nB = 2\n" gives {"A = 1", "B = 2"}. The text is expected to end in a newline, or its last line
// is lost.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    boost::algorithm::split(lines, text, [](char c) { return c == '\n'; });
    lines.pop_back();
    return lines;
}

// Members are built in declaration order, so dir_ must come before dataHome_, which reads its
// path.
class ConfigTest : public ::testing::Test {
protected:
    // Restores the default limits, since tests set process-wide limits that would otherwise carry
    // into the next test.
    ~ConfigTest() override { SetConfigLimits(ConfigLimits()); }

    // Where Load is expected to keep the file under XDG_DATA_HOME; the first test checks
    // GetConfigFilePath against it.
    fs::path File() const { return dir_.Path() / "Hollvik" / "Noctavi" / "config.dat"; }

    // Starts from the file of defaults and overrides keys: the later line wins.
    void WriteOverrides(const std::string& lines)
    {
        // Removing first makes Load write a fresh file of defaults, so overrides from an earlier
        // call in the same test do not remain.
        fs::remove(File());
        config_.Load();
        std::ofstream(File().string(), std::ios::app) << lines;
    }

    support::TempDir dir_;
    // Points XDG_DATA_HOME at the temporary folder so that Load looks for the file there.
    support::ScopedEnv dataHome_{"XDG_DATA_HOME", dir_.Path().string()};
    // A singleton shared by every test, so each test calls Load itself before reading values.
    Config& config_ = Config::GetInstance();
};

TEST_F(ConfigTest, MissingFileIsWrittenWithEveryKeyAtItsDefault)
{
    EXPECT_EQ(GetConfigFilePath(), File().string());
    // std::locale::global returns the locale it replaces, which is put back right after the Load.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new DecimalComma));
    config_.Load();
    std::locale::global(previous);

    const std::vector<std::string> lines = Lines(support::ReadFile(File()));
    // 46 keys plus VERSION.
    ASSERT_EQ(lines.size(), 47u);
    // The file is written sorted, so VERSION, whose initial comes latest, is the last line.
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
    EXPECT_EQ(lines.back(), "VERSION = 1.00");
    std::set<std::string> keys;
    for (const std::string& line : lines)
        keys.insert(line.substr(0, line.find(" = ")));
    keys.erase("VERSION");
    EXPECT_EQ(keys, kKeys);
    // A sample of defaults, including both booleans, written as 1 and 0.
    for (const char* line : {"PORT = 61000", "ENTRY_DEFAULT_SSL = 1", "ENTRY_DEFAULT_ENABLE_EVENT_READ = 0",
                             "POPUP_EVENT_ERASE_INTERVAL_MS_MAX = 100000000"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

// Flattens the limits in a fixed order, so a test compares them with a list of expected numbers
// position by position.
std::vector<std::int64_t> Fields(const ConfigLimits& l)
{
    return {l.EntryMax,
            l.EventLogMaxLimit,
            l.RegularCheckInterval.lower(),
            l.RegularCheckInterval.upper(),
            l.PopupEventEraseInterval.lower(),
            l.PopupEventEraseInterval.upper(),
            l.SubscribeResponseLimit,
            l.Port,
            l.SubscribeInterval,
            l.RetrySubscribeInterval,
            l.MachineMonitorInterval,
            l.DetectedEventQueueSize};
}

// Reads the process-wide record of each request kind from 0 to IS::Config::Count - 1, the same
// order as Config's timeout table.
std::vector<HTTP::Timeout> ProcessWideTimeouts()
{
    std::vector<HTTP::Timeout> records;
    for (std::size_t kind = 0; kind < IS::Config::Count; ++kind)
        records.push_back(IS::GetTimeout(static_cast<IS::RequestKind>(kind)));
    return records;
}

TEST_F(ConfigTest, ProcessWideCopiesStartAtTheDefaultsAndFollowTheLoadedFile)
{
    config_.Load();
    EXPECT_EQ(config_.GetRegularSerializeInterval(), 300000);
    EXPECT_EQ(config_.GetPopupEventEraseInterval(), 10000);
    EXPECT_FALSE(config_.GetEntryDefaultEnableEventRead());
    EXPECT_TRUE(config_.GetEntryDefaultEnableDeleteMsg());
    for (const HTTP::Timeout& record : config_.GetTimeoutTable())
        EXPECT_EQ(record, (HTTP::Timeout{30000, 1, 30000, 30000}));

    // Before any load, the copies hold what a fresh file of defaults gives.
    const std::vector<std::int64_t> defaults{3, 50, 60000, 3600000, 0, 100000000, 180000, 61000,
                                             1800000, 300000, 600000, 50};
    // A default-built ConfigLimits already holds the defaults, with no file loaded.
    EXPECT_EQ(Fields(ConfigLimits()), defaults);
    // After setting the test limits, the apply must bring back the defaults: the values come from
    // the config loaded above, not from the limits just set.
    SetConfigLimits(support::ScopedSettings::TestLimits());
    ApplyConfigLimits();
    EXPECT_EQ(Fields(GetConfigLimits()), defaults);
    // A default-built IS::Config holds, for each kind, the same record as the loaded table.
    const IS::Config timeoutDefaults;
    for (std::size_t kind = 0; kind < IS::Config::Count; ++kind)
        EXPECT_EQ(timeoutDefaults.Get(static_cast<IS::RequestKind>(kind)), config_.GetTimeoutTable()[kind]) << kind;

    // Every key with a copy, away from its default, reaches the copies.
    WriteOverrides("ENTRY_MAX = 7\nEVENT_LOG_MAX_LIMIT = 70\nREGULAR_CHECK_INTERVAL_MS_MIN = 1000\n"
                   "REGULAR_CHECK_INTERVAL_MS_MAX = 2000\nPOPUP_EVENT_ERASE_INTERVAL_MS_MIN = 3\n"
                   "POPUP_EVENT_ERASE_INTERVAL_MS_MAX = 4000\nHTTP_RETRY = 2\nPORT = 61234\n"
                   "SUBSCRIBE_INTERVAL_MS = 5000\nRETRY_SUBSCRIBE_INTERVAL_MS = 6000\n"
                   "MACHINE_MONITOR_INTERVAL_MS = 7000\nDETECTED_EVENT_QUEUE_SIZE = 8\n"
                   "IS_PRINT_RECV_TIMEOUT_MS = 1234\n");
    config_.Load();
    ApplyConfigLimits();
    // SubscribeResponseLimit has no key of its own; with HTTP_RETRY = 2 it doubles from 180000 to
    // 360000.
    EXPECT_EQ(Fields(GetConfigLimits()), (std::vector<std::int64_t>{7, 70, 1000, 2000, 3, 4000, 360000, 61234,
                                                                    5000, 6000, 7000, 8}));
    const std::vector<HTTP::Timeout> loaded(config_.GetTimeoutTable().begin(), config_.GetTimeoutTable().end());
    // After the apply, the IS module answers each request kind with the record from the loaded
    // table.
    EXPECT_EQ(ProcessWideTimeouts(), loaded);
    EXPECT_EQ(IS::GetTimeout(IS::RequestKind::Print).ReceiveTimeout, 1234);
    // The defaults stay what they are whatever the loaded file holds.
    EXPECT_EQ(Fields(ConfigLimits()), defaults);
    // The fixture restores only ConfigLimits, so the IS timeouts are reset here to keep 1234 out
    // of later tests.
    IS::SetConfiguration(IS::Config());
}

TEST_F(ConfigTest, RangePairsMustNotBeInverted)
{
    for (const char* key : {"REGULAR_CHECK_INTERVAL_MS", "POPUP_EVENT_ERASE_INTERVAL_MS"}) {
        // Equal bounds make a one-point range, which is accepted.
        WriteOverrides(std::string(key) + "_MIN = 600000\n" + key + "_MAX = 600000\n");
        EXPECT_NO_THROW(config_.Load()) << key;

        // A lower bound above the upper one fails inside boost::interval with a runtime_error, not
        // with InvalidSetting.
        WriteOverrides(std::string(key) + "_MIN = 600000\n" + key + "_MAX = 60000\n");
        try {
            config_.Load();
            ADD_FAILURE() << key << ": an inverted range was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "boost::interval: empty interval created");
        }
    }
    // After the failures, a valid pair loads and both bounds reach the range getter.
    WriteOverrides("REGULAR_CHECK_INTERVAL_MS_MIN = 1000\nREGULAR_CHECK_INTERVAL_MS_MAX = 2000\n");
    config_.Load();
    EXPECT_EQ(config_.GetRegularCheckIntervalRange().lower(), 1000);
    EXPECT_EQ(config_.GetRegularCheckIntervalRange().upper(), 2000);
}

TEST_F(ConfigTest, TimeoutRecordsFollowTheirKeys)
{
    WriteOverrides("HTTP_RETRY = 2\n");
    config_.Load();
    // The expected limits match 2 × HTTP_RETRY × (connect + subscribe send + subscribe receive
    // timeouts): 2 × 2 × 90000 = 360000.
    EXPECT_EQ(config_.GetSubscribeResponseLimit(), 360000);

    WriteOverrides("IS_PRINT_SEND_TIMEOUT_MS = 1234\nHTTP_CONNECT_TIMEOUT_MS = 5\n");
    config_.Load();
    const Config::TimeoutTable& table = config_.GetTimeoutTable();
    // HTTP_CONNECT_TIMEOUT_MS sets the connect timeout of every record, while
    // IS_PRINT_SEND_TIMEOUT_MS changes only the print record's send timeout.
    for (std::size_t kind = 0; kind < table.size(); ++kind) {
        EXPECT_EQ(table[kind].ConnectTimeout, 5) << kind;
        EXPECT_EQ(table[kind].SendTimeout, kind == kPrintRecord ? 1234 : 30000) << kind;
        EXPECT_EQ(table[kind].ReceiveTimeout, 30000) << kind;
    }
    // The requests to machines take the table from here.
    ApplyConfigLimits();
    EXPECT_EQ(IS::GetTimeout(IS::RequestKind::Print).SendTimeout, 1234);
    EXPECT_EQ(IS::GetTimeout(IS::RequestKind::Delete).ConnectTimeout, 5);
    // Restores the IS defaults, which the fixture does not.
    IS::SetConfiguration(IS::Config());

    WriteOverrides("HTTP_CONNECT_TIMEOUT_MS = 2000000000\nIS_SUBSCRIBE_SEND_TIMEOUT_MS = 2000000000\n"
                   "IS_SUBSCRIBE_RECV_TIMEOUT_MS = 2000000000\nHTTP_RETRY = 1000\n");
    config_.Load();
    // 2 × 1000 × 6000000000 = 12000000000000, still within int64.
    EXPECT_EQ(config_.GetSubscribeResponseLimit(), INT64_C(12000000000000));

    WriteOverrides("HTTP_CONNECT_TIMEOUT_MS = 2000000000\nIS_SUBSCRIBE_SEND_TIMEOUT_MS = 2000000000\n"
                   "IS_SUBSCRIBE_RECV_TIMEOUT_MS = 2000000000\nHTTP_RETRY = 2000000000\n");
    config_.Load();
    // 2 × 2000000000 × 6000000000 is above the int64 maximum, and the limit stops at that maximum
    // instead of wrapping.
    EXPECT_EQ(config_.GetSubscribeResponseLimit(), std::numeric_limits<std::int64_t>::max());
}

TEST_F(ConfigTest, ValuesTheProgramCannotRunWithAreRefused)
{
    // One value per Load: zero, negative, out of range, not a number, too large and not a boolean.
    for (const char* line : {"ENTRY_MAX = 0", "EVENT_LOG_MAX_LIMIT = 0", "DETECTED_EVENT_QUEUE_SIZE = -1",
                             "SUBSCRIBE_INTERVAL_MS = 0", "REGULAR_CHECK_INTERVAL_MS_MIN = 0", "PORT = 70000",
                             "HTTP_RETRY = 0", "PORT = abc", "ENTRY_MAX = 99999999999", "ENTRY_DEFAULT_SSL = yes"}) {
        WriteOverrides(std::string(line) + "\n");
        try {
            config_.Load();
            ADD_FAILURE() << line << " was accepted";
        } catch (const InvalidSetting& e) {
            // rfind at position 0 tests only for a prefix: the key the exception names must be the
            // key of the refused line.
            EXPECT_EQ(std::string(line).rfind(e.GetKey() + " = ", 0), 0u) << e.what();
        }
    }
}

TEST_F(ConfigTest, DefectiveFileIsRewrittenBesideABackup)
{
    // Writes a file holding only two keys, without letting Load write the defaults first.
    fs::create_directories(File().parent_path());
    std::ofstream(File().string()) << "ENTRY_MAX = 5\nVERSION = 1.00\n";
    config_.Load();
    EXPECT_EQ(config_.GetEntryMax(), 5);
    EXPECT_EQ(config_.GetPort(), 61000);
    // The file as found is kept as config.bak beside the rewritten one.
    EXPECT_EQ(support::ReadFile(File().parent_path() / "config.bak"), "ENTRY_MAX = 5\nVERSION = 1.00\n");
    const std::string rewritten = support::ReadFile(File());
    // The rewrite holds all 47 lines and keeps the value that was present.
    EXPECT_EQ(Lines(rewritten).size(), 47u);
    EXPECT_NE(rewritten.find("ENTRY_MAX = 5\n"), std::string::npos);
}

TEST_F(ConfigTest, EntryDefaultsComeFromTheirKeys)
{
    config_.Load();
    const MonitoredEntry::EntryProperty& defaults = config_.GetEntryDefaults();
    EXPECT_TRUE(defaults.GetMonitoring());
    // No name, an empty host, and the ports and SSL flag from ENTRY_DEFAULT_HTTP,
    // ENTRY_DEFAULT_HTTPS and ENTRY_DEFAULT_SSL.
    EXPECT_EQ(defaults.GetMFP(), MonitoredEntry::MFP(boost::none, L"", 80, 443, true));
    EXPECT_EQ(defaults.GetUser(), MonitoredEntry::User());
    const MonitoredEntry::Config& entry = defaults.GetConfig();
    EXPECT_EQ(entry.GetLogMax(), 25);
    EXPECT_EQ(entry.GetInterval(), 1800000);
    EXPECT_TRUE(entry.GetNotice());
    // The erase time takes POPUP_EVENT_ERASE_INTERVAL_MS.
    EXPECT_EQ(entry.GetEraseTime(), 10000);
    EXPECT_FALSE(entry.GetEventRead());
    EXPECT_TRUE(entry.GetDeleteMsg());

    // An erase interval of 0 is accepted here, unlike the zero values refused elsewhere.
    WriteOverrides("ENTRY_DEFAULT_SSL = 0\nENTRY_DEFAULT_HTTP = 8080\nPOPUP_EVENT_ERASE_INTERVAL_MS = 0\n"
                   "ENTRY_DEFAULT_ENABLE_EVENT_READ = 1\n");
    config_.Load();
    EXPECT_EQ(config_.GetEntryDefaults().GetMFP(), MonitoredEntry::MFP(boost::none, L"", 8080, 443, false));
    EXPECT_EQ(config_.GetEntryDefaults().GetConfig().GetEraseTime(), 0);
    EXPECT_TRUE(config_.GetEntryDefaults().GetConfig().GetEventRead());
}

TEST_F(ConfigTest, NewerVersionFailsTheLoad)
{
    WriteOverrides("VERSION = 2.00\n");
    // A file marked with a newer version, here 2.00, makes Load throw pelmo::nonsupport_version.
    EXPECT_THROW(config_.Load(), pelmo::nonsupport_version);
}

} // namespace
