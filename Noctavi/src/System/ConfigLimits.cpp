/*
 * Holds a process-wide copy of chosen settings. A new ConfigLimits starts from the never-loaded
 * default Config. ApplyConfigLimits replaces the shared copy with values from the loaded Config
 * and passes its time-out table to the IS layer.
 */
#include <Noctavi/System/ConfigLimits.h>

#include <Noctavi/IS/Config.h>
#include <Noctavi/System/Config.h>

namespace {

// Made on first use, so that no other file's static objects need to exist
// before it.
ConfigLimits& ProcessWideLimits()
{
    static ConfigLimits limits;
    return limits;
}

void CopySettings(const Config& config, ConfigLimits& limits)
{
    limits.EntryMax = config.GetEntryMax();
    limits.EventLogMaxLimit = config.GetEventLogMaxLimit();
    limits.RegularCheckInterval = config.GetRegularCheckIntervalRange();
    limits.PopupEventEraseInterval = config.GetPopupEventEraseIntervalRange();
    limits.SubscribeResponseLimit = config.GetSubscribeResponseLimit();
    limits.Port = config.GetPort();
    limits.SubscribeInterval = config.GetSubscribeInterval();
    limits.RetrySubscribeInterval = config.GetRetrySubscribeInterval();
    limits.MachineMonitorInterval = config.GetMachineMonitorInterval();
    limits.DetectedEventQueueSize = config.GetDetectedEventQueueSize();
}

} // namespace

ConfigLimits::ConfigLimits()
{
    CopySettings(Config::GetDefaults(), *this);
}

const ConfigLimits& GetConfigLimits()
{
    return ProcessWideLimits();
}

void SetConfigLimits(const ConfigLimits& limits)
{
    ProcessWideLimits() = limits;
}

void ApplyConfigLimits()
{
    const Config& config = Config::GetInstance();
    // The copy is built in full before SetConfigLimits, so a getter that throws midway leaves the
    // shared copy untouched.
    ConfigLimits limits;
    CopySettings(config, limits);
    SetConfigLimits(limits);
    IS::SetConfiguration(IS::Config(config.GetTimeoutTable()));
}
