/*
 * Wraps one transport connection to a single host for the request cycle of Open, Send, one receive
 * and CloseRequest. Open applies TLS and timeouts and opens a request. Send issues a GET or POST
 * and turns any status other than 200 into a typed exception. The body is then read as raw bytes,
 * into a parser's document, or into a file. The requestOpen_ flag makes end_request run once per
 * opened request, whether CloseRequest is reached from the destructor, from the next Open or
 * directly.
 */
#include <Noctavi/HTTP/Net.h>

#include <Noctavi/HTTP/Error.h>
#include <Noctavi/HTTP/InvalidResponse.h>
#include <Noctavi/HTTP/Mcmd.h>
#include <Noctavi/HTTP/NoAuthority.h>
#include <Noctavi/HTTP/OpenFailure.h>
#include <Noctavi/HTTP/Parser.h>
#include <Noctavi/HTTP/ServerError.h>

#include <transport/connection.hpp>
#include <transport/error.hpp>
#include <transport/known_machines.hpp>

#include <pelmo/system_error.hpp>

namespace HTTP {
namespace {

// A failure of the transport is the machine's; any other is the system's
// (the disk that a body is stored on, say).
[[noreturn]] void ThrowFailure(const boost::system::error_code& failure)
{
    if (failure.category() == transport::category())
        PELMO_THROW(Error() << TransportError(failure));
    // Any other category, such as a disk error from store_body, becomes a system error.
    PELMO_THROW(pelmo::system_error(failure));
}

// A failed create returns null with the error filled in, and that error is thrown. A constructed
// Net therefore never holds a null connection_.
std::unique_ptr<transport::connection> Connect(const std::string& host)
{
    boost::system::error_code failure;
    auto connection = transport::connection::create(host, failure);
    if (!connection)
        ThrowFailure(failure);
    return connection;
}

} // namespace

Net::Net(const std::string& host)
    : connection_(Connect(host))
{
}

Net::~Net()
{
    // This does nothing when no request was opened or the last one was already closed.
    CloseRequest();
}

void Net::Open(int port, bool secure, const Timeout& timeout)
{
    // A request left open by an earlier cycle is ended before the next one begins.
    CloseRequest();
    connection_->use_tls(secure);
    // The Timeout's connect, send and receive fields are taken as milliseconds, and RetryCount is
    // passed through unchanged.
    connection_->set_timeouts({std::chrono::milliseconds(timeout.ConnectTimeout), timeout.RetryCount,
                               std::chrono::milliseconds(timeout.SendTimeout),
                               std::chrono::milliseconds(timeout.ReceiveTimeout)});
    boost::system::error_code failure;
    // On failure requestOpen_ stays false, so no end_request follows for a request that never
    // opened.
    if (!connection_->open_request(port, failure))
        PELMO_THROW(OpenFailure() << TransportError(failure));
    requestOpen_ = true;
}

void Net::SetCredentials(const std::string& accountId, const std::string& password)
{
    connection_->set_credentials(accountId, password);
}

void Net::Send(MethodTag method, const std::string& path, const Mcmd* body)
{
    // Every method other than Fetch is sent as a POST.
    const transport::method verb = method == Fetch ? transport::method::get : transport::method::post;
    boost::system::error_code failure;
    // A null body sends the request without a document.
    if (!connection_->send(verb, path, body ? &body->Document() : nullptr, failure))
        PELMO_THROW(Error() << TransportError(failure));
    const int status = connection_->status();
    // A 403 becomes NoAuthority. Every other status besides 200, for example 404 or 500, becomes
    // ServerError, and both carry the status.
    if (status == 403)
        PELMO_THROW(NoAuthority() << HttpStatus(status));
    if (status != 200)
        PELMO_THROW(ServerError() << HttpStatus(status));
}

std::unique_ptr<std::vector<unsigned char>> Net::Recv()
{
    // The whole body comes back in one buffer owned by the caller.
    auto bytes = std::make_unique<std::vector<unsigned char>>();
    boost::system::error_code failure;
    if (!connection_->read_body(*bytes, failure))
        PELMO_THROW(Error() << TransportError(failure));
    return bytes;
}

void Net::RecvXml(XML::Parser& parser)
{
    transport::document& document = parser.GetDocument()->Document();
    // Clearing comes first, so a refused or failed read leaves the parser's document empty rather
    // than holding the previous reply.
    document.clear();
    // A reply of another kind is not parsed at all.
    if (connection_->type() != transport::content_type::xml)
        PELMO_THROW(InvalidResponse());
    boost::system::error_code failure;
    if (!connection_->read_body(document, failure))
        PELMO_THROW(Error() << TransportError(failure));
}

void Net::RecvAndSaveFile(const std::string& path)
{
    boost::system::error_code failure;
    // This goes through ThrowFailure, so a failure writing the file surfaces as a system error,
    // not as the machine's.
    if (!connection_->store_body(path, failure))
        ThrowFailure(failure);
}

Net::ContentKind Net::GetContentKind() const
{
    // Only the four known types get their own kind. Other, and any value the switch does not list,
    // give Other.
    switch (connection_->type()) {
    case transport::content_type::jpeg: return Jpeg;
    case transport::content_type::pdf: return Pdf;
    case transport::content_type::tiff: return Tiff;
    case transport::content_type::xml: return Xml;
    case transport::content_type::other: break;
    }
    return Other;
}

void Net::CloseRequest()
{
    // Calling this repeatedly is harmless: only the first call after an Open reaches end_request.
    if (!requestOpen_)
        return;
    connection_->end_request();
    requestOpen_ = false;
}

void Net::Cancel()
{
    // Cancelling leaves requestOpen_ set, so a later CloseRequest still ends the request.
    connection_->cancel();
}

void Net::SetKnownMachinesFolder(const std::string& folder)
{
    // This takes no connection and does not touch connection_.
    transport::set_known_machines_folder(folder);
}

} // namespace HTTP
