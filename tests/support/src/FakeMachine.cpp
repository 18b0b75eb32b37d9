/*
 * Runs a scripted HTTP or HTTPS server on a loopback address for tests. MachineServer owns the
 * io_context, the acceptor and one thread that runs every connection; each accepted socket gets a
 * Session that handshakes when TLS is on, reads requests one at a time, passes each to
 * MachineCore::Answer and writes the reply, delayed or deliberately broken as the Reply asks.
 * MachineCore is shared by the server, the sessions and FakeMachine and holds the handlers,
 * required credentials, delays, request log and digest nonces under one mutex, with the counters
 * as atomics. Restart replaces only the server, so scripts, log and nonces survive it. ClosedPort,
 * SilentPort and SendDatagram supply endpoints for failure cases.
 */
#include <support/FakeMachine.h>

#include "HttpAuthentication.h"
#include "Loopback.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <openssl/rand.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <type_traits>

namespace support {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

using Request = http::request<http::string_body>;

// Writes bytes random bytes as twice as many lower-case hex digits; RandomHex(16) gives 32
// characters.
std::string RandomHex(std::size_t bytes)
{
    std::vector<unsigned char> random(bytes);
    RAND_bytes(random.data(), static_cast<int>(random.size()));
    static const char hex[] = "0123456789abcdef";
    std::string result;
    for (unsigned char c : random) {
        result += hex[c >> 4];
        result += hex[c & 0x0F];
    }
    return result;
}

// "%41" becomes "A", while "%4" at the end or "%zz" is copied literally; '+' is not turned into a
// space.
std::string PercentDecode(const std::string& text)
{
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A stray '%' is kept as it is: a client's fault must not stop the machine.
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            result += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            result += text[i];
        }
    }
    return result;
}

// Splits on '&' and each piece at its first '='; a piece without '=' gets an empty value. "a=1&&b"
// gives (a,1), ("",""), (b,""), and a trailing '&' adds nothing because the loop stops when start
// reaches the end.
std::vector<std::pair<std::string, std::string>> DecodeQuery(const std::string& query)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t start = 0;
    while (start < query.size()) {
        const std::size_t end = std::min(query.find('&', start), query.size());
        const std::string pair = query.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        pairs.emplace_back(PercentDecode(pair.substr(0, equals)),
                           equals == std::string::npos ? std::string() : PercentDecode(pair.substr(equals + 1)));
        start = end + 1;
    }
    return pairs;
}

// An absent header reads as an empty string.
std::string HeaderOf(const Request& request, http::field field)
{
    const auto found = request.find(field);
    return found == request.end() ? std::string() : std::string(found->value());
}

// The path is the target up to '?', left as received; only the query pairs are percent-decoded.
RecordedRequest Record(const Request& request, bool secure, const std::string& client)
{
    RecordedRequest record;
    record.method = std::string(request.method_string());
    record.target = std::string(request.target());
    const std::size_t question = record.target.find('?');
    record.path = record.target.substr(0, question);
    record.query = question == std::string::npos ? std::string() : record.target.substr(question + 1);
    record.queryPairs = DecodeQuery(record.query);
    record.contentType = HeaderOf(request, http::field::content_type);
    record.authorization = HeaderOf(request, http::field::authorization);
    // The parsed user, password and scheme are kept in the record for tests; authentication later
    // parses record.authorization again.
    const detail::Authorization authorization = detail::ParseAuthorization(record.authorization);
    record.authScheme = authorization.scheme;
    record.user = authorization.user;
    record.password = authorization.password;
    record.body = request.body();
    record.secure = secure;
    record.client = client;
    return record;
}

Reply NotFound()
{
    return Reply(404, "text/html", "<html><body>Not Found</body></html>");
}

// Status line with the standard reason phrase, Content-Type when set and any extra headers,
// without the closing blank line, which Render adds after the length or encoding header.
std::string Head(const Reply& reply)
{
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + ' ' +
                       std::string(http::obsolete_reason(static_cast<http::status>(reply.status))) + "\r\n";
    if (!reply.contentType.empty())
        head += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto& [name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    return head;
}

// Chunks of growing sizes, so a reader meets both small and larger ones.
std::string Chunked(const std::string& body)
{
    std::string result;
    std::size_t size = 1;
    for (std::size_t start = 0; start < body.size(); start += size, size *= 2) {
        const std::string chunk = body.substr(start, size);
        char length[32];
        std::snprintf(length, sizeof length, "%zx\r\n", chunk.size());
        result += length + chunk + "\r\n";
    }
    return result + "0\r\n\r\n";
}

std::string Render(const Reply& reply)
{
    const std::string head = Head(reply);
    // Half the body, rounded down: an 11-byte body gives 5 bytes.
    const std::string half = reply.body.substr(0, reply.body.size() / 2);
    switch (reply.fault) {
    case Fault::Chunked:
        return head + "Transfer-Encoding: chunked\r\n\r\n" + Chunked(reply.body);
    case Fault::TruncatedBody:
        // Announces the full length but sends only half, so the reader waits for bytes that never
        // come until the connection closes.
        return head + "Content-Length: " + std::to_string(reply.body.size()) + "\r\n\r\n" + half;
    case Fault::MalformedXml:
        // Sends half with a matching length, so the message is complete as HTTP but its content is
        // cut off.
        return head + "Content-Length: " + std::to_string(half.size()) + "\r\n\r\n" + half;
    default:
        // contentLength, when set, overrides the true length, so a reply can announce a length
        // that differs from its body.
        return head + "Content-Length: " + std::to_string(reply.contentLength.value_or(reply.body.size())) +
               "\r\n\r\n" + reply.body;
    }
}

} // namespace

// What the sessions share with the test: the script and the log.
struct detail::MachineCore {
    mutable std::mutex mutex;
    mutable std::condition_variable logged;
    std::map<std::string, Handler> handlers;
    // Credentials demanded per path before its handler runs.
    std::map<std::string, Credentials> required;
    // Extra reply delay per path, the query excluded.
    std::map<std::string, std::chrono::milliseconds> delays;
    std::vector<RecordedRequest> log;
    std::function<void(const RecordedRequest&)> observer;
    // The current digest nonce; ExpireNonce moves it to expiredNonces and draws a new one.
    std::string nonce = RandomHex(16);
    std::vector<std::string> expiredNonces;
    std::chrono::milliseconds handshakeDelay{0};
    std::atomic<std::size_t> connections{0};
    std::atomic<std::size_t> handshakes{0};
    std::atomic<std::size_t> challenges{0};

    // Every request is logged and observed before credentials are checked, so rejected ones are
    // counted too. The handler is copied and called after the lock is released, because handlers
    // call back into this core, e.g. Authenticates locks mutex through Nonce.
    Reply Answer(const Request& request, bool secure, const std::string& client)
    {
        const RecordedRequest record = Record(request, secure, client);
        Handler handler;
        std::optional<Credentials> credentials;
        std::function<void(const RecordedRequest&)> notify;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            log.push_back(record);
            if (const auto found = handlers.find(record.path); found != handlers.end())
                handler = found->second;
            if (const auto found = required.find(record.path); found != required.end())
                credentials = found->second;
            notify = observer;
        }
        // Wakes WaitForRequests after the log has grown.
        logged.notify_all();
        if (notify)
            notify(record);
        // A request that fails but proves the credentials against an expired nonce gets a
        // challenge marked stale, so a client can retry with the new nonce.
        if (credentials && !Authenticates(record, *credentials))
            return Challenge(credentials->scheme, AnswersExpiredNonce(record, *credentials));
        // With no handler the answer is 404, even after the credentials passed.
        return handler ? handler(record) : NotFound();
    }

    std::string Nonce() const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return nonce;
    }

    bool Authenticates(const RecordedRequest& record, const Credentials& credentials) const
    {
        // Only the current nonce counts as valid here.
        return detail::Proves(detail::ParseAuthorization(record.authorization), credentials, record.method, Nonce());
    }

    bool AnswersExpiredNonce(const RecordedRequest& record, const Credentials& credentials) const
    {
        const detail::Authorization authorization = detail::ParseAuthorization(record.authorization);
        std::vector<std::string> expired;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            // The list is copied so the proofs run without holding the lock.
            expired = expiredNonces;
        }
        return std::any_of(expired.begin(), expired.end(), [&](const std::string& old) {
            return detail::Proves(authorization, credentials, record.method, old);
        });
    }

    void ExpireNonce()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        expiredNonces.push_back(nonce);
        nonce = RandomHex(16);
    }

    std::chrono::milliseconds HandshakeDelay() const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return handshakeDelay;
    }

    std::chrono::milliseconds DelayFor(const std::string& target) const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // The query is cut from the target, so a delay scripted for a path applies whatever the
        // query.
        const auto found = delays.find(target.substr(0, target.find('?')));
        return found == delays.end() ? std::chrono::milliseconds(0) : found->second;
    }

    template <class Select>
    std::size_t CountRequests(Select select) const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return static_cast<std::size_t>(std::count_if(log.begin(), log.end(), select));
    }

    Reply Challenge(Credentials::Scheme scheme, bool stale = false) const
    {
        Reply reply(401, "text/html", "<html><body>Unauthorized</body></html>");
        // One WWW-Authenticate header per challenge that detail::Challenges returns.
        for (std::string& challenge : detail::Challenges(scheme, Nonce(), stale))
            reply.headers.emplace_back("WWW-Authenticate", std::move(challenge));
        return reply;
    }
};

namespace {

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

// One connection: reads requests one after the other and answers each.
template <class Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
public:
    static constexpr bool secure = std::is_same_v<Stream, TlsStream>;

    template <class... StreamArgs>
    Session(std::shared_ptr<detail::MachineCore> core, StreamArgs&&... args)
        : core_(std::move(core))
        , stream_(std::forward<StreamArgs>(args)...)
        , timer_(stream_.get_executor())
    {
    }

    // An optional wait before the TLS handshake or first read; a failed wait closes the
    // connection.
    void Start()
    {
        const std::chrono::milliseconds delay = core_->HandshakeDelay();
        if (delay.count() <= 0) {
            Begin();
            return;
        }
        timer_.expires_after(delay);
        // Each asynchronous step holds a shared_ptr to the session, which keeps it alive exactly
        // as long as an operation is pending.
        timer_.async_wait([self = this->shared_from_this()](beast::error_code failure) {
            failure ? self->Close() : self->Begin();
        });
    }

private:
    void Begin()
    {
        if constexpr (secure) {
            stream_.async_handshake(asio::ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code failure) {
                                        if (failure) {
                                            self->Close();
                                            return;
                                        }
                                        // Only completed handshakes are counted.
                                        ++self->core_->handshakes;
                                        self->Read();
                                    });
        } else {
            Read();
        }
    }

    void Read()
    {
        // A fresh parser for each request, since a parser that has finished a message is not
        // reused; the body limit is raised above the parser's default.
        parser_.emplace();
        parser_->body_limit(64 * 1024 * 1024);
        http::async_read(stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](beast::error_code failure, std::size_t) {
                             // Any read failure, including the client closing, ends the session.
                             failure ? self->Close() : self->Answer();
                         });
    }

    void Answer()
    {
        const Request request = parser_->release();
        // Read before the request is handed on, to decide after writing whether to read another
        // request.
        const bool keepAlive = request.keep_alive();
        Reply reply = core_->Answer(request, secure, Client());
        // Counts every 401, whether from required credentials or from a handler.
        if (reply.status == 401)
            ++core_->challenges;
        // The larger of the reply's own delay and the delay scripted for the path wins.
        reply.delay = std::max(reply.delay, core_->DelayFor(std::string(request.target())));
        if (reply.delay.count() <= 0) {
            Respond(std::move(reply), keepAlive);
            return;
        }
        timer_.expires_after(reply.delay);
        // The reply is copied into the wait handler, since this frame is gone by the time it runs.
        timer_.async_wait([self = this->shared_from_this(), reply, keepAlive](beast::error_code failure) {
            failure ? self->Close() : self->Respond(reply, keepAlive);
        });
    }

    // An empty string when the peer address cannot be read.
    std::string Client() const
    {
        beast::error_code failure;
        const tcp::endpoint peer = beast::get_lowest_layer(stream_).socket().remote_endpoint(failure);
        return failure ? std::string() : peer.address().to_string();
    }

    void Respond(Reply reply, bool keepAlive)
    {
        // DropConnection closes without writing anything; Stall keeps the connection open without
        // answering.
        if (reply.fault == Fault::DropConnection) {
            Close();
            return;
        }
        if (reply.fault == Fault::Stall) {
            Linger();
            return;
        }
        auto raw = std::make_shared<std::string>(Render(reply));
        if (reply.fault == Fault::TrickleHead || reply.fault == Fault::TrickleBody) {
            // The body starts after the head, at raw size minus body size, since these faults use
            // plain Content-Length rendering; TrickleBody sends the head at once and TrickleHead
            // starts trickling from the first byte.
            Trickle(raw, 0, reply.fault == Fault::TrickleBody ? raw->size() - reply.body.size() : 0);
            return;
        }
        // After a truncated body the connection closes, so the client sees the end of the stream
        // before the announced length.
        const bool closeAfter = !keepAlive || reply.fault == Fault::TruncatedBody;
        asio::async_write(stream_, asio::buffer(*raw),
                          [self = this->shared_from_this(), raw, closeAfter](beast::error_code failure, std::size_t) {
                              // With keep-alive the same session reads the next request.
                              failure || closeAfter ? self->Close() : self->Read();
                          });
    }

    // Sends the reply up to `end`, then one byte more at every tick; closes when all is sent.
    void Trickle(std::shared_ptr<std::string> raw, std::size_t begin, std::size_t end)
    {
        // One byte every 100 ms after the first write, so a 50-byte remainder takes about five
        // seconds; Trickle(raw, 0, 0) writes nothing at first and starts trickling at once.
        asio::async_write(stream_, asio::buffer(raw->data() + begin, end - begin),
                          [self = this->shared_from_this(), raw, end](beast::error_code failure, std::size_t) {
                              if (failure || end >= raw->size()) {
                                  self->Close();
                                  return;
                              }
                              self->timer_.expires_after(std::chrono::milliseconds(100));
                              self->timer_.async_wait([self, raw, end](beast::error_code expired) {
                                  expired ? self->Close() : self->Trickle(raw, end, end + 1);
                              });
                          });
    }

    // Holds the connection open, sending nothing, until the client leaves.
    void Linger()
    {
        // Reads and discards into scratch_ until the client closes or an error ends the read.
        stream_.async_read_some(asio::buffer(scratch_),
                                [self = this->shared_from_this()](beast::error_code failure, std::size_t) {
                                    failure ? self->Close() : self->Linger();
                                });
    }

    void Close()
    {
        // Errors are ignored; closing the socket cancels pending operations, whose handlers then
        // fail and release the session.
        beast::error_code ignored;
        tcp::socket& socket = beast::get_lowest_layer(stream_).socket();
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
    }

    std::shared_ptr<detail::MachineCore> core_;
    Stream stream_;
    // Built from stream_'s executor in the constructor, so it must be declared after stream_.
    asio::steady_timer timer_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    char scratch_[512];
};

} // namespace

// The listening socket and the thread that serves every connection.
struct detail::MachineServer {
    // Declared first so it is destroyed last, after io has destroyed the pending handlers of
    // sessions whose streams were built from it.
    std::optional<asio::ssl::context> tls;
    asio::io_context io;
    tcp::acceptor acceptor{io};
    std::uint16_t port = 0;
    std::thread thread;

    MachineServer(const FakeMachine::Options& options, std::shared_ptr<MachineCore> core)
    {
        if (options.certificate)
            tls.emplace(MakeTlsContext(*options.certificate));
        const tcp::endpoint endpoint(LoopbackAddress(options.address), options.port);
        acceptor.open(endpoint.protocol());
        // Lets a restarted server bind the same port again while old connections from the previous
        // server still linger.
        acceptor.set_option(asio::socket_base::reuse_address(true));
        acceptor.bind(endpoint);
        acceptor.listen();
        // Read back so that options with port 0 learn the port the system chose.
        port = acceptor.local_endpoint().port();
        // The first accept is queued before the thread starts running io.
        Accept(std::move(core));
        thread = std::thread([this] { io.run(); });
    }

    ~MachineServer()
    {
        // Closing and stopping are posted to the io thread so the acceptor is touched only there;
        // stop abandons open sessions, and join waits for the thread to leave run.
        asio::post(io, [this] {
            beast::error_code ignored;
            acceptor.close(ignored);
            io.stop();
        });
        thread.join();
    }

    static asio::ssl::context MakeTlsContext(const TestCertificate& certificate)
    {
        asio::ssl::context context(asio::ssl::context::tls_server);
        // The certificate chain and the PEM key are loaded from memory buffers.
        context.use_certificate_chain(asio::buffer(certificate.certificatePem));
        context.use_private_key(asio::buffer(certificate.keyPem), asio::ssl::context::pem);
        return context;
    }

    void Accept(std::shared_ptr<MachineCore> core)
    {
        acceptor.async_accept([this, core](beast::error_code failure, tcp::socket socket) {
            // operation_aborted comes from closing the acceptor and ends the loop; every other
            // outcome queues the next accept.
            if (failure == asio::error::operation_aborted)
                return;
            // A failed accept costs that one connection, never the later ones.
            if (!failure) {
                ++core->connections;
                Serve(core, std::move(socket));
            }
            Accept(core);
        });
    }

    void Serve(std::shared_ptr<MachineCore> core, tcp::socket socket)
    {
        // The temporary shared_ptr goes away at once; the session lives on through the handlers
        // that Start queues.
        if (tls)
            std::make_shared<Session<TlsStream>>(std::move(core), std::move(socket), *tls)->Start();
        else
            std::make_shared<Session<PlainStream>>(std::move(core), std::move(socket))->Start();
    }
};

FakeMachine::FakeMachine()
    : FakeMachine(Options())
{
}

FakeMachine::FakeMachine(const Options& options)
    : options_(options)
    , core_(std::make_shared<detail::MachineCore>())
    , server_(std::make_unique<detail::MachineServer>(options, core_))
{
    // The bound port replaces the requested one, so Restart binds the same port rather than a new
    // one.
    options_.port = server_->port;
}

FakeMachine::~FakeMachine() = default;

const std::string& FakeMachine::Address() const
{
    return options_.address;
}

std::uint16_t FakeMachine::Port() const
{
    return options_.port;
}

// The old server is gone, its connections with it, before the new one binds.
void FakeMachine::Restart()
{
    // core_ is kept across the restart, so scripts, credentials, the log, nonces and counters
    // survive it.
    server_.reset();
    server_ = std::make_unique<detail::MachineServer>(options_, core_);
}

void FakeMachine::Script(const std::string& path, Reply reply)
{
    // The reply is captured by value, so every request to the path gets the same reply.
    Script(path, [reply](const RecordedRequest&) { return reply; });
}

void FakeMachine::Script(const std::string& path, Handler handler)
{
    const std::lock_guard<std::mutex> lock(core_->mutex);
    // Scripting a path again replaces its handler, also for sessions already open.
    core_->handlers[path] = std::move(handler);
}

void FakeMachine::RequireCredentials(const std::string& path, Credentials credentials)
{
    const std::lock_guard<std::mutex> lock(core_->mutex);
    core_->required[path] = std::move(credentials);
}

bool FakeMachine::Authenticates(const RecordedRequest& request, const Credentials& credentials) const
{
    return core_->Authenticates(request, credentials);
}

Reply FakeMachine::Challenge(Credentials::Scheme scheme) const
{
    return core_->Challenge(scheme);
}

void FakeMachine::ExpireNonce()
{
    core_->ExpireNonce();
}

void FakeMachine::SetHandshakeDelay(std::chrono::milliseconds delay)
{
    const std::lock_guard<std::mutex> lock(core_->mutex);
    core_->handshakeDelay = delay;
}

MachineCounters FakeMachine::Counters() const
{
    // Each counter is read on its own, so the three values are not taken at one instant.
    return MachineCounters{core_->connections, core_->handshakes, core_->challenges};
}

void FakeMachine::OnRequest(std::function<void(const RecordedRequest&)> observer)
{
    const std::lock_guard<std::mutex> lock(core_->mutex);
    // The observer runs on the server thread, outside the lock, once per request after it is
    // logged.
    core_->observer = std::move(observer);
}

std::vector<RecordedRequest> FakeMachine::Requests() const
{
    const std::lock_guard<std::mutex> lock(core_->mutex);
    return core_->log;
}

bool FakeMachine::WaitForRequests(std::size_t count, std::chrono::milliseconds deadline) const
{
    std::unique_lock<std::mutex> lock(core_->mutex);
    // Compares the size of the whole log, not the requests since the call; returns false if the
    // deadline passes first.
    return core_->logged.wait_for(lock, deadline, [this, count] { return core_->log.size() >= count; });
}

void FakeMachine::Delay(const std::string& path, std::chrono::milliseconds delay)
{
    const std::lock_guard<std::mutex> lock(core_->mutex);
    core_->delays[path] = delay;
}

std::size_t FakeMachine::RequestCount(const std::string& path) const
{
    // An exact match on the path, which excludes the query.
    return core_->CountRequests([&](const RecordedRequest& request) { return request.path == path; });
}

std::size_t FakeMachine::RequestCountFrom(const std::string& client) const
{
    return core_->CountRequests([&](const RecordedRequest& request) { return request.client == client; });
}

void FakeMachine::SendDatagram(const std::string& to, std::uint16_t port, std::size_t size) const
{
    // Sent from the machine's own address.
    support::SendDatagram(Address(), to, port, size);
}

void SendDatagram(const std::string& from, const std::string& to, std::uint16_t port, std::size_t size)
{
    // A fresh io_context and socket for each datagram, bound to the sender address with port 0 and
    // closed on return; the payload is size bytes of 'N'.
    asio::io_context io;
    asio::ip::udp::socket socket(io, asio::ip::udp::endpoint(LoopbackAddress(from), 0));
    const std::string content(size, 'N');
    socket.send_to(asio::buffer(content), asio::ip::udp::endpoint(LoopbackAddress(to), port));
}

// A socket bound but never listening: it holds the port for the object's lifetime while
// connections to it are refused.
struct ClosedPort::Pimpl {
    asio::io_context io;
    tcp::socket socket{io};
};

ClosedPort::ClosedPort(const std::string& address)
    : pimpl_(std::make_unique<Pimpl>())
{
    const tcp::endpoint endpoint(LoopbackAddress(address), 0);
    pimpl_->socket.open(endpoint.protocol());
    pimpl_->socket.bind(endpoint);
}

ClosedPort::~ClosedPort() = default;

std::uint16_t ClosedPort::Port() const
{
    return pimpl_->socket.local_endpoint().port();
}

struct SilentPort::Pimpl {
    asio::io_context io;
    tcp::acceptor acceptor{io};
    // Accepted connections are kept until the object is destroyed.
    std::vector<tcp::socket> taken; // held open, so that none is answered even by a close
};

SilentPort::SilentPort(const std::string& address)
    : pimpl_(std::make_unique<Pimpl>())
{
    const tcp::endpoint endpoint(LoopbackAddress(address), 0);
    pimpl_->acceptor.open(endpoint.protocol());
    pimpl_->acceptor.bind(endpoint);
    // Listens with the largest backlog, so the system completes connections that nobody answers.
    pimpl_->acceptor.listen(tcp::socket::max_listen_connections);
    // Non-blocking, so accept in Connections reports would_block instead of waiting when none is
    // pending.
    pimpl_->acceptor.non_blocking(true);
}

SilentPort::~SilentPort() = default;

std::uint16_t SilentPort::Port() const
{
    return pimpl_->acceptor.local_endpoint().port();
}

// The system completes each connection on its own; those waiting are taken.
std::size_t SilentPort::Connections()
{
    boost::system::error_code ended;
    // Accepts until an error, normally would_block once the queue is empty.
    for (tcp::socket socket = pimpl_->acceptor.accept(ended); !ended; socket = pimpl_->acceptor.accept(ended))
        pimpl_->taken.push_back(std::move(socket));
    // The total taken since construction, not only those in this call.
    return pimpl_->taken.size();
}

} // namespace support
