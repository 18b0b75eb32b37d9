/*
 * Keeps a record file named known_machines in a settable folder, one line per host and port giving
 * the certificate key first seen there. Every lookup, record and replace rereads the whole file
 * under the store's mutex, so edits made outside the process are seen at once, and writes go
 * through atomic_file. record accepts an unseen key and reports whether a recorded one matches.
 * replace overwrites it and has the connection pool drop that host and port, and changing the
 * folder drops every secure connection.
 */
#include "pin_store.hpp"

#include "atomic_file.hpp"
#include "connection_pool.hpp"

#include <transport/known_machines.hpp>

#include <pelmo/filesystem/operations.hpp>
#include <pelmo/filesystem/synced_file.hpp>
#include <pelmo/unique_fd.hpp>

#include <cerrno>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>

namespace transport {

void set_known_machines_folder(const std::string& folder)
{
    detail::pin_store::instance().set_folder(folder);
}

namespace detail {
namespace {

// The file's content; empty when it does not exist, none when it cannot be read.
std::optional<std::string> read_all(const std::string& file)
{
    const pelmo::unique_fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        return errno == ENOENT ? std::optional<std::string>(std::string()) : std::nullopt;
    std::string content;
    char buffer[4096];
    // Reads to end of file, retrying reads interrupted by a signal; any other read error makes the
    // whole content unreadable.
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got == 0)
            return content;
        if (got > 0)
            content.append(buffer, static_cast<std::size_t>(got));
        else if (errno != EINTR)
            return std::nullopt;
    }
}

std::optional<std::string> find(const std::string& content, const std::string& host, int port)
{
    std::istringstream lines(content);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string recorded_host, key;
        int recorded_port = 0;
        // Lines with fewer than three fields or a non-numeric port fail to parse and are skipped;
        // fields after the key are ignored, and the first matching line wins.
        if (fields >> recorded_host >> recorded_port >> key && recorded_host == host && recorded_port == port)
            return key;
    }
    return std::nullopt;
}

// The content without the lines of host and port.
std::string without(const std::string& content, const std::string& host, int port)
{
    std::istringstream lines(content);
    std::string kept, line;
    while (std::getline(lines, line)) {
        // Each line is parsed on its own, so only lines naming this host and port go; unparsable
        // lines are kept, and each kept line is ended with a newline even if the file's last one
        // lacked it.
        if (!find(line, host, port))
            kept += line + '\n';
    }
    return kept;
}

bool create_folder(const std::string& folder)
{
    try {
        pelmo::filesystem::create_private_directories(folder);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string line_for(const std::string& host, int port, const std::string& key)
{
    return host + ' ' + std::to_string(port) + ' ' + key + '\n';
}

} // namespace

pin_store& pin_store::instance()
{
    static pin_store store;
    return store;
}

void pin_store::set_folder(const std::string& folder)
{
    {
        // The pool is told only after this lock is released.
        const std::lock_guard<std::mutex> lock(mutex_);
        folder_ = folder;
        // So "/data" and "/data/" both give "/data/known_machines".
        if (!folder_.empty() && folder_.back() != '/')
            folder_ += '/';
        // What writes that a kill interrupted left beside the record, under
        // the names of today's writes and the fixed one of earlier versions.
        if (!folder_.empty())
            pelmo::filesystem::synced_file::remove_leftovers(file_locked(), "known_machines.tmp");
    }
    // Their keys were judged against another record.
    connection_pool::instance().drop_secure();
}

std::optional<std::string> pin_store::lookup(const std::string& host, int port) const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto content = read_locked();
    return content ? find(*content, host, port) : std::nullopt;
}

std::string pin_store::file_locked() const
{
    return folder_ + "known_machines";
}

std::optional<std::string> pin_store::read_locked() const
{
    // With no folder set there is no record, so lookup finds nothing and record and replace report
    // failure.
    if (folder_.empty())
        return std::nullopt;
    // A record that cannot be read might hold a key: treating it as empty
    // would take any impostor's key on trust, and rewriting it would drop
    // every other key.
    return read_all(file_locked());
}

bool pin_store::write_locked(const std::string& content) const
{
    atomic_file file;
    boost::system::error_code ignored;
    // The folder is created on every write, before the file is opened; error codes are discarded,
    // so any failure is just false.
    return create_folder(folder_) && file.open(file_locked(), ignored) &&
           file.write(content.data(), content.size(), ignored) && file.commit(ignored);
}

pin_store::verdict pin_store::record(const std::string& host, int port, const std::string& key)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    auto content = read_locked();
    // Unreadable means no answer: the key is neither accepted nor refused.
    if (!content)
        return verdict::unavailable;
    if (const auto recorded = find(*content, host, port))
        return *recorded == key ? verdict::matches : verdict::differs;
    // Without this, a last line "a 1 k" with no newline followed by "b 2 m" would read "a 1 kb 2
    // m", changing a's key to "kb" and losing b.
    if (!content->empty() && content->back() != '\n')
        *content += '\n';
    // A first-seen key is written and counted as matching; a failed write gives unavailable.
    return write_locked(*content + line_for(host, port, key)) ? verdict::matches : verdict::unavailable;
}

bool pin_store::replace(const std::string& host, int port, const std::string& key)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto content = read_locked();
    if (!content)
        return false;
    // Comparing none with a key is false, so a host with no line is written too; an identical key
    // leaves file and pool untouched.
    if (find(*content, host, port) == key)
        return true;
    // Dropped before writing while this store's lock is held, so the pool's lock is taken after
    // this one.
    connection_pool::instance().drop(host, port);
    return write_locked(without(*content, host, port) + line_for(host, port, key));
}

} // namespace detail
} // namespace transport
