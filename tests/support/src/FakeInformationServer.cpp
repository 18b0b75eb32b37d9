/*
 * Serves a machine's information interface on top of a FakeMachine, so that a client can be tested
 * against a scripted peer. The constructor scripts a handler on the FakeMachine for each command
 * path, for the document page and for the thumbnail page, and AddAccount scripts one feed path per
 * account. Each handler holds a shared_ptr to State, so the handlers and the test-facing methods
 * share accounts, documents, subscriptions and the print log under one mutex. A command is read
 * from an XML body and checked against its expected shape before it is answered with a RESPONSE
 * document whose RESULT comes first. Publish gives ids and publication times that only go up, and
 * Restart empties the documents but keeps later times ahead of every earlier one.
 */
#include <support/FakeInformationServer.h>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <sstream>

namespace support {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Replaces the four characters that would break element text or a double-quoted attribute; an
// apostrophe passes through unchanged.
std::string Escaped(const std::string& text)
{
    std::string result;
    for (char c : text) {
        switch (c) {
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        case '"': result += "&quot;"; break;
        default: result += c;
        }
    }
    return result;
}

// Keeps the unreserved URI characters and writes every other byte as '%' plus two upper-case hex
// digits, e.g. a space (0x20) gives c >> 4 = 2 and c & 0x0F = 0, so "%20".
std::string PercentEncoded(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string result;
    // Iterating as unsigned char keeps bytes above 0x7F non-negative, both for isalnum and as
    // indexes into hex.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            result += static_cast<char>(c);
        } else {
            result += '%';
            result += hex[c >> 4];
            result += hex[c & 0x0F];
        }
    }
    return result;
}

std::string Element(const std::string& name, const std::string& text)
{
    return '<' + name + '>' + Escaped(text) + "</" + name + '>';
}

// Error replies carry only the status number as an HTML page.
Reply Status(int status)
{
    return Reply(status, "text/html", "<html><body>" + std::to_string(status) + "</body></html>");
}

// RESULT always comes first inside RESPONSE, and any extra elements follow it in the order given;
// Response("SUCCESS") yields just the RESULT element.
Reply Response(const std::string& result, const std::string& elements = std::string())
{
    return Reply(200, "text/xml; charset=UTF-8",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RESPONSE>" + Element("RESULT", result) + elements +
                     "</RESPONSE>\n");
}

// An RFC 822 date-time in UTC, spelt the same in every locale.
std::string PublicationTime(std::time_t at)
{
    // The names come from these tables rather than strftime, so the text does not depend on the
    // process locale.
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm utc{};
    // gmtime_r converts to UTC into a local struct; tm_year counts from 1900 and tm_mon from 0,
    // matching the offsets used below.
    gmtime_r(&at, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %d %02d:%02d:%02d +0000", days[utc.tm_wday], utc.tm_mday,
                  months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

std::vector<std::string> KeysOf(const Pairs& pairs)
{
    std::vector<std::string> keys;
    for (const auto& pair : pairs)
        keys.push_back(pair.first);
    return keys;
}

// Accepts only when the whole string is a decimal long: empty text, a leading space or '+',
// trailing characters or overflow give nullopt. "80x" stops at 'x' and fails; "-5" parses, and
// callers range-check it.
std::optional<long> Number(const std::string& text)
{
    long value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || failure != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A command as the machine reads it: its word and the PARAM children in order.
struct Command {
    std::string word;
    Pairs params;
    // Records that a PARAM element was seen, even an empty one, so "no PARAM" and "PARAM with no
    // children" stay distinct for HasShape.
    bool hasParam = false;
};

// Only a POST whose Content-Type starts with text/xml is read; rfind at position 0 is a prefix
// test. Any parse error, a missing REQUEST root, or a child out of the order COMMAND then at most
// one PARAM gives nullopt.
std::optional<Command> ReadCommand(const RecordedRequest& request)
{
    if (request.method != "POST" || request.contentType.rfind("text/xml", 0) != 0)
        return std::nullopt;
    namespace pt = boost::property_tree;
    pt::ptree document;
    try {
        std::istringstream body(request.body);
        pt::read_xml(body, document);
    } catch (const pt::xml_parser_error&) {
        return std::nullopt;
    }
    const auto root = document.get_child_optional("REQUEST");
    // The REQUEST element must be the only top-level node of the parsed tree.
    if (document.size() != 1 || !root)
        return std::nullopt;
    Command command;
    for (const auto& [name, child] : *root) {
        if (name == "COMMAND" && command.word.empty() && !command.hasParam) {
            // A PARAM is accepted only after a non-empty word, and nothing at all after a PARAM,
            // because hasParam blocks both branches.
            command.word = child.data();
        } else if (name == "PARAM" && !command.word.empty() && !command.hasParam) {
            command.hasParam = true;
            // Each direct child of PARAM becomes a key/value pair in document order; HasShape
            // compares that order exactly.
            for (const auto& [key, value] : child)
                command.params.emplace_back(key, value.data());
        } else {
            return std::nullopt;
        }
    }
    return command;
}

// The path a command is served on, the word it must carry and the exact ordered names of its
// parameters.
struct CommandShape {
    const char* path;
    const char* word;
    std::vector<std::string> params;
};

// The constructor scripts each entry and its handlers keep a reference to the entry, which the
// static storage of this array keeps valid.
const CommandShape kCommands[] = {
    {"/cgi-bin/GetMachineSettings.cgi", "GETMACHINESETTINGS", {}},
    {"/cgi-bin/GetUserInfo.cgi", "GETUSERINFO", {"USERNAME"}},
    {"/cgi-bin/GetUserList.cgi", "GETUSERLIST", {}},
    {"/cgi-bin/SubscribeToFeed.cgi", "SUBSCRIBETOFEED", {"USERNAME", "PASSWORD", "LISTENPORT"}},
    {"/cgi-bin/UnSubscribeToFeed.cgi", "UNSUBSCRIBETOFEED", {"USERNAME"}},
};

// Commands without parameters carry no PARAM at all.
bool HasShape(const Command& command, const CommandShape& shape)
{
    // All three must hold: same word, a PARAM present exactly when names are expected, and the
    // same names in the same order. GETUSERINFO with USERNAME plus one extra key fails, because
    // the key lists differ.
    return command.word == shape.word && command.hasParam == !shape.params.empty() &&
           KeysOf(command.params) == shape.params;
}

} // namespace

// Where a subscribed user's client is to be signalled.
struct Subscriber {
    // Already limited to 1..65535 by Subscribe, so the cast to a 16-bit port in SendSignal keeps
    // the value.
    long port;
    // The peer address of the subscribing request; signals are sent there.
    std::string client;
};

// base and machine are set once in the constructor before any handler is scripted; every other
// field is read and written only while mutex is held.
struct FakeInformationServer::State {
    std::string base;
    const FakeMachine* machine = nullptr;
    // Mutable so that const members such as Feed can lock it.
    mutable std::mutex mutex;
    Credentials::Scheme authentication = Credentials::Scheme::Basic;
    MachineIdentity identity;
    std::map<std::string, MachineAccount> accounts;
    std::vector<StoredDocument> documents;
    std::map<std::string, Subscriber> subscriptions;
    std::vector<std::string> printed;
    // While set, every well-formed command is answered with this RESULT instead of its real
    // outcome.
    std::optional<std::string> forcedResult;
    // Publish pre-increments it, so ids count "1", "2", ...; Restart sets it back to 0, so ids
    // repeat after a restart.
    long lastNumber = 0;
    // The time last given to a published document; together with restartedAt it keeps publication
    // times from going backwards.
    std::time_t lastPublished = 0;
    std::time_t restartedAt = 0;

    std::string FeedAddress(const std::string& account) const { return base + "/rss/" + account + ".xml"; }
    std::string ThumbnailAddress(const std::string& id) const
    {
        // The id goes into a query value, so it is percent-encoded: id "a/b" gives DC=a%2Fb.
        return base + "/thumbnail.htm?DC=" + PercentEncoded(id);
    }

    // Returns the first document with the id; the pointer stays valid only until documents
    // changes, so callers use it under the lock.
    StoredDocument* FindDocument(const std::string& id)
    {
        const auto found =
            std::find_if(documents.begin(), documents.end(), [&](const StoredDocument& d) { return d.id == id; });
        return found == documents.end() ? nullptr : &*found;
    }

    // An unknown account fails without asking the machine; otherwise the machine checks the
    // request against the current scheme and the account's stored password.
    bool Authenticated(const RecordedRequest& request, const std::string& account) const
    {
        const auto found = accounts.find(account);
        return found != accounts.end() &&
               machine->Authenticates(request, Credentials{authentication, account, found->second.password});
    }

    Reply Unauthorized() const { return machine->Challenge(authentication); }

    Reply AnswerCommand(const CommandShape& shape, const RecordedRequest& request);
    Reply Answer(const Command& command, const std::string& client);
    Reply UserInfo(const std::string& account) const;
    Reply UserList() const;
    Reply Subscribe(const std::string& account, const std::string& password, const std::string& port,
                    const std::string& client);
    Reply Unsubscribe(const std::string& account);

    Reply Feed(const std::string& account, const RecordedRequest& request) const;
    std::string Item(const StoredDocument& document) const;
    Reply Thumbnail(const RecordedRequest& request);
    Reply DocumentPage(const RecordedRequest& request);
    Reply Download(const Pairs& query);
    Reply Print(const Pairs& query, const RecordedRequest& request);
    Reply Delete(const Pairs& query, const RecordedRequest& request);
};

// The shape is checked before locking, so a malformed command gets 400 even when a result is
// forced.
Reply FakeInformationServer::State::AnswerCommand(const CommandShape& shape, const RecordedRequest& request)
{
    const std::optional<Command> command = ReadCommand(request);
    if (!command || !HasShape(*command, shape))
        return Status(400);
    const std::lock_guard<std::mutex> lock(mutex);
    if (forcedResult)
        return Response(*forcedResult);
    return Answer(*command, request.client);
}

Reply FakeInformationServer::State::Answer(const Command& command, const std::string& client)
{
    // Index i exists because HasShape matched the parameter list to the shape for this word before
    // Answer was reached.
    const auto param = [&](std::size_t i) { return command.params[i].second; };
    if (command.word == "GETMACHINESETTINGS")
        return Response("SUCCESS", Element("SECURITYPOLICY", std::to_string(identity.securityPolicy)) +
                                       Element("GUESTLOGIN", std::to_string(identity.guestLogin)) +
                                       Element("MACHINENAME", identity.name));
    if (command.word == "GETUSERINFO")
        return UserInfo(param(0));
    if (command.word == "GETUSERLIST")
        return UserList();
    if (command.word == "SUBSCRIBETOFEED")
        return Subscribe(param(0), param(1), param(2), client);
    // Only UNSUBSCRIBETOFEED is left, since every command here matched one of the kCommands words.
    return Unsubscribe(param(0));
}

Reply FakeInformationServer::State::UserInfo(const std::string& account) const
{
    const auto found = accounts.find(account);
    if (found == accounts.end())
        return Response("FAIL_NO_SUCH_USER");
    return Response("SUCCESS", Element("DISPLAYNAME", found->second.displayName));
}

Reply FakeInformationServer::State::UserList() const
{
    std::string users;
    // The map iterates in key order, so users are listed sorted by id; COUNT is the number of
    // accounts.
    for (const auto& [id, account] : accounts)
        users += "<USER>" + Element("DISPLAYNAME", account.displayName) + Element("USERNAME", id) + "</USER>";
    return Response("SUCCESS", Element("COUNT", std::to_string(accounts.size())) + users);
}

Reply FakeInformationServer::State::Subscribe(const std::string& account, const std::string& password,
                                              const std::string& port, const std::string& client)
{
    const auto found = accounts.find(account);
    if (found == accounts.end())
        return Response("FAIL_NO_SUCH_USER");
    // Commands carry the password in their body and it is compared as plain text; no HTTP
    // authentication is asked for commands.
    if (found->second.password != password)
        return Response("FAIL_AUTHENTICATE");
    const std::optional<long> listenPort = Number(port);
    // Text that is not a number and numbers outside the port range give the same failure.
    if (!listenPort || *listenPort < 1 || *listenPort > 65535)
        return Response("FAIL_LISTENPORT_UNREACHABLE");
    // Subscribing again replaces the earlier port and client.
    subscriptions[account] = Subscriber{*listenPort, client};
    return Response("SUCCESS", Element("FEEDRSS", FeedAddress(account)));
}

Reply FakeInformationServer::State::Unsubscribe(const std::string& account)
{
    if (accounts.count(account) == 0)
        return Response("FAIL_NO_SUCH_USER");
    // erase returns how many entries went; 0 means the account exists but has no subscription.
    if (subscriptions.erase(account) == 0)
        return Response("FAIL_NO_FEED_REGISTERED");
    return Response("SUCCESS");
}

Reply FakeInformationServer::State::Feed(const std::string& account, const RecordedRequest& request) const
{
    const std::lock_guard<std::mutex> lock(mutex);
    // Authentication is checked before the subscription, so a client without valid credentials
    // gets 401 even for an account it is not subscribed as.
    if (!Authenticated(request, account))
        return Unauthorized();
    if (subscriptions.count(account) == 0)
        return Status(404);
    std::string items;
    std::string date = "Tue, 09 Dec 2008 10:00:00 +0900";
    // Items follow the order of documents, and lastBuildDate ends as the publication time of the
    // account's last document in that order; with none, the fixed fallback text stays.
    for (const StoredDocument& document : documents) {
        if (document.owner == account) {
            items += Item(document);
            date = document.published;
        }
    }
    return Reply(200, "application/rss+xml",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel>" +
                     Element("title", identity.name + ": " + accounts.at(account).displayName) +
                     Element("link", base + "/noctavi.htm") + Element("lastBuildDate", date) + items +
                     "</channel></rss>\n");
}

// The description is escaped markup whose link is the thumbnail's address.
std::string FakeInformationServer::State::Item(const StoredDocument& document) const
{
    // The address is escaped once for the attribute, and Element escapes the whole markup again,
    // so a reader unescapes the description once as XML and once more as HTML to get the address.
    const std::string thumbnail = Escaped(ThumbnailAddress(document.id));
    const std::string markup = "<p>" + Escaped(document.title) + "</p><a href=\"" + thumbnail + "\"><img src=\"" +
                               thumbnail + "\" alt=\"thumbnail\"/></a>";
    return "<item>" + Element("title", document.title) + Element("description", markup) +
           Element("category", document.category) + Element("guid", document.id) +
           Element("pubDate", document.published) + "</item>";
}

Reply FakeInformationServer::State::Thumbnail(const RecordedRequest& request)
{
    const std::vector<std::string> keys = KeysOf(request.queryPairs);
    // The first key must be DC and exactly one key must be ntv; other keys are allowed anywhere
    // after the first.
    if (keys.empty() || keys.front() != "DC" || std::count(keys.begin(), keys.end(), "ntv") != 1)
        return Status(400);
    const std::lock_guard<std::mutex> lock(mutex);
    // An unknown document gives 404 before any credentials are checked; a known one needs its
    // owner's credentials, and an empty thumbnail then gives 404.
    const StoredDocument* document = FindDocument(request.queryPairs[0].second);
    if (!document)
        return Status(404);
    if (!Authenticated(request, document->owner))
        return Unauthorized();
    if (document->thumbnail.empty())
        return Status(404);
    return Reply(200, "image/jpeg", document->thumbnail);
}

Reply FakeInformationServer::State::DocumentPage(const RecordedRequest& request)
{
    const Pairs& query = request.queryPairs;
    const std::vector<std::string> keys = KeysOf(query);
    // The mode is the value of the first pair; the exact key lists below ensure that pair is NTV.
    const std::optional<long> mode = query.empty() ? std::nullopt : Number(query[0].second);
    const std::lock_guard<std::mutex> lock(mutex);
    // NTV=1 downloads and NTV=2 prints with keys NTV, DC, UN, ISR in that order; e.g.
    // "NTV=5&DC=7&UN=u1" selects Delete, while the same keys in another order give 400.
    if ((mode == 1 || mode == 2) && keys == std::vector<std::string>{"NTV", "DC", "UN", "ISR"})
        return mode == 1 ? Download(query) : Print(query, request);
    if (mode == 5 && keys == std::vector<std::string>{"NTV", "DC", "UN"})
        return Delete(query, request);
    if ((mode == 3 || mode == 4) && keys == std::vector<std::string>{"NTV", "UN"})
        return Reply(200, "text/html", "<html><body>Page " + std::to_string(*mode) + "</body></html>");
    return Status(400);
}

// Downloads go without credentials: the document ID is the key.
Reply FakeInformationServer::State::Download(const Pairs& query)
{
    // Positions follow the checked key order: 1 is DC, 2 is UN, 3 is ISR. The document must belong
    // to the UN account or it is reported as not found.
    StoredDocument* document = FindDocument(query[1].second);
    if (!document || document->owner != query[2].second)
        return Status(404);
    // ISR=1 marks the document read; nothing here clears the flag again.
    document->read = document->read || query[3].second == "1";
    return Reply(200, document->contentType, document->content);
}

Reply FakeInformationServer::State::Print(const Pairs& query, const RecordedRequest& request)
{
    // Credentials are checked before the lookup, so an unauthenticated request gets 401 whether or
    // not the document exists; another owner's document gives 403.
    if (!Authenticated(request, query[2].second))
        return Unauthorized();
    StoredDocument* document = FindDocument(query[1].second);
    if (!document)
        return Status(404);
    if (document->owner != query[2].second)
        return Status(403);
    document->read = document->read || query[3].second == "1";
    // Every successful print is appended, so printing twice records the id twice.
    printed.push_back(document->id);
    return Reply(200, "text/html", "<html><body>Printing</body></html>");
}

Reply FakeInformationServer::State::Delete(const Pairs& query, const RecordedRequest& request)
{
    const std::string& account = query[2].second;
    if (!Authenticated(request, account))
        return Unauthorized();
    StoredDocument* document = FindDocument(query[1].second);
    if (!document)
        return Status(404);
    // Deleting needs both ownership and the account's mayDelete.
    if (document->owner != account || !accounts.at(account).mayDelete)
        return Status(403);
    // The pointer's offset from data() is its index, turned back into an iterator for erase.
    documents.erase(documents.begin() + (document - documents.data()));
    return Reply(200, "text/html", "<html><body>Deleted</body></html>");
}

// Handlers capture a copy of the shared_ptr to State, so State stays alive as long as the
// FakeMachine keeps the handlers.
FakeInformationServer::FakeInformationServer(const FakeMachine::Options& options)
    : state_(std::make_shared<State>())
    , machine_(std::make_unique<FakeMachine>(options))
{
    // Port() is the port actually bound, so Options with port 0 still give a usable base address.
    state_->base = (options.certificate ? "https://" : "http://") + machine_->Address() + ':' +
                   std::to_string(machine_->Port());
    state_->machine = machine_.get();
    const std::shared_ptr<State> state = state_;
    for (const CommandShape& shape : kCommands)
        machine_->Script(shape.path, [state, &shape](const RecordedRequest& r) { return state->AnswerCommand(shape, r); });
    machine_->Script("/noctavi.htm", [state](const RecordedRequest& r) { return state->DocumentPage(r); });
    machine_->Script("/thumbnail.htm", [state](const RecordedRequest& r) { return state->Thumbnail(r); });
}

FakeInformationServer::~FakeInformationServer() = default;

std::string FakeInformationServer::BaseAddress() const
{
    return state_->base;
}

std::string FakeInformationServer::FeedAddress(const std::string& account) const
{
    return state_->FeedAddress(account);
}

std::string FakeInformationServer::ThumbnailAddress(const std::string& documentId) const
{
    return state_->ThumbnailAddress(documentId);
}

void FakeInformationServer::SetIdentity(const MachineIdentity& identity)
{
    const std::lock_guard<std::mutex> lock(state_->mutex);
    state_->identity = identity;
}

void FakeInformationServer::SetAuthentication(Credentials::Scheme scheme)
{
    const std::lock_guard<std::mutex> lock(state_->mutex);
    state_->authentication = scheme;
}

void FakeInformationServer::AddAccount(const MachineAccount& account)
{
    {
        const std::lock_guard<std::mutex> lock(state_->mutex);
        state_->accounts[account.id] = account;
    }
    const std::shared_ptr<State> state = state_;
    const std::string id = account.id;
    // The feed path is scripted outside the lock; adding the same id again replaces both the
    // account and its feed handler.
    machine_->Script("/rss/" + id + ".xml", [state, id](const RecordedRequest& r) { return state->Feed(id, r); });
}

void FakeInformationServer::AddDocument(const StoredDocument& document)
{
    const std::lock_guard<std::mutex> lock(state_->mutex);
    state_->documents.push_back(document);
}

std::string FakeInformationServer::Publish(StoredDocument document)
{
    const std::lock_guard<std::mutex> lock(state_->mutex);
    State& state = *state_;
    // The time never goes back: it is the largest of now, the post-restart floor and the last one
    // given. Two publications in the same second share a time.
    state.lastPublished = std::max({std::time(nullptr), state.restartedAt, state.lastPublished});
    document.id = std::to_string(++state.lastNumber);
    document.published = PublicationTime(state.lastPublished);
    state.documents.push_back(document);
    return document.id;
}

void FakeInformationServer::Restart()
{
    {
        const std::lock_guard<std::mutex> lock(state_->mutex);
        State& state = *state_;
        // Only documents and numbering are reset; accounts, subscriptions, the print log and a
        // forced result stay.
        state.documents.clear();
        state.lastNumber = 0;
        // One second past the last publication, so the first document after a restart is dated
        // after every document before it, even though its id repeats.
        state.restartedAt = std::max(std::time(nullptr), state.lastPublished + 1);
    }
    // The machine restarts outside the lock.
    machine_->Restart();
}

void FakeInformationServer::RemoveDocument(const std::string& id)
{
    const std::lock_guard<std::mutex> lock(state_->mutex);
    std::vector<StoredDocument>& documents = state_->documents;
    // Removes every document with the id; an unknown id changes nothing.
    documents.erase(std::remove_if(documents.begin(), documents.end(),
                                   [&](const StoredDocument& document) { return document.id == id; }),
                    documents.end());
}

void FakeInformationServer::ForceResult(std::optional<std::string> result)
{
    const std::lock_guard<std::mutex> lock(state_->mutex);
    state_->forcedResult = std::move(result);
}

std::optional<long> FakeInformationServer::Subscription(const std::string& account) const
{
    const std::lock_guard<std::mutex> lock(state_->mutex);
    const auto found = state_->subscriptions.find(account);
    // The port a subscription asked to be signalled on, or nullopt when the account is not
    // subscribed.
    return found == state_->subscriptions.end() ? std::nullopt : std::optional<long>(found->second.port);
}

bool FakeInformationServer::SendSignal(const std::string& account, const SignalOptions& options) const
{
    // The subscriber is copied under the lock and the datagram is sent after it is released.
    std::optional<Subscriber> subscriber;
    {
        const std::lock_guard<std::mutex> lock(state_->mutex);
        if (const auto found = state_->subscriptions.find(account); found != state_->subscriptions.end())
            subscriber = found->second;
    }
    if (!subscriber)
        return false;
    // Sent from options.from when given, else from the machine's own address.
    SendDatagram(options.from.value_or(machine_->Address()), subscriber->client,
                 static_cast<std::uint16_t>(subscriber->port), options.size);
    return true;
}

std::optional<StoredDocument> FakeInformationServer::Document(const std::string& id) const
{
    const std::lock_guard<std::mutex> lock(state_->mutex);
    const StoredDocument* document = state_->FindDocument(id);
    // Returns a copy, so later changes to the server do not reach the caller.
    return document ? std::optional<StoredDocument>(*document) : std::nullopt;
}

std::vector<std::string> FakeInformationServer::Printed() const
{
    const std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->printed;
}

} // namespace support
