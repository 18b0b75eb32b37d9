#ifndef NOCTAVI_TESTS_SUPPORT_SCOPEDFILESIZELIMIT_H
#define NOCTAVI_TESTS_SUPPORT_SCOPEDFILESIZELIMIT_H

#include <sys/resource.h>

namespace support {

// For its life, no file of this process may grow beyond the limit, as on a
// nearly full disk: a write beyond fails with EFBIG instead of raising
// SIGXFSZ. Every thread of the process is held to it.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes);
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;
    ~ScopedFileSizeLimit();

private:
    rlimit saved_{};
    void (*previous_)(int);
};

} // namespace support

#endif
