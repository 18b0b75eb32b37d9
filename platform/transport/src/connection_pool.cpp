/*
 * Hands out and takes back curl multi handles by origin, each caching one connection along with
 * the certificate verdict and key from the handshake that opened it. take returns the most
 * recently returned idle handle, or builds a fresh one with no verdict. give_back files a handle
 * again unless a drop happened after it was taken. Drops bump a shared generation counter, and
 * each handle carries the generation at which it was taken. Each call except the drops first
 * closes handles idle past idle_limit.
 */
#include "connection_pool.hpp"

#include "pin_store.hpp"

#include <algorithm>

namespace transport::detail {
namespace {

// Null when curl_multi_init fails; take then hands out a connection with no handle.
multi_ptr new_multi()
{
    multi_ptr multi(curl_multi_init());
    // One connection per handle, so that its verdict is the connection's.
    if (multi)
        curl_multi_setopt(multi.get(), CURLMOPT_MAXCONNECTS, 1L);
    return multi;
}

} // namespace

connection_pool& connection_pool::instance()
{
    static connection_pool pool;
    return pool;
}

// Pin checks read the record afresh, so a key changed by hand counts too.
bool connection_pool::still_trusted(const origin& to, const pooled_connection& connection)
{
    // Plain origins carry no certificate, so any idle one is reusable. For a secure one, lookup
    // gives none when no key is recorded or the record is unreadable, and none never equals the
    // stored key, so the connection is not reused.
    if (!to.secure)
        return true;
    return (connection.verdict == tls_check::outcome::trusted || connection.verdict == tls_check::outcome::pinned) &&
           pin_store::instance().lookup(to.host, to.port) == connection.key;
}

pooled_connection connection_pool::take(const origin& to)
{
    // Handles collected here are cleaned up when the vector dies after the lock is released, so
    // curl_multi_cleanup does not run under the pool's mutex.
    std::vector<pooled_connection> closing;
    pooled_connection taken;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        expire_locked(closing);
        const auto found = idle_.find(to);
        if (found != idle_.end() && !found->second.empty()) {
            taken = std::move(found->second.back());
            found->second.pop_back();
        }
        // Stamped even on a miss: taken at generation 3, a later drop makes it 4 and give_back
        // sees 4 > 3 and discards it, while one taken after the drop carries 4 and is kept.
        taken.taken_at = generation_;
    }
    // Checked outside the pool's lock: pin_store::replace calls drop while holding its own lock,
    // so calling lookup under the pool's lock would take the two locks in the opposite order.
    if (taken.multi && !still_trusted(to, taken))
        taken.multi.reset();
    if (!taken.multi) {
        taken.multi = new_multi();
        taken.verdict = tls_check::outcome::none;
        taken.key.clear();
    }
    return taken;
}

void connection_pool::give_back(const origin& to, pooled_connection connection)
{
    std::vector<pooled_connection> closing;
    const std::lock_guard<std::mutex> lock(mutex_);
    expire_locked(closing);
    if (dropped_since_locked(to, connection.taken_at))
        return;
    std::vector<pooled_connection>& idle = idle_[to];
    // With four idle, the front one is closed and the returned one goes to the back, where take
    // looks first.
    if (idle.size() >= idle_per_origin) {
        closing.push_back(std::move(idle.front()));
        idle.erase(idle.begin());
    }
    connection.idle_since = pelmo::clock::now();
    idle.push_back(std::move(connection));
}

bool connection_pool::dropped_since_locked(const origin& to, unsigned long generation) const
{
    const auto found = dropped_.find(to);
    // Strictly greater: a drop at generation N followed by a take stamps N, and N > N is false, so
    // that connection is kept.
    return (found != dropped_.end() && found->second > generation) || (to.secure && secure_dropped_ > generation);
}

void connection_pool::drop(const std::string& host, int port)
{
    const origin to{true, host, port};
    std::vector<pooled_connection> closed;
    const std::lock_guard<std::mutex> lock(mutex_);
    // Only the secure origin is marked, since drop builds the origin with secure set.
    dropped_[to] = ++generation_;
    const auto found = idle_.find(to);
    if (found != idle_.end())
        closed = std::move(found->second), idle_.erase(found);
}

void connection_pool::drop_secure()
{
    std::vector<pooled_connection> closed;
    const std::lock_guard<std::mutex> lock(mutex_);
    secure_dropped_ = ++generation_;
    for (auto it = idle_.begin(); it != idle_.end();) {
        if (!it->first.secure) {
            ++it;
            continue;
        }
        std::move(it->second.begin(), it->second.end(), std::back_inserter(closed));
        it = idle_.erase(it);
    }
}

void connection_pool::expire_locked(std::vector<pooled_connection>& closing)
{
    const pelmo::clock::time_point now = pelmo::clock::now();
    for (auto& [to, idle] : idle_) {
        // Fresh ones are moved ahead; the tail from expired on has been idle at least idle_limit
        // and goes to closing.
        const auto expired = std::partition(idle.begin(), idle.end(), [now](const pooled_connection& c) {
            return now - c.idle_since < idle_limit;
        });
        std::move(expired, idle.end(), std::back_inserter(closing));
        idle.erase(expired, idle.end());
    }
}

} // namespace transport::detail
