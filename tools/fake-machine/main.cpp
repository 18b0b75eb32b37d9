// A machine's information server on a loopback address, serving until
// interrupted and printing every request it receives. Scripted replies take
// the place of its own answers for their paths.
//
//   fake-machine --address 127.0.0.2 --port 8080 --user alice:Alice:secret
//                --document alice:doc1:scan.pdf:scan-thumbnail.jpg
//   fake-machine --reply /cgi-bin/GetUserList.cgi=users.xml ...
//   fake-machine --https --ca-out ca.pem ...    (trust ca.pem through SSL_CERT_FILE)
//   fake-machine --https ...                    (a self-signed certificate, as machines have)
//   fake-machine --dns-sd 5353 ...              (machine searches find it: NOCTAVI_SEARCH_TARGET=127.0.0.2:5353)
//   fake-machine --dns-sd 5353 --dns-sd-malformed ...  (each answer preceded by malformed datagrams)
//   fake-machine --handshake-delay 150 ...      (each new connection held 150 ms, as on a slow machine)
//   fake-machine --control ...                  (commands on standard input, one a line:)
//       publish OWNER:FILE[:THUMBNAIL]      file a document under the machine's next number and
//                                           signal its owner's subscription
//       signal ACCOUNT                      signal the user's subscription, as on news
//       restart                             switch the machine off and on: its box empties and
//                                           numbering starts again at 1, on the same port

#include <support/FakeInformationServer.h>
#include <support/FakeResponder.h>

#include <boost/algorithm/string/split.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/program_options.hpp>

#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>

#include <unistd.h>

namespace {

namespace options = boost::program_options;

// Reads the whole file as binary. It throws if the file cannot be opened, which ends the program
// during startup but only prints an error inside a control command.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string ContentTypeOf(const std::string& file)
{
    // If there is no dot, find_last_of gives npos and npos + 1 wraps to 0, so the whole name is
    // taken as the extension. For example, "users" falls through to text/html, while "scan.pdf"
    // gives "pdf". The comparisons are exact, so "PDF" also falls through.
    const std::string extension = file.substr(file.find_last_of('.') + 1);
    if (extension == "xml" || extension == "rss")
        return "text/xml; charset=UTF-8";
    if (extension == "jpg" || extension == "jpeg")
        return "image/jpeg";
    if (extension == "pdf")
        return "application/pdf";
    if (extension == "tif" || extension == "tiff")
        return "image/tiff";
    return "text/html";
}

// "PATH=FILE": the file's content answers the path.
void ScriptReply(support::FakeMachine& machine, const std::string& route)
{
    // The split is at the first '=', so the path cannot contain '=' but the file name can. For
    // example, "/cgi-bin/GetUserList.cgi=users.xml" scripts that path with the content of
    // users.xml, typed text/xml.
    const std::size_t equals = route.find('=');
    if (equals == std::string::npos)
        throw std::runtime_error("--reply wants PATH=FILE: " + route);
    const std::string file = route.substr(equals + 1);
    support::Reply reply;
    // The file is read once, here, so later edits to it do not change the scripted reply.
    reply.body = ReadFile(file);
    reply.contentType = ContentTypeOf(file);
    machine.Script(route.substr(0, equals), reply);
}

// The fields of a colon-separated value; the last ones may be left out.
std::vector<std::string> Fields(const std::string& value, std::size_t least, std::size_t most, const char* what)
{
    std::vector<std::string> fields;
    // Adjacent colons give empty fields, and an empty value gives one empty field. So "alice"
    // yields 1 field and "alice::pw" yields 3.
    boost::algorithm::split(fields, value, [](char c) { return c == ':'; });
    if (fields.size() < least || fields.size() > most)
        throw std::runtime_error(std::string(what) + " has the wrong number of fields: " + value);
    // Pads the missing trailing fields with empty strings, so callers may index up to most - 1
    // without checking. For example, "alice" with most 3 becomes {"alice", "", ""}.
    fields.resize(most);
    return fields;
}

// "ID:DISPLAY NAME:PASSWORD"
void AddAccount(support::FakeInformationServer& server, const std::string& value)
{
    const std::vector<std::string> fields = Fields(value, 1, 3, "--user");
    // An empty display name falls back to the id. Both "alice" and "alice::pw" get the display
    // name "alice", and the first has an empty password.
    server.AddAccount(support::MachineAccount{fields[0], fields[1].empty() ? fields[0] : fields[1], fields[2]});
}

// Fills everything but the id. The title is the file name as given, and the content type comes
// from its extension.
support::StoredDocument DocumentOf(const std::string& owner, const std::string& file, const std::string& thumbnail)
{
    support::StoredDocument document;
    document.owner = owner;
    document.title = file;
    document.contentType = ContentTypeOf(file);
    document.content = ReadFile(file);
    // An empty thumbnail field, as left by the padding in Fields, means no thumbnail file is read.
    if (!thumbnail.empty())
        document.thumbnail = ReadFile(thumbnail);
    return document;
}

// "OWNER:ID:FILE[:THUMBNAIL FILE]"
void AddDocument(support::FakeInformationServer& server, const std::string& value)
{
    const std::vector<std::string> fields = Fields(value, 3, 4, "--document");
    // The id is fields[1] and is set afterwards, since DocumentOf leaves it out. For example,
    // "alice:doc1:scan.pdf:scan-thumbnail.jpg" gives owner alice, id doc1 and type
    // application/pdf.
    support::StoredDocument document = DocumentOf(fields[0], fields[2], fields[3]);
    document.id = fields[1];
    server.AddDocument(document);
}

// "OWNER:FILE[:THUMBNAIL FILE]"; gives the owner.
std::string Publish(support::FakeInformationServer& server, const std::string& value)
{
    const std::vector<std::string> fields = Fields(value, 2, 3, "publish");
    // Prints whatever the server's Publish returns. The owner is returned so the caller can signal
    // that owner's subscription.
    std::cout << "published " << server.Publish(DocumentOf(fields[0], fields[1], fields[2])) << std::endl;
    return fields[0];
}

void Signal(const support::FakeInformationServer& server, const std::string& account)
{
    // The result of SendSignal selects the message. False means the account had no subscription to
    // signal.
    std::cout << (server.SendSignal(account) ? "signalled " : "no subscription to signal for ") << account
              << std::endl;
}

// Reads the commands of --control from standard input, one a line, until it ends.
class Control {
public:
    // The stream_descriptor closes the descriptor it holds when destroyed. It is therefore given a
    // dup of standard input, so only the copy is closed and not fd 0.
    Control(boost::asio::io_context& io, support::FakeInformationServer& server)
        : input_(io, ::dup(STDIN_FILENO))
        , server_(server)
    {
        // Starts the first read at construction. The handler captures this, so the object must
        // outlive io.run(), which main ensures by holding it until after run returns.
        Read();
    }

private:
    void Read()
    {
        // async_read_until may take bytes past the newline into buffer_. getline below consumes
        // only one line, and the next call finds any further newline already buffered.
        boost::asio::async_read_until(input_, buffer_, '\n',
                                      [this](const boost::system::error_code& failure, std::size_t) {
                                          // On any error, including end of input, no further read
                                          // is queued. Commands stop, but the pending signal wait
                                          // keeps io running and the server serving.
                                          if (failure)
                                              return;
                                          std::istream lines(&buffer_);
                                          std::string line;
                                          std::getline(lines, line);
                                          // Each line is run before the next read is queued, so
                                          // commands execute one at a time and in order.
                                          Run(line);
                                          Read();
                                      });
    }

    void Run(const std::string& line)
    {
        std::istringstream words(line);
        std::string command;
        std::string argument;
        // Only the first two whitespace-separated words are used and the rest of the line is
        // ignored. The argument is empty when absent.
        words >> command >> argument;
        // A failing command, such as a wrong field count or an unreadable file, is reported here.
        // Neither the read loop nor the server ends.
        try {
            if (command == "publish")
                Signal(server_, Publish(server_, argument));
            else if (command == "signal")
                Signal(server_, argument);
            else if (command == "restart")
                Restart();
            else if (!command.empty())
                std::cerr << "fake-machine: unknown command: " << command << std::endl;
        } catch (const std::exception& e) {
            std::cerr << "fake-machine: " << e.what() << std::endl;
        }
    }

    void Restart()
    {
        server_.Restart();
        std::cout << "restarted" << std::endl;
    }

    boost::asio::posix::stream_descriptor input_;
    boost::asio::streambuf buffer_;
    support::FakeInformationServer& server_;
};

// Options never given are absent from the map, so as<> is reached only after count confirms
// presence. Each repetition of the option appears as one vector element.
template <class Add>
void ForEachValue(const options::variables_map& values, const char* option, Add add)
{
    if (values.count(option)) {
        for (const std::string& value : values[option].as<std::vector<std::string>>())
            add(value);
    }
}

void PrintRequest(const support::RecordedRequest& request)
{
    std::cout << request.method << ' ' << request.target;
    // The scheme and user appear only for authenticated requests, for example "GET /path [Basic
    // alice] body 0 bytes".
    if (!request.authScheme.empty())
        std::cout << " [" << request.authScheme << ' ' << request.user << ']';
    std::cout << " body " << request.body.size() << " bytes" << std::endl;
}

// There are three outcomes: plain HTTP; HTTPS with a self-signed certificate; or, with --ca-out, a
// new authority whose PEM is written out before it issues the machine's certificate. The authority
// is handed back so main owns it.
support::FakeMachine::Options MachineOptions(const options::variables_map& values,
                                             std::unique_ptr<support::TestAuthority>& authority)
{
    support::FakeMachine::Options result;
    result.address = values["address"].as<std::string>();
    result.port = values["port"].as<std::uint16_t>();
    if (!values.count("https"))
        return result;
    if (!values.count("ca-out")) {
        result.certificate = support::SelfSignedCertificate(result.address);
        return result;
    }
    authority = std::make_unique<support::TestAuthority>();
    std::ofstream(values["ca-out"].as<std::string>()) << authority->CertificatePem();
    result.certificate = authority->Issue(result.address);
    return result;
}

// Answers machine searches on the machine's address, publishing the machine
// as a printer and as the web service it serves.
std::unique_ptr<support::FakeResponder> StartResponder(const options::variables_map& values,
                                                       const support::FakeMachine& machine)
{
    // Without --dns-sd nothing answers searches. main holds the returned responder until it
    // returns, so answers continue for the whole run.
    if (!values.count("dns-sd"))
        return nullptr;
    using Type = support::PublishedService::Type;
    auto responder =
        std::make_unique<support::FakeResponder>(machine.Address(), values["dns-sd"].as<std::uint16_t>());
    const std::string name = values["machine-name"].as<std::string>();
    const Type web = values.count("https") ? Type::Https : Type::Http;
    // Publishes the host fake-machine.local with two services under the machine name: IPP on port
    // 631 with a "ty=" record, and the web service on the port the machine reports, typed Https
    // when --https is set.
    responder->Publish({machine.Address(), "fake-machine.local",
                        {{Type::Ipp, name, 631, {"ty=" + name}}, {web, name, machine.Port(), {}}}});
    responder->SetMalformed(values.count("dns-sd-malformed") > 0);
    std::cout << "dns-sd " << responder->Address() << ':' << responder->Port() << std::endl;
    return responder;
}

} // namespace

int main(int argc, char** argv)
{
    options::options_description description("fake-machine options");
    // user, document and reply may be repeated, and each occurrence adds one value. Port 0 lets
    // any free port be chosen.
    description.add_options()("help", "this text")(
        "address", options::value<std::string>()->default_value("127.0.0.1"), "loopback address to bind")(
        "port", options::value<std::uint16_t>()->default_value(0), "port (0: any free one)")(
        "https", "serve HTTPS")("ca-out", options::value<std::string>(), "sign with a new authority, written here")(
        "reply", options::value<std::vector<std::string>>(), "PATH=FILE: answer PATH with FILE")(
        "machine-name", options::value<std::string>()->default_value("Fake MFP"), "the machine's name")(
        "user", options::value<std::vector<std::string>>(), "ID:DISPLAY NAME:PASSWORD: a user account")(
        "document", options::value<std::vector<std::string>>(),
        "OWNER:ID:FILE[:THUMBNAIL]: a stored document, with a JPEG thumbnail")(
        "control", "take the commands publish, signal and restart on standard input")(
        "dns-sd", options::value<std::uint16_t>(), "PORT: answer machine searches on the machine's address")(
        "dns-sd-malformed", "answer each search with malformed datagrams first")(
        "handshake-delay", options::value<int>()->default_value(0), "MS: hold each new connection this long");
    try {
        options::variables_map values;
        // Unknown options or unparsable values throw here and end in the catch below with exit
        // status 1.
        options::store(options::parse_command_line(argc, argv, description), values);
        options::notify(values);
        if (values.count("help")) {
            std::cout << description;
            return 0;
        }
        // Declared before the server, so the authority is destroyed only after it.
        std::unique_ptr<support::TestAuthority> authority;
        support::FakeInformationServer server(MachineOptions(values, authority));
        support::FakeMachine& machine = server.Machine();
        server.SetIdentity(support::MachineIdentity{values["machine-name"].as<std::string>()});
        // Accounts and documents are added, and replies scripted, before the URL is printed and
        // the request loop starts.
        ForEachValue(values, "user", [&](const std::string& value) { AddAccount(server, value); });
        ForEachValue(values, "document", [&](const std::string& value) { AddDocument(server, value); });
        ForEachValue(values, "reply", [&](const std::string& value) { ScriptReply(machine, value); });
        machine.OnRequest(PrintRequest);
        machine.SetHandshakeDelay(std::chrono::milliseconds(values["handshake-delay"].as<int>()));
        // This line is printed before any dns-sd line, giving the address and port the machine
        // reports.
        std::cout << (values.count("https") ? "https://" : "http://") << machine.Address() << ':' << machine.Port()
                  << std::endl;
        const std::unique_ptr<support::FakeResponder> responder = StartResponder(values, machine);

        boost::asio::io_context io;
        // The handler ignores the error code and stops io in every case, so run returns once a
        // signal arrives or the wait fails.
        boost::asio::signal_set signals(io, SIGINT, SIGTERM);
        signals.async_wait([&io](const boost::system::error_code&, int) { io.stop(); });
        std::unique_ptr<Control> control;
        if (values.count("control"))
            control = std::make_unique<Control>(io, server);
        // Blocks until stopped. While waiting, the pending signal wait keeps run from returning
        // even after control input ends.
        io.run();
        // Read after io stops, so the totals cover the whole run.
        const support::MachineCounters counted = machine.Counters();
        std::cout << "connections " << counted.connections << ", handshakes " << counted.handshakes << ", challenges "
                  << counted.challenges << std::endl;
        return 0;
    } catch (const std::exception& e) {
        // Reached by option errors, unreadable files and malformed --user, --document or --reply
        // values during startup.
        std::cerr << "fake-machine: " << e.what() << std::endl;
        return 1;
    }
}
