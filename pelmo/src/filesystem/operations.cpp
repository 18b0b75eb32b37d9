/*
 * Creates folders, writes and copies whole files through synced_file, and syncs folders, reporting
 * every failure by throwing. create_private_directories recurses towards the root first, so each
 * parent exists before its child's mkdir. replace_with_copy opens the source before it creates the
 * synced_file, then streams the source through a fixed buffer into it and commits, and commit
 * calls sync_directory.
 */
#include <pelmo/filesystem/operations.hpp>

#include <pelmo/filesystem/synced_file.hpp>

#include <pelmo/exception.hpp>
#include <pelmo/system_error.hpp>
#include <pelmo/unique_fd.hpp>

#include <boost/filesystem/exception.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/system/error_code.hpp>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pelmo {
namespace filesystem {

namespace {

const std::size_t copy_buffer_size = 65536;

// Reads errno at the moment of the call, so it must run before anything else that may change
// errno.
boost::system::error_code last_error()
{
    return boost::system::error_code(errno, boost::system::system_category());
}

void create_private_directory(const boost::filesystem::path& folder)
{
    if (::mkdir(folder.c_str(), 0700) == 0)
        return;
    const boost::system::error_code error = last_error();
    // Another process may create the folder at the same moment; that is fine.
    if (error.value() == EEXIST && boost::filesystem::is_directory(folder))
        return;
    PELMO_THROW(boost::filesystem::filesystem_error("cannot create folder", folder, error));
}

} // namespace

void create_private_directories(const boost::filesystem::path& folder)
{
    // An empty parent ends the recursion: for the relative "a/b", "a" has an empty parent, so "a"
    // is made first and then "a/b".
    if (folder.empty() || boost::filesystem::is_directory(folder))
        return;
    create_private_directories(folder.parent_path());
    create_private_directory(folder);
}

void write_file_synced(const boost::filesystem::path& file, const std::string& bytes)
{
    synced_file synced(file);
    synced.write(bytes.data(), bytes.size());
    synced.commit();
}

void sync_directory(const boost::filesystem::path& folder)
{
    // A bare file name has an empty parent_path, which here means the current folder.
    const boost::filesystem::path path = folder.empty() ? boost::filesystem::path(".") : folder;
    unique_fd fd(::open(path.c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC));
    // Whether the open or the fsync failed, the errno of the call that failed is thrown.
    if (!fd || ::fsync(fd.get()) != 0)
        PELMO_THROW(system_error(last_error()));
}

void replace_with_copy(const boost::filesystem::path& source, const boost::filesystem::path& target,
                       synced_file::readers who)
{
    unique_fd from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!from)
        PELMO_THROW(system_error(last_error()));
    // Made only once the source is open, so a missing source leaves no temporary file behind.
    synced_file copy(target, who);
    std::vector<char> buffer(copy_buffer_size);
    for (;;) {
        // EINTR is retried and zero ends the copy; a throw from here or from write unwinds copy,
        // whose destructor removes the temporary file.
        const ssize_t read = ::read(from.get(), buffer.data(), buffer.size());
        if (read == 0)
            break;
        if (read < 0 && errno != EINTR)
            PELMO_THROW(system_error(last_error()));
        if (read > 0)
            copy.write(buffer.data(), static_cast<std::size_t>(read));
    }
    copy.commit();
}

} // namespace filesystem
} // namespace pelmo
