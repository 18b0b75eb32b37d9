/*
 * Keeps the program's settings as text keys in a config file, each with a default text, and for
 * integers an inclusive range. Until define_all has run, GetText serves the defaults; after that
 * it reads through the library. Load reads the file and rewrites it with defaults when keys are
 * missing. It then checks every value and rebuilds the cached ranges, time-out table and entry
 * defaults, which their getters return by reference. The plain getters parse their key's text anew
 * on each call.
 */
#include <Noctavi/System/Config.h>

#include <Noctavi/System/Folders.h>
#include <Noctavi/System/InvalidSetting.h>
#include <Noctavi/Utility/TextConversion.h>

#include <pelmo/config/config.hpp>
#include <pelmo/defective_config.hpp>
#include <pelmo/exception.hpp>

#include <boost/lexical_cast.hpp>

#include <iterator>
#include <limits>
#include <map>
#include <vector>

namespace {

// These are the bounds DefineInt uses when none are given; such a key accepts every int, so only a
// parse failure rejects it.
const int kNoLimit = std::numeric_limits<int>::max();
const int kNoFloor = std::numeric_limits<int>::min();
// The least that a count or a period may be: anything less would leave a
// queue without a place or a thread polling without pause.
const int kPositive = 1;

// The request kinds whose send and receive time-outs have keys of their own,
// in time-out table order; "HTTP" is the generic record.
const char* const kRequestKinds[] = {
    "HTTP",
    "IS_GET_MACHINE_SETTINGS",
    "IS_GET_USER_INFO",
    "IS_GET_USER_LIST",
    "IS_DOWNLOAD_IMAGE",
    "IS_GET_IMAGE",
    "IS_PRINT",
    "IS_GET_THUMBNAIL",
    "IS_SUBSCRIBE",
    "IS_UNSUBSCRIBE",
    "IS_DELETE",
};
// Each request kind fills one table slot, so adding a kind without widening TimeoutTable, or the
// reverse, fails to compile.
static_assert(std::size(kRequestKinds) == std::tuple_size<Config::TimeoutTable>::value);
// This is the index of "IS_SUBSCRIBE" in kRequestKinds ("HTTP" is 0), which
// GetSubscribeResponseLimit reads. It must move with that entry.
const std::size_t kSubscribeRecord = 8;

std::string SendTimeoutKey(const std::string& kind)
{
    return kind + "_SEND_TIMEOUT_MS";
}

std::string ReceiveTimeoutKey(const std::string& kind)
{
    return kind + "_RECV_TIMEOUT_MS";
}

} // namespace

struct Config::Pimpl : pelmo::config<std::string> {
    // Holds every key at its default until the first load.
    Pimpl();

    int GetInt(const std::string& key) const;
    bool GetBool(const std::string& key) const;
    // Every value converts to its key's type and lies within its bounds.
    void CheckValues() const;
    TimeoutTable BuildTimeoutTable() const;
    MonitoredEntry::EntryProperty BuildEntryDefaults() const;
    // The ranges, the time-out table and a new entry's defaults, from the
    // current values; nothing changes when a range is inverted.
    void Derive();

    // These are cached by Derive so that their getters can hand out references; they hold the
    // values as of the last Derive.
    ConfigLimits::Range regularCheckInterval;
    ConfigLimits::Range popupEventEraseInterval;
    TimeoutTable timeouts;
    MonitoredEntry::EntryProperty entryDefaults;

private:
    struct Bounds {
        int min;
        int max;
    };

    void define_all() override;
    void DefineInt(const std::string& key, int value, int min = kNoFloor, int max = kNoLimit);
    void DefineBool(const std::string& key, bool value);
    void DefineKeys();
    // The loaded value once a file is loaded, else the default.
    const std::string& GetText(const std::string& key) const;

    std::map<std::string, Bounds> intKeys_;
    std::vector<std::string> boolKeys_;
    std::map<std::string, std::string> defaults_;
    bool loaded_ = false;
};

Config::Pimpl::Pimpl()
{
    DefineKeys();
    Derive();
}

void Config::Pimpl::define_all()
{
    // The tables are cleared first because the constructor already ran DefineKeys; otherwise
    // emplace would keep the old entries and boolKeys_ would list every key twice.
    intKeys_.clear();
    boolKeys_.clear();
    defaults_.clear();
    set_path(GetConfigFilePath());
    define_version(1.0);
    DefineKeys();
    loaded_ = true;
}

void Config::Pimpl::DefineKeys()
{
    // Only PORT has an upper bound. The ENTRY_DEFAULT_ keys, the regular-check maximum and the
    // popup erase keys get no bounds at all, so any int passes CheckValues.
    DefineInt("PORT", 61000, 1, 65535);
    DefineInt("ENTRY_MAX", 3, kPositive);
    DefineInt("EVENT_LOG_MAX_LIMIT", 50, kPositive);
    DefineInt("REGULAR_CHECK_INTERVAL_MS_MIN", 60000, kPositive);
    DefineInt("REGULAR_CHECK_INTERVAL_MS_MAX", 3600000);
    DefineInt("DETECTED_EVENT_QUEUE_SIZE", 50, kPositive);
    DefineInt("REGULAR_SERIALIZE_INTERVAL_MS", 300000, kPositive);
    DefineInt("SUBSCRIBE_INTERVAL_MS", 1800000, kPositive);
    DefineInt("RETRY_SUBSCRIBE_INTERVAL_MS", 300000, kPositive);
    DefineInt("MACHINE_MONITOR_INTERVAL_MS", 600000, kPositive);
    DefineInt("POPUP_EVENT_ERASE_INTERVAL_MS", 10000);
    DefineInt("HTTP_CONNECT_TIMEOUT_MS", 30000, kPositive);
    DefineInt("HTTP_RETRY", 1, kPositive);
    // Each request kind gets two keys, 22 in all, and each defaults to 30000 ms.
    for (const char* kind : kRequestKinds) {
        DefineInt(SendTimeoutKey(kind), 30000, kPositive);
        DefineInt(ReceiveTimeoutKey(kind), 30000, kPositive);
    }
    DefineBool("ENTRY_DEFAULT_ENABLE_MONITORING", true);
    DefineInt("ENTRY_DEFAULT_HTTP", 80);
    DefineInt("ENTRY_DEFAULT_HTTPS", 443);
    DefineBool("ENTRY_DEFAULT_SSL", true);
    DefineInt("ENTRY_DEFAULT_LOG_MAX", 25);
    DefineInt("ENTRY_DEFAULT_REGULAR_CHECK_INTERVAL_MS", 1800000);
    DefineBool("ENTRY_DEFAULT_ENABLE_NOTICE", true);
    DefineBool("ENTRY_DEFAULT_ENABLE_EVENT_READ", false);
    DefineBool("ENTRY_DEFAULT_ENABLE_DELETE_MSG", true);
    DefineInt("POPUP_EVENT_ERASE_INTERVAL_MS_MIN", 0);
    DefineInt("POPUP_EVENT_ERASE_INTERVAL_MS_MAX", 100000000);
}

void Config::Pimpl::DefineInt(const std::string& key, int value, int min, int max)
{
    // Defaults are stored as the file holds them: 61000 becomes "61000", and true becomes "1".
    const std::string text = boost::lexical_cast<std::string>(value);
    define(key, text);
    defaults_.emplace(key, text);
    intKeys_.emplace(key, Bounds{min, max});
}

void Config::Pimpl::DefineBool(const std::string& key, bool value)
{
    const std::string text = boost::lexical_cast<std::string>(value);
    define(key, text);
    defaults_.emplace(key, text);
    boolKeys_.push_back(key);
}

const std::string& Config::Pimpl::GetText(const std::string& key) const
{
    return loaded_ ? get(key) : defaults_.at(key);
}

int Config::Pimpl::GetInt(const std::string& key) const
{
    try {
        // A text such as "60s", or "99999999999", which overflows int, does not convert. It is
        // reported as InvalidSetting for the key, not as a cast error.
        return boost::lexical_cast<int>(GetText(key));
    } catch (const boost::bad_lexical_cast&) {
        PELMO_THROW(InvalidSetting(key));
    }
}

bool Config::Pimpl::GetBool(const std::string& key) const
{
    try {
        // boost::lexical_cast accepts only "0" and "1" for bool, so a file value of "true" is
        // rejected.
        return boost::lexical_cast<bool>(GetText(key));
    } catch (const boost::bad_lexical_cast&) {
        PELMO_THROW(InvalidSetting(key));
    }
}

void Config::Pimpl::CheckValues() const
{
    // Checking stops at the first bad key, in key order, since intKeys_ is a map. For example,
    // PORT=0 fails because 0 < 1.
    for (const auto& [key, bounds] : intKeys_) {
        const int value = GetInt(key);
        if (value < bounds.min || value > bounds.max)
            PELMO_THROW(InvalidSetting(key));
    }
    for (const std::string& key : boolKeys_)
        GetBool(key);
}

Config::TimeoutTable Config::Pimpl::BuildTimeoutTable() const
{
    // The connect time-out and the retry count are shared by every record; only send and receive
    // differ per kind.
    const int connect = GetInt("HTTP_CONNECT_TIMEOUT_MS");
    const int retry = GetInt("HTTP_RETRY");
    TimeoutTable table;
    for (std::size_t kind = 0; kind < table.size(); ++kind)
        table[kind] = HTTP::Timeout{connect, retry, GetInt(SendTimeoutKey(kRequestKinds[kind])),
                                    GetInt(ReceiveTimeoutKey(kRequestKinds[kind]))};
    return table;
}

MonitoredEntry::EntryProperty Config::Pimpl::BuildEntryDefaults() const
{
    const MonitoredEntry::MFP mfp(boost::none, std::wstring(), GetInt("ENTRY_DEFAULT_HTTP"),
                                  GetInt("ENTRY_DEFAULT_HTTPS"), GetBool("ENTRY_DEFAULT_SSL"));
    const MonitoredEntry::Config config(
        GetInt("ENTRY_DEFAULT_LOG_MAX"), GetInt("ENTRY_DEFAULT_REGULAR_CHECK_INTERVAL_MS"),
        GetBool("ENTRY_DEFAULT_ENABLE_NOTICE"), GetInt("POPUP_EVENT_ERASE_INTERVAL_MS"),
        GetBool("ENTRY_DEFAULT_ENABLE_EVENT_READ"), GetBool("ENTRY_DEFAULT_ENABLE_DELETE_MSG"));
    return MonitoredEntry::EntryProperty(GetBool("ENTRY_DEFAULT_ENABLE_MONITORING"), mfp, MonitoredEntry::User(),
                                         config);
}

void Config::Pimpl::Derive()
{
    // Both ranges are read before either member is assigned, so a failure while reading leaves
    // both ranges as they were.
    const ConfigLimits::Range regularCheck(GetInt("REGULAR_CHECK_INTERVAL_MS_MIN"),
                                           GetInt("REGULAR_CHECK_INTERVAL_MS_MAX"));
    const ConfigLimits::Range popupEventErase(GetInt("POPUP_EVENT_ERASE_INTERVAL_MS_MIN"),
                                              GetInt("POPUP_EVENT_ERASE_INTERVAL_MS_MAX"));
    regularCheckInterval = regularCheck;
    popupEventEraseInterval = popupEventErase;
    timeouts = BuildTimeoutTable();
    entryDefaults = BuildEntryDefaults();
}

Config::Config()
    : pimpl_(new Pimpl)
{
}

Config& Config::GetInstance()
{
    // Initialised exactly once, also when threads race to the first call.
    static Config instance;
    return instance;
}

void Config::Load()
{
    try {
        pimpl_->load();
    } catch (const pelmo::defective_config&) {
        // The defaults now stand in for the missing keys; write them out so
        // the user sees every key, and keep the old file beside it.
        pimpl_->save(true);
    }
    // The check runs before Derive. A bad value throws InvalidSetting and leaves the ranges, table
    // and entry defaults from the previous Derive in place.
    pimpl_->CheckValues();
    pimpl_->Derive();
}

const Config& Config::GetDefaults()
{
    // This instance is never loaded, so every getter returns the DefineKeys defaults; its values
    // are apart from GetInstance, whose values follow the file.
    static const Config defaults;
    return defaults;
}

int Config::GetPort() const
{
    return pimpl_->GetInt("PORT");
}

int Config::GetEntryMax() const
{
    return pimpl_->GetInt("ENTRY_MAX");
}

int Config::GetEventLogMaxLimit() const
{
    return pimpl_->GetInt("EVENT_LOG_MAX_LIMIT");
}

int Config::GetDetectedEventQueueSize() const
{
    return pimpl_->GetInt("DETECTED_EVENT_QUEUE_SIZE");
}

int Config::GetRegularSerializeInterval() const
{
    return pimpl_->GetInt("REGULAR_SERIALIZE_INTERVAL_MS");
}

int Config::GetSubscribeInterval() const
{
    return pimpl_->GetInt("SUBSCRIBE_INTERVAL_MS");
}

int Config::GetRetrySubscribeInterval() const
{
    return pimpl_->GetInt("RETRY_SUBSCRIBE_INTERVAL_MS");
}

int Config::GetMachineMonitorInterval() const
{
    return pimpl_->GetInt("MACHINE_MONITOR_INTERVAL_MS");
}

int Config::GetPopupEventEraseInterval() const
{
    return pimpl_->GetInt("POPUP_EVENT_ERASE_INTERVAL_MS");
}

bool Config::GetEntryDefaultEnableEventRead() const
{
    return pimpl_->GetBool("ENTRY_DEFAULT_ENABLE_EVENT_READ");
}

bool Config::GetEntryDefaultEnableDeleteMsg() const
{
    return pimpl_->GetBool("ENTRY_DEFAULT_ENABLE_DELETE_MSG");
}

// The retry count and the time-outs have no upper bound: the product
// saturates instead of overflowing.
std::int64_t Config::GetSubscribeResponseLimit() const
{
    const HTTP::Timeout& subscribe = pimpl_->timeouts[kSubscribeRecord];
    // The sum is taken in 64 bits; three 30000 ms defaults give 90000 ms per try.
    const std::int64_t perTry = std::int64_t{subscribe.ConnectTimeout} + subscribe.SendTimeout + subscribe.ReceiveTimeout;
    // RetryCount is doubled, so the default of 1 gives 2, and with the defaults the limit is
    // 180000 ms.
    const std::int64_t tries = std::int64_t{subscribe.RetryCount} * 2;
    if (perTry <= 0 || tries <= 0)
        return 0;
    const std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    // Comparing against largest / tries before multiplying keeps the check itself from
    // overflowing.
    return perTry > largest / tries ? largest : perTry * tries;
}

const ConfigLimits::Range& Config::GetRegularCheckIntervalRange() const
{
    return pimpl_->regularCheckInterval;
}

const ConfigLimits::Range& Config::GetPopupEventEraseIntervalRange() const
{
    return pimpl_->popupEventEraseInterval;
}

const Config::TimeoutTable& Config::GetTimeoutTable() const
{
    return pimpl_->timeouts;
}

const MonitoredEntry::EntryProperty& Config::GetEntryDefaults() const
{
    return pimpl_->entryDefaults;
}

std::string GetConfigFilePath()
{
    // The name is appended without a separator, so the data folder's path must end in one.
    return Utility::ToNarrow(System::GetDataFolder() + L"config.dat");
}
