#ifndef TRANSPORT_SRC_ATOMIC_FILE_HPP
#define TRANSPORT_SRC_ATOMIC_FILE_HPP

#include <pelmo/filesystem/synced_file.hpp>

#include <boost/system/error_code.hpp>

#include <cstddef>
#include <optional>
#include <string>

namespace transport::detail {

// pelmo::filesystem::synced_file (owner-only, renamed over the target only
// when complete) behind transport's error codes: nothing is thrown, as the
// writes run inside curl's callbacks. Write and commit follow an open that
// succeeded; without commit the temporary file is removed.
class atomic_file {
public:
    bool open(const std::string& target, boost::system::error_code& ec);
    bool write(const char* data, std::size_t size, boost::system::error_code& ec);
    bool commit(boost::system::error_code& ec);

private:
    std::optional<pelmo::filesystem::synced_file> file_;
};

} // namespace transport::detail

#endif
