/*
 * Writes a file's new content under a random name beside it and renames it over the target once it
 * is on disk. The constructor creates the temporary file through create_beside; write, flush and
 * commit then run in that order, and commit renames before it syncs the folder. The destructor
 * removes the temporary name unless the rename happened. A process-wide fixed suffix, guarded by a
 * mutex, lets tests predict the name, and remove_leftovers recognises the same name pattern when
 * it cleans a folder.
 */
#include <pelmo/filesystem/synced_file.hpp>

#include <pelmo/exception.hpp>
#include <pelmo/filesystem/operations.hpp>
#include <pelmo/system_error.hpp>

#include <boost/filesystem/operations.hpp>
#include <boost/system/error_code.hpp>

#include <boost/optional.hpp>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace pelmo {
namespace filesystem {

namespace {

const char temporary_infix[] = ".tmp-";
const char suffix_characters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
const std::size_t suffix_size = 6;
// Names are guessed only by someone who plants them; ending the tries keeps a
// folder filled with every name from holding a save for ever.
const int creation_tries = 100;

[[noreturn]] void throw_last_error()
{
    PELMO_THROW(system_error(boost::system::error_code(errno, boost::system::system_category())));
}

// Set only by fix_name_suffix; random_suffix reads it under the same mutex.
std::mutex fixed_suffix_mutex;
std::string fixed_suffix;

std::string random_suffix()
{
    {
        const std::lock_guard<std::mutex> lock(fixed_suffix_mutex);
        // With a fixed suffix every try in create_beside builds the same name, so one planted file
        // makes all of them fail with EEXIST.
        if (!fixed_suffix.empty())
            return fixed_suffix;
    }
    std::random_device device;
    // The bound leaves out the closing NUL: 62 characters, indices 0 to 61.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof suffix_characters - 2);
    std::string suffix(suffix_size, ' ');
    for (char& character : suffix)
        character = suffix_characters[pick(device)];
    return suffix;
}

bool is_suffix_character(char character)
{
    return std::find(suffix_characters, suffix_characters + sizeof suffix_characters - 1, character)
        != suffix_characters + sizeof suffix_characters - 1;
}

bool is_temporary_of(const std::string& name, const std::string& target_name)
{
    const std::string stem = target_name + temporary_infix;
    // For the target "a.conf" the stem is "a.conf.tmp-", 11 characters, so a match is exactly 17
    // characters whose last six are all in suffix_characters.
    return name.size() == stem.size() + suffix_size && name.compare(0, stem.size(), stem) == 0
        && std::all_of(name.begin() + static_cast<std::ptrdiff_t>(stem.size()), name.end(), is_suffix_character);
}

// The permissions of the file that the target is to replace, if it is one.
boost::optional<mode_t> replaced_mode(const boost::filesystem::path& target)
{
    struct stat status {};
    if (::stat(target.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return boost::none;
    // Keeps only the permission bits, so the setuid, setgid and sticky bits of the replaced file
    // are not carried over.
    return status.st_mode & 0777;
}

// A new file of a free name beside the target; path is set to its name. A
// document is created as any new file is, the umask deciding, unless it
// replaces a file, whose permissions it takes.
unique_fd create_beside(const boost::filesystem::path& target, synced_file::readers who,
                        boost::filesystem::path& path)
{
    const bool document = who == synced_file::readers::document;
    const boost::optional<mode_t> kept = document ? replaced_mode(target) : boost::none;
    for (int attempt = 0; attempt < creation_tries; ++attempt) {
        path = target.string() + temporary_infix + random_suffix();
        unique_fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            kept || !document ? 0600 : 0666));
        if (fd) {
            if (kept && ::fchmod(fd.get(), *kept) != 0) {
                // errno is saved across unlink, which may set it, so the error thrown is the
                // fchmod's.
                const int failure = errno;
                ::unlink(path.c_str());
                errno = failure;
                throw_last_error();
            }
            return fd;
        }
        if (errno != EEXIST)
            throw_last_error();
    }
    // Reached only after every try found its name taken.
    throw_last_error();
}

} // namespace

synced_file::synced_file(boost::filesystem::path target, readers who)
    : target_(std::move(target))
    , fd_(create_beside(target_, who, path_))
{
}

synced_file::~synced_file()
{
    // A throw from the constructor never reaches here; after a failed rename the temporary name
    // still exists and is removed.
    if (!committed_)
        ::unlink(path_.c_str());
}

void synced_file::write(const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd_.get(), data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw_last_error();
        }
        // Partial writes continue from where they stopped: with size 10 and a write of 4, the next
        // call writes the remaining 6 bytes from data + 4.
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void synced_file::flush()
{
    if (!fd_)
        return;
    if (::fsync(fd_.get()) != 0)
        throw_last_error();
    fd_.close();
}

void synced_file::commit()
{
    flush();
    boost::filesystem::rename(path_, target_);
    // Set before the folder sync, so a failed sync does not make the destructor unlink a name that
    // the rename has already moved.
    committed_ = true;
    sync_directory(target_.parent_path());
}

void synced_file::fix_name_suffix(const std::string& suffix)
{
    const std::lock_guard<std::mutex> lock(fixed_suffix_mutex);
    fixed_suffix = suffix;
}

void synced_file::remove_leftovers(const boost::filesystem::path& target, const std::string& fixed_name)
{
    boost::system::error_code error;
    const std::string target_name = target.filename().string();
    // An error in opening or advancing the listing silently ends the loop, and unlink results are
    // ignored.
    for (boost::filesystem::directory_iterator entry(target.parent_path(), error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name == fixed_name || is_temporary_of(name, target_name))
            ::unlink(entry->path().c_str());
    }
}

} // namespace filesystem
} // namespace pelmo
