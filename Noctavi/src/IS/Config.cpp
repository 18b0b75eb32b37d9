#include <Noctavi/IS/Config.h>

#include <Noctavi/System/Config.h>

#include <memory>

namespace IS {
namespace {

// Replaced atomically, so that a reader on another thread always sees a whole
// table; made on first use, after the settings' defaults.
std::shared_ptr<const Config>& ProcessWideConfiguration()
{
    static std::shared_ptr<const Config> configuration = std::make_shared<const Config>();
    return configuration;
}

} // namespace

Config::Config()
    : records_(::Config::GetDefaults().GetTimeoutTable())
{
}

Config::Config(const Records& records)
    : records_(records)
{
}

const HTTP::Timeout& Config::Get(RequestKind kind) const
{
    return records_.at(static_cast<std::size_t>(kind));
}

void SetConfiguration(const Config& config)
{
    std::atomic_store(&ProcessWideConfiguration(), std::make_shared<const Config>(config));
}

HTTP::Timeout GetTimeout(RequestKind kind)
{
    return std::atomic_load(&ProcessWideConfiguration())->Get(kind);
}

} // namespace IS
