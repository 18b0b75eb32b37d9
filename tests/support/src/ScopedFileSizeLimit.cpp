/*
 * Lowers the soft file size limit to the given bytes for the object's lifetime, keeping the hard
 * limit, and ignores SIGXFSZ meanwhile; the destructor restores the saved limit and the previous
 * handler.
 */
#include <support/ScopedFileSizeLimit.h>

#include <csignal>
#include <stdexcept>

namespace support {

ScopedFileSizeLimit::ScopedFileSizeLimit(rlim_t bytes)
    : previous_(std::signal(SIGXFSZ, SIG_IGN))
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &saved_) != 0)
        throw std::runtime_error("the file size limit cannot be read");
    limit = saved_;
    limit.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        throw std::runtime_error("the file size limit cannot be set");
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
}

} // namespace support
