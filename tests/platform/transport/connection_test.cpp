/*
 * Tests transport::connection against a scripted FakeMachine, following the call order every test
 * keeps: create with an address, optionally use_tls and set_timeouts, open_request with a port,
 * optionally set_credentials, then send, after which status() and type() describe the reply and
 * read_body, store_body or end_request deal with its body. Connection objects to one machine share
 * kept connections, so later requests reuse earlier sockets and Digest nonces; the reuse tests
 * count this through the machine's counters. The credential tests check when credentials go out,
 * in which scheme, and which host, port, path and user they stay with. PinTest keeps certificate
 * keys in a known_machines file in a test folder.
 */
#include <transport/connection.hpp>
#include <transport/document.hpp>
#include <transport/error.hpp>
#include <transport/known_machines.hpp>

#include <support/FakeMachine.h>
#include <support/ReadFile.h>
#include <support/ScopedFileSizeLimit.h>
#include <support/ScopedNoPermissionOverride.h>
#include <support/TempDir.h>
#include <support/WaitUntil.h>

#include <boost/filesystem/operations.hpp>
#include <boost/thread/thread.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <future>
#include <limits>
#include <optional>
#include <set>
#include <tuple>

namespace {

using support::Credentials;
using support::Fault;
using support::FakeMachine;
using support::Reply;
using namespace std::chrono_literals;

// Null-terminated element name table for document::create; elements are picked by index, so
// open_element(2) opens "REQUEST" and text_leaf(1) makes "PASSWORD", giving the
// "<REQUEST><PASSWORD>…" body the POST test looks for.
const char* const names[] = {"COMMAND", "PASSWORD", "REQUEST", nullptr};

using Account = std::pair<std::string, std::string>;

// The result of one Request: the first error met, and the reply status, which stays 0 when
// open_request fails because the function returns before reading it.
struct Outcome {
    boost::system::error_code failure;
    int status = 0;
};

// One request on a connection object of its own, as each operation on a
// machine makes one; reads the body.
Outcome Request(const FakeMachine& machine, const std::string& path, const std::optional<Account>& account = {},
                bool secure = false)
{
    Outcome outcome;
    // A new connection object each call; the reuse tests rely on such objects still sharing one
    // kept socket to the machine.
    const auto connection = transport::connection::create(machine.Address(), outcome.failure);
    std::vector<unsigned char> body;
    connection->use_tls(secure);
    // The second field is the number of connect attempts allowed, as ConnectionRetryTest shows,
    // and the last bounds the wait for a reply, as the trickle and stall tests show.
    connection->set_timeouts({5s, 1, 5s, 5s});
    if (!connection->open_request(machine.Port(), outcome.failure))
        return outcome;
    // Set after open_request, as in every test here, since credentials last for one request only.
    if (account)
        connection->set_credentials(account->first, account->second);
    // The body is read only when send succeeded, but the status is read either way, so a 401 reply
    // still yields its status.
    if (connection->send(transport::method::get, path, nullptr, outcome.failure))
        connection->read_body(body, outcome.failure);
    outcome.status = connection->status();
    return outcome;
}

// The Digest parameter as a request sent it.
std::string DigestParam(const support::RecordedRequest& request, const std::string& name)
{
    // Looks for ", name=", so the first parameter after "Digest " is never found and a Basic
    // header gives an empty result. For `Digest username="ann", nonce="n1", nc=00000002` and "nc",
    // this finds ", nc=".
    const std::size_t at = request.authorization.find(", " + name + '=');
    if (at == std::string::npos)
        return {};
    // Skips the ", " and "=" around the name (name.size() + 3 characters) and then an opening
    // quote, if any.
    const std::size_t begin = request.authorization.find_first_not_of('"', at + name.size() + 3);
    // Ends at the closing quote or the next comma; when neither follows, as for a trailing
    // nc=00000002, npos - begin makes substr take the rest.
    return request.authorization.substr(begin, request.authorization.find_first_of("\",", begin) - begin);
}

class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        boost::system::error_code failure;
        connection = transport::connection::create(machine.Address(), failure);
        // A null connection ends the test here, before any test body uses it.
        ASSERT_NE(connection, nullptr) << failure.message();
    }

    // Starts a new request on the same connection object; every send in the fixture tests is
    // preceded by one.
    void Open()
    {
        boost::system::error_code failure;
        ASSERT_TRUE(connection->open_request(machine.Port(), failure)) << failure.message();
    }

    // Sends a GET of the path and reads the body into memory.
    boost::system::error_code Get(const std::string& path, std::string* body = nullptr)
    {
        // Returns the first error, or an empty error_code on success, which is why the tests write
        // EXPECT_FALSE(Get(...)).
        boost::system::error_code failure;
        std::vector<unsigned char> bytes;
        // The short-circuit keeps failure from the step that failed; the body is copied only when
        // every step succeeded and a string was given.
        if (connection->open_request(machine.Port(), failure) &&
            connection->send(transport::method::get, path, nullptr, failure) &&
            connection->read_body(bytes, failure) && body)
            body->assign(bytes.begin(), bytes.end());
        return failure;
    }

    // Declared before the connection, so the connection is destroyed first, while the machine is
    // still there.
    FakeMachine machine{FakeMachine::Options("127.0.0.10")};
    std::unique_ptr<transport::connection> connection;
};

TEST_F(ConnectionTest, PostCarriesTheDocumentAndGetCarriesTheQuery)
{
    machine.Script("/cgi-bin/Command.cgi", Reply(200, "text/xml", "<RESPONSE/>"));
    machine.Script("/feed", Reply(200, "application/rss+xml", "<rss/>"));
    auto document = transport::document::create(names);
    boost::system::error_code failure;
    // Index 2 of names is "REQUEST".
    ASSERT_TRUE(document->open_element(2, failure));
    // The leaf's text holds an ampersand, so the body check below also checks escaping: "p&ss"
    // must go out as "p&amp;ss".
    const transport::node secret = document->text_leaf(1, "p&ss", failure);
    ASSERT_TRUE(secret && document->set_option(secret, transport::option_secret, failure));
    // Sent with a GET and left out of a POST: the GET below turns "/feed?user=ann" into
    // "/feed?user=ann&a=1%202", appending after the path's own query and escaping the space.
    document->add_query_pair("a", "1 2");

    Open();
    ASSERT_TRUE(connection->send(transport::method::post, "/cgi-bin/Command.cgi", document.get(), failure));
    EXPECT_EQ(connection->status(), 200);
    // Both text/xml here and application/rss+xml below are reported as content_type::xml.
    EXPECT_EQ(connection->type(), transport::content_type::xml);
    Open();
    ASSERT_TRUE(connection->send(transport::method::get, "/feed?user=ann", document.get(), failure));
    EXPECT_EQ(connection->type(), transport::content_type::xml);

    const auto requests = machine.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].contentType, "text/xml; charset=UTF-8");
    // No credentials were set, so no Authorization scheme is sent.
    EXPECT_EQ(requests[0].authScheme, "");
    EXPECT_NE(requests[0].body.find("<REQUEST><PASSWORD>p&amp;ss</PASSWORD></REQUEST>"), std::string::npos);
    EXPECT_EQ(requests[0].query, "") << "a posted document carries no query";
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].target, "/feed?user=ann&a=1%202");
    EXPECT_EQ(requests[1].body, "");

    Open();
    // The query is sent as given: the machine decodes the valid "%41" to "A" and receives the
    // invalid "%zz" unchanged, so the connection neither refuses nor re-escapes it.
    ASSERT_TRUE(connection->send(transport::method::get, "/feed?bad=%zz&ok=%41", nullptr, failure));
    const auto pairs = machine.Requests().back().queryPairs;
    const decltype(pairs) expected{{"bad", "%zz"}, {"ok", "A"}};
    EXPECT_EQ(pairs, expected) << "a stray escape reaches the machine as it is";
}

TEST_F(ConnectionTest, CredentialsWaitForAChallengeAndGoHashedWheneverDigestIsOffered)
{
    using Scheme = Credentials::Scheme;
    // Each case is the scheme the machine offers, the path, and the scheme the answer must use;
    // DigestOrBasic must be answered with Digest.
    const std::tuple<Scheme, std::string, std::string> offers[] = {
        {Scheme::Basic, "/basic", "Basic"}, {Scheme::Digest, "/digest", "Digest"},
        {Scheme::DigestOrBasic, "/either", "Digest"}};
    boost::system::error_code failure;
    for (const auto& [offered, path, answered] : offers) {
        machine.Script(path, Reply(200, "text/plain", "p"));
        // The password holds a colon, which Basic joins to the user with another colon; the
        // machine must still accept it.
        machine.RequireCredentials(path, Credentials{offered, "ann", "s3cret:x"});
        Open();
        connection->set_credentials("ann", "s3cret:x");
        ASSERT_TRUE(connection->send(transport::method::get, path, nullptr, failure)) << failure.message();
        EXPECT_EQ(connection->status(), 200) << answered;
        const auto requests = machine.Requests();
        ASSERT_GE(requests.size(), 2u);
        // The request before the last went out without credentials and drew the challenge; only
        // the answer carries them.
        EXPECT_EQ(requests[requests.size() - 2].authorization, "") << "no credentials before the challenge";
        EXPECT_EQ(requests.back().authScheme, answered);
        // The machine records a plain password only for Basic; a Digest answer carries a hash, so
        // nothing is recorded.
        EXPECT_EQ(requests.back().password, offered == Scheme::Basic ? "s3cret:x" : "");
    }

    Open();
    // The wrong password is sent once in answer to the challenge and the 401 is passed on.
    connection->set_credentials("ann", "wrong");
    ASSERT_TRUE(connection->send(transport::method::get, "/digest", nullptr, failure));
    EXPECT_EQ(connection->status(), 401);
    // No set_credentials before this request, so it goes out bare and gets 401: the earlier
    // credentials did not outlive their request.
    Open();
    ASSERT_TRUE(connection->send(transport::method::get, "/basic", nullptr, failure));
    EXPECT_EQ(connection->status(), 401) << "credentials last for one request";

    // Both offered in one header, Basic first.
    machine.Script("/combined", [this](const support::RecordedRequest& request) {
        if (machine.Authenticates(request, Credentials{Scheme::Digest, "ann", "s3cret"}))
            return Reply(200, "text/plain", "c");
        Reply challenge = machine.Challenge(Scheme::DigestOrBasic);
        // Joins the challenge's two headers into one, second before first, which puts Basic first
        // as the comment above says.
        challenge.headers = {{"WWW-Authenticate", challenge.headers[1].second + ", " + challenge.headers[0].second}};
        return challenge;
    });
    Open();
    connection->set_credentials("ann", "s3cret");
    ASSERT_TRUE(connection->send(transport::method::get, "/combined", nullptr, failure));
    EXPECT_EQ(connection->status(), 200);

    // Digest in a form we cannot answer, offered in one header with Basic.
    Reply unanswerable(401, "text/html", "");
    // SHA-512-256 is a Digest algorithm the connection cannot answer; the header also offers
    // Basic.
    unanswerable.headers.emplace_back("WWW-Authenticate",
                                      "Basic realm=\"m\", Digest realm=\"m\", nonce=\"n\", algorithm=SHA-512-256");
    machine.Script("/strange", unanswerable);
    const std::size_t before = machine.Requests().size();
    Open();
    connection->set_credentials("ann", "s3cret");
    ASSERT_TRUE(connection->send(transport::method::get, "/strange", nullptr, failure));
    EXPECT_EQ(connection->status(), 401);
    // Only the first request reached the machine: no Basic answer followed, and the 401 came back.
    EXPECT_EQ(machine.Requests().size(), before + 1) << "a machine offering Digest never gets Basic";
}

TEST_F(ConnectionTest, CredentialsThatWouldBreakTheHeaderAreRefused)
{
    machine.Script("/basic", Reply(200, "text/plain", "b"));
    machine.Script("/digest", Reply(200, "text/plain", "d"));
    machine.RequireCredentials("/basic", Credentials{Credentials::Scheme::Basic, "ann", "pw"});
    machine.RequireCredentials("/digest", Credentials{Credentials::Scheme::Digest, "ann", "pw"});
    // A CR LF in the user name would start a new header line if sent as is.
    const std::string injected = "ann\r\nX-Injected: yes";
    const std::pair<std::string, std::string> refused[] = {
        {injected, "pw"}, {std::string("ann\0x", 5), "pw"}, {"ann", std::string("pw\0x", 4)}};
    for (const auto& [user, password] : refused) {
        for (const char* path : {"/basic", "/digest"}) {
            boost::system::error_code failure;
            Open();
            connection->set_credentials(user, password);
            EXPECT_FALSE(connection->send(transport::method::get, path, nullptr, failure)) << path;
            // Refused before anything is sent: the machine below has recorded no request at all,
            // not even an unauthenticated first one.
            EXPECT_EQ(failure, transport::error::invalid_credentials) << path;
        }
    }
    EXPECT_TRUE(machine.Requests().empty());

    boost::system::error_code failure;
    Open();
    // Digest sends only a hash of the password, so CR LF in it cannot break the header; the
    // request goes out, and the machine, expecting "pw", answers 401.
    connection->set_credentials("ann", "pw\r\n");
    ASSERT_TRUE(connection->send(transport::method::get, "/digest", nullptr, failure)) << failure.message();
    EXPECT_EQ(connection->status(), 401) << "a line break in a password is hashed, never sent";
}

TEST_F(ConnectionTest, BodiesAreCappedInMemoryAndInFilesAndReadOnce)
{
    // A reply that announces the given Content-Length but carries only "x", so a size check can
    // rest only on the announced length.
    const auto announcing = [](std::uint64_t length) {
        Reply reply(200, "application/pdf", "x");
        reply.contentLength = length;
        return reply;
    };
    // Chunked, so no length is announced and the cap must be met while reading.
    machine.Script("/huge", Reply(200, "application/pdf", std::string(transport::max_body_in_memory + 1, 'x'),
                                  Fault::Chunked));
    // Had the connection tried to read this announced length, it would have waited for bytes that
    // never come and failed with timed_out after the 2 s limit set below; body_too_large shows it
    // judges the announced length first.
    machine.Script("/announced", announcing(transport::max_body_in_memory + 1));
    machine.Script("/vast", announcing(transport::max_body_in_file + 1));
    machine.Script("/small", Reply(200, "text/plain", "s", Fault::Chunked));
    const std::string full(transport::max_body_in_memory, 'x');
    machine.Script("/full", Reply(200, "application/pdf", full));
    machine.Script("/full-chunked", Reply(200, "application/pdf", full, Fault::Chunked));
    connection->set_timeouts({5s, 1, 5s, 2s});
    EXPECT_EQ(Get("/huge"), transport::error::body_too_large);
    EXPECT_EQ(Get("/announced"), transport::error::body_too_large);
    // A body exactly max_body_in_memory long is accepted in both framings, so the cap is
    // inclusive.
    for (const char* path : {"/full", "/full-chunked"}) {
        std::string body;
        EXPECT_FALSE(Get(path, &body)) << path;
        EXPECT_EQ(body.size(), full.size()) << path << " is as large as allowed";
    }

    const support::TempDir folder;
    const boost::filesystem::path file = folder.Path() / "document";
    boost::system::error_code failure;
    Open();
    // send succeeds; the refusal comes only when the body is stored.
    ASSERT_TRUE(connection->send(transport::method::get, "/vast", nullptr, failure));
    EXPECT_FALSE(connection->store_body(file.string(), failure));
    EXPECT_EQ(failure, transport::error::body_too_large);
    // The file is refused by its announced length before it is created.
    EXPECT_TRUE(boost::filesystem::is_empty(folder.Path())) << "nothing is written of a body that is too large";

    std::string body;
    EXPECT_FALSE(Get("/small", &body));
    EXPECT_EQ(body, "s");
    std::vector<unsigned char> again;
    // Get already read this body, so a second read is out of sequence.
    EXPECT_FALSE(connection->read_body(again, failure));
    EXPECT_EQ(failure, transport::error::out_of_sequence);
}

// A body that curl held back while the reply was awaited is written when the
// store begins: that write failing fails the store too, whatever the size.
TEST_F(ConnectionTest, ABodyThatCannotBeStoredFailsWithTheDisksErrorAndLeavesNoFile)
{
    const support::TempDir folder;
    const boost::filesystem::path file = folder.Path() / "document";
    // Both sizes exceed the 8192-byte limit below, and each is tried with both framings.
    for (const std::size_t size : {std::size_t(12000), std::size_t(400000)}) {
        for (const Fault framing : {Fault::None, Fault::Chunked}) {
            const std::string body(size, 'd');
            machine.Script("/doc", Reply(200, "application/pdf", body, framing));
            boost::system::error_code failure;
            Open();
            ASSERT_TRUE(connection->send(transport::method::get, "/doc", nullptr, failure));
            {
                // The limit holds only inside this block, so the checks and the store that follow
                // run without it.
                const support::ScopedFileSizeLimit nearlyFull(8192);
                EXPECT_FALSE(connection->store_body(file.string(), failure)) << size;
            }
            // The disk's own error is reported, not a transport error.
            EXPECT_EQ(failure, boost::system::errc::file_too_large) << size;
            // Nothing is left of the partly written file.
            EXPECT_TRUE(boost::filesystem::is_empty(folder.Path())) << size;

            Open();
            ASSERT_TRUE(connection->send(transport::method::get, "/doc", nullptr, failure));
            EXPECT_TRUE(connection->store_body(file.string(), failure)) << failure.message();
            EXPECT_EQ(support::ReadFile(file), body) << "whole without the limit";
            // A stored body is readable and writable only by its owner.
            EXPECT_EQ(boost::filesystem::status(file).permissions(),
                      boost::filesystem::owner_read | boost::filesystem::owner_write);
            // Removed so that the next case's is_empty check holds.
            boost::filesystem::remove(file);
        }
    }
}

TEST_F(ConnectionTest, AReplyThatTricklesIsAbandonedAfterOneReceiveLimit)
{
    // Each fault keeps bytes coming slowly, in the reply's head or its body.
    const std::string body(600, 'x');
    machine.Script("/head", Reply(200, "text/plain", body, Fault::TrickleHead));
    machine.Script("/body", Reply(200, "text/plain", body, Fault::TrickleBody));
    // One second to receive; the trickle must end with timed_out well within the 10 s wait below.
    connection->set_timeouts({5s, 1, 5s, 1s});
    for (const char* path : {"/head", "/body"}) {
        auto pending = std::async(std::launch::async, [this, path] { return Get(path); });
        const bool ended = pending.wait_for(10s) == std::future_status::ready;
        // Ends the transfer if the limit failed, so that the future, whose destructor waits for
        // the task, does not hang the test.
        if (!ended)
            connection->cancel();
        ASSERT_TRUE(ended) << path << " still trickles";
        EXPECT_EQ(pending.get(), transport::error::timed_out) << path;
    }
}

// 150 ms is well within the 1 s receive limit, so the late reply must arrive whole.
TEST_F(ConnectionTest, ADelayedReplyWithinTheLimitArrives)
{
    Reply slow(200, "text/plain", "late");
    slow.delay = 150ms;
    machine.Script("/slow", slow);
    connection->set_timeouts({5s, 1, 5s, 1s});
    std::string body;
    EXPECT_FALSE(Get("/slow", &body));
    EXPECT_EQ(body, "late");
}

TEST_F(ConnectionTest, InterruptingTheThreadEndsTheRequest)
{
    machine.Script("/stall", Reply(200, "text/xml", "", Fault::Stall));
    // A 120 s receive limit, so within the 1 s join below only the interruption can end the
    // stalled send.
    connection->set_timeouts({30s, 1, 30s, 120s});
    Open();
    std::atomic<bool> interrupted{false};
    boost::thread worker([&] {
        try {
            boost::system::error_code failure;
            connection->send(transport::method::get, "/stall", nullptr, failure);
        } catch (const boost::thread_interrupted&) {
            interrupted = true;
        }
    });
    // Waits until the request reached the machine, so the interruption lands while send waits for
    // the reply.
    ASSERT_TRUE(machine.WaitForRequests(1));
    worker.interrupt();
    // send must let boost::thread_interrupted through, and must do so promptly.
    ASSERT_TRUE(worker.try_join_for(boost::chrono::seconds(1)));
    EXPECT_TRUE(interrupted);

    machine.Script("/ok", Reply(200, "text/plain", "ok"));
    std::string body;
    // Get calls open_request again on the same object, which must work after the interruption.
    EXPECT_FALSE(Get("/ok", &body)) << "the connection is usable after an interruption";
    EXPECT_EQ(body, "ok");
}

TEST(ConnectionRetryTest, RetriesOfARefusedConnectionArePacedAndStopWithinASecond)
{
    const support::ClosedPort refusing("127.0.0.12");
    {
        boost::system::error_code failure;
        const auto connection = transport::connection::create("127.0.0.12", failure);
        ASSERT_NE(connection, nullptr);
        // Three attempts on a closed port; the test only checks that 100 ms or more elapse in all,
        // so the attempts are not made back to back.
        connection->set_timeouts({5s, 3, 5s, 5s});
        const auto begin = std::chrono::steady_clock::now();
        ASSERT_TRUE(connection->open_request(refusing.Port(), failure));
        EXPECT_FALSE(connection->send(transport::method::get, "/", nullptr, failure));
        EXPECT_EQ(failure, transport::error::cannot_connect);
        EXPECT_GE(std::chrono::steady_clock::now() - begin, 100ms) << "no pause between attempts";
    }
    for (const bool byInterruption : {false, true}) {
        boost::system::error_code failure;
        // Shared with the worker, which a failure leaves running.
        const std::shared_ptr<transport::connection> connection =
            transport::connection::create("127.0.0.12", failure);
        ASSERT_NE(connection, nullptr);
        // Attempts are unbounded, so only interruption or cancel can end the worker.
        connection->set_timeouts({5s, std::numeric_limits<int>::max(), 5s, 5s});
        const auto sending = std::make_shared<std::atomic<bool>>(false);
        boost::thread worker([connection, sending, port = refusing.Port()] {
            try {
                boost::system::error_code ignored;
                *sending = connection->open_request(port, ignored);
                connection->send(transport::method::get, "/", nullptr, ignored);
            } catch (const boost::thread_interrupted&) {
            }
        });
        ASSERT_TRUE(support::WaitUntil([&] { return sending->load(); }));
        // Each pass ends the retries one way: interrupting the thread or cancelling the
        // connection.
        byInterruption ? worker.interrupt() : connection->cancel();
        const bool ended = worker.try_join_for(boost::chrono::seconds(1));
        // Detached so the test can report the failure; the worker keeps its own copies of the
        // connection and the flag.
        if (!ended)
            worker.detach();
        ASSERT_TRUE(ended) << (byInterruption ? "interrupted" : "cancelled") << " retries go on";
    }
}

// A refusal leaves nothing to count; a TLS handshake that runs into the
// connect time-out fails the same way and leaves a connection behind.
TEST(ConnectionRetryTest, AConnectionThatFailsIsAttemptedAsOftenAsAllowedAndAtLeastOnce)
{
    // Allowed attempts and connections expected: 0 still makes one, 1 makes one, and 3 make three.
    const std::pair<int, std::size_t> cases[] = {{0, 1}, {1, 1}, {3, 3}};
    for (const auto& [allowed, made] : cases) {
        // Accepts connections and never answers, so the TLS handshake runs into the 500 ms connect
        // limit set below.
        support::SilentPort silent("127.0.0.18");
        boost::system::error_code failure;
        const auto connection = transport::connection::create("127.0.0.18", failure);
        ASSERT_NE(connection, nullptr);
        // TLS, so that each attempt is an accepted connection the port can count; a refused
        // connect leaves nothing to count.
        connection->use_tls(true);
        connection->set_timeouts({500ms, allowed, 5s, 5s});
        ASSERT_TRUE(connection->open_request(silent.Port(), failure));
        EXPECT_FALSE(connection->send(transport::method::get, "/", nullptr, failure));
        EXPECT_EQ(failure, transport::error::timed_out) << allowed;
        EXPECT_EQ(silent.Connections(), made) << allowed << " allowed";
    }
}

TEST(ConnectionReuseTest, RequestsToAMachineShareAConnectionAndAPathIsChallengedOnce)
{
    FakeMachine machine{FakeMachine::Options("127.0.0.13")};
    machine.Script("/open", Reply(200, "text/plain", "o"));
    for (const char* path : {"/feed", "/thumbnail"}) {
        machine.Script(path, Reply(200, "text/xml", "<rss/>"));
        machine.RequireCredentials(path, Credentials{Credentials::Scheme::Digest, "ann", "pw"});
    }
    // Six requests from six connection objects; all must travel over one kept socket, as the
    // counter below shows.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Request(machine, "/open").status, 200);
        EXPECT_EQ(Request(machine, "/feed", Account("ann", "pw")).status, 200);
        EXPECT_EQ(Request(machine, "/thumbnail", Account("ann", "pw")).status, 200);
    }
    EXPECT_EQ(machine.Counters().connections, 1u);
    // Only the first round is challenged, one challenge per path; the second round sends
    // credentials at once.
    EXPECT_EQ(machine.Counters().challenges, 2u) << "each path once";
    std::vector<std::string> counts;
    for (const support::RecordedRequest& request : machine.Requests()) {
        if (!request.authorization.empty())
            counts.push_back(DigestParam(request, "nc"));
    }
    // Four authorized requests: the two answers in the first round and the two sent at once in the
    // second, all under one nonce with nc counting 1 to 4 across both paths.
    EXPECT_EQ(counts, (std::vector<std::string>{"00000001", "00000002", "00000003", "00000004"}))
        << "one nonce, counted up across paths";

    // A challenge whose body is large or slow costs its connection.
    for (const Fault fault : {Fault::None, Fault::TrickleBody}) {
        // The path takes the fault's enumerator value, so each pass scripts a path of its own.
        const std::string path = "/page" + std::to_string(int(fault));
        machine.Script(path, [&machine, fault](const support::RecordedRequest& request) {
            const Credentials ann{Credentials::Scheme::Basic, "ann", "pw"};
            if (machine.Authenticates(request, ann))
                return Reply(200, "text/plain", "p");
            Reply challenge = machine.Challenge(ann.scheme);
            // 8192 bytes is more than the 4 KiB that is read and dropped, and the trickling 600
            // bytes come too slowly, so in both cases the challenge's connection is given up and
            // the answer needs a new one.
            challenge.body = std::string(fault == Fault::None ? 8192 : 600, 'x');
            challenge.fault = fault;
            return challenge;
        });
        const std::size_t before = machine.Counters().connections;
        EXPECT_EQ(Request(machine, path, Account("ann", "pw")).status, 200);
        EXPECT_GT(machine.Counters().connections, before) << path;
    }
}

// An unread body is read and dropped to keep the connection only while it
// is small (4 KiB), whether its length was announced or not.
TEST(ConnectionReuseTest, AnUnreadBodyKeepsTheConnectionOnlyWhenSmall)
{
    FakeMachine machine{FakeMachine::Options("127.0.0.13")};
    machine.Script("/open", Reply(200, "text/plain", "o"));
    // Leaves a kept connection, which each case below either reuses or loses.
    EXPECT_EQ(Request(machine, "/open").status, 200);
    // Body size, framing, and whether the connection survives: 3000 bytes is within 4 KiB and
    // kept; 6000 and 12000 are not.
    const std::tuple<std::size_t, Fault, bool> cases[] = {
        {3000, Fault::None, true},     {3000, Fault::Chunked, true},   {6000, Fault::None, false},
        {6000, Fault::Chunked, false}, {12000, Fault::Chunked, false},
    };
    for (const auto& [size, framing, kept] : cases) {
        machine.Script("/unread", Reply(200, "text/plain", std::string(size, 'u'), framing));
        const std::size_t before = machine.Counters().connections;
        boost::system::error_code failure;
        const auto connection = transport::connection::create(machine.Address(), failure);
        connection->set_timeouts({5s, 1, 5s, 5s});
        ASSERT_TRUE(connection->open_request(machine.Port(), failure) &&
                    connection->send(transport::method::get, "/unread", nullptr, failure));
        // Ends the request with the body unread; it is either drained or the connection dropped.
        connection->end_request();
        EXPECT_EQ(Request(machine, "/open").status, 200);
        // A kept connection serves the next /open without a new connect, so the count rises by 0;
        // otherwise by 1.
        EXPECT_EQ(machine.Counters().connections - before, kept ? 0u : 1u)
            << size << (framing == Fault::Chunked ? " chunked" : " announced");
    }
}

TEST(ConnectionReuseTest, ACancelledOrTimedOutRequestsConnectionIsNeverReused)
{
    FakeMachine machine{FakeMachine::Options("127.0.0.13")};
    machine.Script("/open", Reply(200, "text/plain", "o"));
    machine.Script("/stall", Reply(200, "text/plain", "", Fault::Stall));
    // One request on its own connection object, optionally cancelled once it is over; returns the
    // first error.
    const auto run = [&machine](const std::string& path, bool cancelAfter) {
        boost::system::error_code failure;
        const auto connection = transport::connection::create(machine.Address(), failure);
        connection->set_timeouts({5s, 1, 5s, 300ms});
        std::vector<unsigned char> body;
        if (connection->open_request(machine.Port(), failure) &&
            connection->send(transport::method::get, path, nullptr, failure))
            connection->read_body(body, failure);
        if (cancelAfter)
            connection->cancel();
        return failure;
    };
    // The cancel comes after the reply was read, so no error, but the connection is still not
    // kept.
    EXPECT_FALSE(run("/open", true)) << "cancelled once the reply was in";
    EXPECT_EQ(run("/stall", false), transport::error::timed_out);
    EXPECT_FALSE(run("/open", false));
    // One connection per run: the first was cancelled and the second timed out, so none could pass
    // to the next.
    EXPECT_EQ(machine.Counters().connections, 3u);
}

TEST(ConnectionReuseTest, RequestsOnSeveralThreadsEachHoldAConnectionOfTheirOwnAndNeverRepeatACount)
{
    FakeMachine machine{FakeMachine::Options("127.0.0.17")};
    Reply slow(200, "text/plain", "f");
    slow.delay = 20ms; // so that the threads' requests overlap
    machine.Script("/feed", slow);
    machine.RequireCredentials("/feed", Credentials{Credentials::Scheme::Digest, "ann", "pw"});
    // Takes the challenge once beforehand, so every thread's request can carry credentials at
    // once.
    ASSERT_EQ(Request(machine, "/feed", Account("ann", "pw")).status, 200);
    std::vector<std::future<int>> workers;
    // Four threads of ten requests each; with the 20 ms delay they overlap, so each needs a
    // connection of its own.
    for (int thread = 0; thread < 4; ++thread) {
        workers.push_back(std::async(std::launch::async, [&machine] {
            int accepted = 0;
            for (int request = 0; request < 10; ++request)
                accepted += Request(machine, "/feed", Account("ann", "pw")).status == 200;
            return accepted;
        }));
    }
    for (auto& worker : workers)
        EXPECT_EQ(worker.get(), 10);
    // At most the one from the first request plus one per thread.
    EXPECT_LE(machine.Counters().connections, 1u + 4u);
    EXPECT_EQ(machine.Counters().challenges, 1u);
    std::set<std::string> counts;
    for (const support::RecordedRequest& request : machine.Requests()) {
        const std::string nc = DigestParam(request, "nc");
        // Bare requests are skipped; each nc sent with credentials must be new, since set::insert
        // reports a repeat as false.
        EXPECT_TRUE(request.authorization.empty() || counts.insert(nc).second) << "repeated " << nc;
    }
}

TEST(ConnectionCredentialsTest, CredentialsGoAtOnceOnlyForTheHostPortPathAndUserThatTookThem)
{
    FakeMachine first{FakeMachine::Options("127.0.0.14")};
    FakeMachine otherPort{FakeMachine::Options("127.0.0.14")};
    FakeMachine otherHost{FakeMachine::Options("127.0.0.15")};
    for (FakeMachine* machine : {&first, &otherPort, &otherHost}) {
        for (const char* path : {"/feed", "/other"}) {
            machine->Script(path, Reply(200, "text/plain", "f"));
            machine->RequireCredentials(path, Credentials{Credentials::Scheme::Basic, "ann", "pw"});
        }
    }
    const Account ann("ann", "pw");
    EXPECT_EQ(Request(first, "/feed", ann).status, 200);
    EXPECT_EQ(Request(first, "/feed", ann).status, 200);
    // Three requests: the bare first one, its answer, and the second call's request that carried
    // credentials at once.
    EXPECT_EQ(first.Requests().size(), 3u);
    EXPECT_EQ(first.Requests().back().user, "ann") << "sent at once the second time";

    // Each case changes one of port, host, path or user from the pair that took the credentials,
    // and each must start bare.
    const std::tuple<FakeMachine*, std::string, Account> unasked[] = {
        {&otherPort, "/feed", ann}, {&otherHost, "/feed", ann}, {&first, "/other", ann}, {&first, "/feed", {"bob", "pw"}}};
    for (const auto& [machine, path, account] : unasked) {
        const std::size_t before = machine->Requests().size();
        Request(*machine, path, account);
        ASSERT_GT(machine->Requests().size(), before);
        EXPECT_EQ(machine->Requests()[before].authorization, "") << machine->Port() << path << account.first;
    }

    // Refused when sent at once: the challenge is answered once, then forgotten.
    first.RequireCredentials("/feed", Credentials{Credentials::Scheme::Basic, "ann", "changed"});
    std::size_t before = first.Requests().size();
    EXPECT_EQ(Request(first, "/feed", ann).status, 401);
    // Two requests: credentials sent at once and refused, then the challenge answered once more
    // and refused.
    EXPECT_EQ(first.Requests().size(), before + 2);
    before = first.Requests().size();
    EXPECT_EQ(Request(first, "/feed", ann).status, 401);
    // After that second refusal the credentials are forgotten and the next request goes out bare.
    EXPECT_EQ(first.Requests().at(before).authorization, "");
}

TEST(ConnectionCredentialsTest, AStaleDigestNonceIsAnsweredOnceWithoutCountingAsARefusal)
{
    FakeMachine machine{FakeMachine::Options("127.0.0.16")};
    machine.Script("/feed", Reply(200, "text/plain", "f"));
    machine.RequireCredentials("/feed", Credentials{Credentials::Scheme::Digest, "ann", "pw"});
    const Account ann("ann", "pw");
    // Two requests, the bare one and its answer, which fix the nonce recorded below.
    EXPECT_EQ(Request(machine, "/feed", ann).status, 200);
    const std::string nonce = DigestParam(machine.Requests().back(), "nonce");
    machine.ExpireNonce();
    EXPECT_EQ(Request(machine, "/feed", ann).status, 200);
    EXPECT_EQ(Request(machine, "/feed", ann).status, 200);
    const auto requests = machine.Requests();
    ASSERT_EQ(requests.size(), 5u);
    // The third request, after the expiry, is sent at once with the old nonce.
    EXPECT_EQ(DigestParam(requests[2], "nonce"), nonce) << "sent at once with the nonce it had";
    // The fourth answers with a new nonce from the machine.
    EXPECT_NE(DigestParam(requests[3], "nonce"), nonce);
    EXPECT_EQ(DigestParam(requests[4], "nonce"), DigestParam(requests[3], "nonce"));
    // The fifth, from the third call, reuses that nonce and counts on: the fourth sent nc 1, this
    // one nc 2, so the stale refusal did not forget the credentials.
    EXPECT_EQ(DigestParam(requests[4], "nc"), "00000002");

    // A path whose every reply is a challenge marked stale.
    machine.Script("/stale", [&machine](const support::RecordedRequest&) {
        Reply challenge = machine.Challenge(Credentials::Scheme::Digest);
        challenge.headers[0].second += ", stale=true";
        return challenge;
    });
    EXPECT_EQ(Request(machine, "/stale", ann).status, 401);
    // The bare request, the answer, and one more answer to the stale challenge; a second stale
    // challenge is not answered, and 401 is returned.
    EXPECT_EQ(machine.Requests().size(), 5u + 3u) << "the challenge answered, and a stale answer once more";
}

// HTTPS to a machine with a self-signed certificate, with the pins kept in a
// folder of the test's own.
class PinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No body: the transfer is over with the headers, leaving the connection free for reuse.
        machine.Script("/page", Reply(200, "text/plain", ""));
        // Pins go to the test's own folder, reset by TearDown, so that no test sees another's
        // records.
        transport::set_known_machines_folder(folder.Folder());
    }

    void TearDown() override { transport::set_known_machines_folder(""); }

    // HTTPS GET of /page on the given connection object; returns the first error.
    boost::system::error_code Get(transport::connection& connection)
    {
        boost::system::error_code failure;
        std::vector<unsigned char> body;
        connection.use_tls(true);
        if (connection.open_request(machine.Port(), failure) &&
            connection.send(transport::method::get, "/page", nullptr, failure))
            connection.read_body(body, failure);
        return failure;
    }

    // The same on a new connection object each call, which can still draw on a kept connection.
    boost::system::error_code Get()
    {
        boost::system::error_code failure;
        const auto connection = transport::connection::create(machine.Address(), failure);
        return connection ? Get(*connection) : failure;
    }

    support::TempDir folder;
    // A machine whose certificate is self-signed for its own address, so trust can only come from
    // the pin record.
    FakeMachine machine{FakeMachine::Options("127.0.0.11", support::SelfSignedCertificate("127.0.0.11"))};
};

TEST_F(PinTest, AKeyThatCannotBeRecordedIsRefusedOnEveryRequest)
{
    // Read and search only: the folder's record cannot be written.
    boost::filesystem::permissions(folder.Path(), boost::filesystem::owner_read | boost::filesystem::owner_exe);
    // Held for the rest of the test, so the restricted permission bits stay in effect.
    const support::ScopedNoPermissionOverride asEveryUser;
    boost::system::error_code failure;
    const auto connection = transport::connection::create(machine.Address(), failure);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(Get(*connection), transport::error::certificate_untrusted);
    // The same object again: the refused connection did not stay usable.
    EXPECT_EQ(Get(*connection), transport::error::certificate_untrusted) << "the refused connection was reused";
    // No request was sent: a key that cannot be recorded is refused, not trusted.
    EXPECT_TRUE(machine.Requests().empty()) << "a key that is not recorded is not trusted with a request";
}

TEST_F(PinTest, AnUnreadableRecordRefusesEveryKeyAndIsKeptWhole)
{
    const boost::filesystem::path file = folder.Path() / "known_machines";
    // A record in the file's format of address, port and key, for another machine.
    const std::string others = "127.0.0.99 443 sha256:00\n";
    std::ofstream(file.string()) << others;
    // Write only, so the record cannot be read.
    boost::filesystem::permissions(file, boost::filesystem::owner_write);
    {
        const support::ScopedNoPermissionOverride asEveryUser;
        EXPECT_EQ(Get(), transport::error::certificate_untrusted);
    }
    EXPECT_TRUE(machine.Requests().empty()) << "nothing may go to a machine whose key cannot be checked";
    // The record is left as it was, with no entry added for the new key.
    EXPECT_EQ(support::ReadFile(file), others);
}

TEST_F(PinTest, AMissingFolderIsMadePrivatelyForTheFirstKey)
{
    const boost::filesystem::path pins = folder.Path() / "config" / "pins";
    // Two levels that do not yet exist.
    transport::set_known_machines_folder(pins.string());
    EXPECT_FALSE(Get());
    EXPECT_FALSE(Get()) << "the recorded key matches";
    // Created with owner read, write and search only.
    EXPECT_EQ(boost::filesystem::status(pins).permissions(), boost::filesystem::owner_all);
    // The record starts with the machine's address.
    EXPECT_EQ(support::ReadFile(pins / "known_machines").rfind("127.0.0.11 ", 0), 0u);
}

// A link planted under the name of a write once blocked every record.
TEST_F(PinTest, InterruptedWritesAreClearedAwayAndNoPlantedNameStopsARecord)
{
    const support::TempDir elsewhere;
    const boost::filesystem::path victim = elsewhere.Path() / "victim";
    std::ofstream(victim.string()) << "kept";
    // A link with the temporary file's name that points to a file outside the folder.
    boost::filesystem::create_symlink(victim, folder.Path() / "known_machines.tmp");
    // Two files with the temporary names; only the known_machines one is cleared.
    std::ofstream((folder.Path() / "known_machines.tmp-AbC123").string()) << "half";
    std::ofstream((folder.Path() / "other.tmp-AbC123").string()) << "not ours";
    transport::set_known_machines_folder(folder.Folder());
    // Setting the folder removes the link and the known_machines temporary file, and leaves
    // other.tmp-AbC123.
    EXPECT_EQ(support::FileNames(folder.Path()), (std::set<std::string>{"other.tmp-AbC123"}));

    // Planted again after the clean-up, so the write itself must not follow it.
    boost::filesystem::create_symlink(victim, folder.Path() / "known_machines.tmp");
    EXPECT_FALSE(Get());
    // The file the link pointed to is untouched.
    EXPECT_EQ(support::ReadFile(victim), "kept");
    const boost::filesystem::path file = folder.Path() / "known_machines";
    EXPECT_EQ(support::ReadFile(file).rfind("127.0.0.11 ", 0), 0u);
    // The record is readable and writable only by its owner.
    EXPECT_EQ(boost::filesystem::status(file).permissions(),
              boost::filesystem::owner_read | boost::filesystem::owner_write);
}

TEST_F(PinTest, AKeptConnectionServesOnlyWhileItsKeyIsTheOneOnRecord)
{
    EXPECT_FALSE(Get());
    EXPECT_FALSE(Get());
    // The second Get reused the first connection: one handshake.
    EXPECT_EQ(machine.Counters().handshakes, 1u);
    const boost::filesystem::path file = folder.Path() / "known_machines";
    const std::string recorded = support::ReadFile(file);
    // The stream truncates the file, leaving a different key on record for this address and port.
    std::ofstream(file.string()) << "127.0.0.11 " << machine.Port() << " sha256:00\n";
    EXPECT_EQ(Get(), transport::error::certificate_key_changed);
    // Only the two earlier requests arrived: the kept connection, whose key no longer matches the
    // record, was not used.
    EXPECT_EQ(machine.Requests().size(), 2u) << "the kept connection carried a request after the key changed";
    // Restoring the recorded key lets a new connection succeed, with a new handshake.
    std::ofstream(file.string()) << recorded;
    EXPECT_FALSE(Get());
    EXPECT_EQ(machine.Counters().handshakes, 2u);
}

} // namespace
