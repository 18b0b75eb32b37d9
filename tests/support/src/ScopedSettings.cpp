/*
 * Replaces the process-wide config limits and request timeouts for the object's lifetime, saving
 * the current values first and restoring them on destruction.
 */
#include <support/ScopedSettings.h>

namespace support {

namespace {

// TestLimits puts this into every interval and into the subscribe response limit.
const int kLongWait = 60000;
const HTTP::Timeout kTestTimeout{5000, 1, 5000, 5000};

IS::Config CurrentTimeouts()
{
    IS::Config::Records records;
    // Reads each request kind's timeout by index, from 0 to Count − 1, so RequestKind values are
    // taken to be those indices.
    for (std::size_t kind = 0; kind < IS::Config::Count; ++kind)
        records[kind] = IS::GetTimeout(static_cast<IS::RequestKind>(kind));
    return IS::Config(records);
}

} // namespace

ConfigLimits ScopedSettings::TestLimits()
{
    ConfigLimits limits;
    limits.Port = 0;
    limits.SubscribeInterval = kLongWait;
    limits.RetrySubscribeInterval = kLongWait;
    limits.MachineMonitorInterval = kLongWait;
    limits.SubscribeResponseLimit = kLongWait;
    return limits;
}

IS::Config ScopedSettings::TestTimeouts()
{
    return Timeouts(kTestTimeout);
}

IS::Config ScopedSettings::Timeouts(const HTTP::Timeout& each)
{
    IS::Config::Records records;
    // The same timeout goes to every request kind.
    records.fill(each);
    return IS::Config(records);
}

ScopedSettings::ScopedSettings(const ConfigLimits& limits, const IS::Config& timeouts)
    : savedLimits_(GetConfigLimits())
    , savedTimeouts_(CurrentTimeouts())
{
    SetConfigLimits(limits);
    IS::SetConfiguration(timeouts);
}

ScopedSettings::~ScopedSettings()
{
    SetConfigLimits(savedLimits_);
    IS::SetConfiguration(savedTimeouts_);
}

void ScopedSettings::SetPort(int port)
{
    // Only the port changes; the destructor still restores the limits saved at construction, port
    // included.
    ConfigLimits limits = GetConfigLimits();
    limits.Port = port;
    SetConfigLimits(limits);
}

} // namespace support
