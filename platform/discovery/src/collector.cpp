/*
 * Parses the DNS replies of one discovery round with ldns and keeps, within fixed limits, the
 * instance labels seen under three service types, their PTR links, SRV locations, TXT "ty" values
 * and A addresses, all keyed by canonical wire names. add screens the raw header first and then
 * hands every record of each section to impl::take. take_questions and repeat_questions derive
 * what is still missing from that state and count how often each question was given. machines
 * joins locations and addresses by IPv4 address and uses those counts to decide when default ports
 * may be filled in.
 */
#include <discovery/collector.hpp>

#include "wire.hpp"

#include <ldns/ldns.h>

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace discovery {

namespace {

// A reply to one question needs a handful of records; a real responder caps
// it at 512 bytes anyway.
constexpr std::size_t max_records_per_datagram = 100;
// A datagram declaring more questions than this is dropped in acceptable before ldns parses it.
constexpr std::size_t max_questions_per_datagram = 16;
// Instances, and records of each type, kept per round: room for the names of
// every machine kept under each service type, and for a host that publishes
// hundreds beside them.
constexpr std::size_t max_names = 1024;

// The ports of a machine that publishes no web service of that kind.
constexpr std::uint16_t default_http_port = 80;
constexpr std::uint16_t default_https_port = 443;

// acceptable requires this response bit to be set and all four opcode bits to be zero.
constexpr std::uint16_t flag_response = 0x8000;
constexpr std::uint16_t opcode_mask = 0x7800;
// The top bit of a record's class is multicast DNS's cache-flush bit.
constexpr std::uint16_t class_mask = 0x7FFF;

// In the order in which a machine's services name it.
enum class service { ipp, http, https };

// The array follows the enum's order, so type_of indexes it by the enum value; service_of compares
// these names as they stand against canonical names.
const std::array<std::pair<service, std::string>, 3>& service_types()
{
    static const std::array<std::pair<service, std::string>, 3> types{{
        {service::ipp, wire::name("_ipp._tcp.local")},
        {service::http, wire::name("_http._tcp.local")},
        {service::https, wire::name("_https._tcp.local")},
    }};
    return types;
}

const std::string& type_of(service kind)
{
    return service_types()[static_cast<std::size_t>(kind)].second;
}

std::optional<service> service_of(const std::string& canonical_name)
{
    for (const auto& [kind, type] : service_types()) {
        if (type == canonical_name)
            return kind;
    }
    return std::nullopt;
}

std::string text(const std::uint8_t* data, std::size_t size)
{
    const auto* begin = reinterpret_cast<const char*>(data);
    // Cut at the first NUL byte, so a label or value holding one is shortened.
    return std::string(begin, std::find(begin, begin + size, '\0'));
}

std::string name_of(const ldns_rdf* dname)
{
    // The raw wire bytes of a domain name, length bytes included, not a dotted string.
    return std::string(reinterpret_cast<const char*>(ldns_rdf_data(dname)), ldns_rdf_size(dname));
}

const ldns_rdf* field(const ldns_rr* record, std::size_t index, ldns_rdf_type type)
{
    // Null when the record has too few fields or the field is of another type, so a malformed
    // record is skipped and never read past its end.
    if (ldns_rr_rd_count(record) <= index)
        return nullptr;
    const ldns_rdf* rdf = ldns_rr_rdf(record, index);
    return rdf && ldns_rdf_get_type(rdf) == type ? rdf : nullptr;
}

bool equals_ignoring_case(const std::string& a, const char* b)
{
    return wire::canonical(a) == b;
}

// The value of the TXT key "ty": keys ignore case, and only a key's first
// occurrence counts.
std::optional<std::string> type_name_of(const ldns_rr* record)
{
    for (std::size_t i = 0; i < ldns_rr_rd_count(record); ++i) {
        const ldns_rdf* string = field(record, i, LDNS_RDF_TYPE_STR);
        if (!string || ldns_rdf_size(string) < 1)
            continue;
        // A character string's first byte is its length; the rest is "key=value" or a bare key:
        // "ty=ab" gives the key "ty" and the value "ab".
        const std::string pair(reinterpret_cast<const char*>(ldns_rdf_data(string)) + 1, ldns_rdf_size(string) - 1);
        const std::size_t equals = pair.find('=');
        if (equals_ignoring_case(pair.substr(0, equals), "ty")) {
            // A bare "ty" with no "=" gives an empty value, not none.
            const std::string value = equals == std::string::npos ? std::string() : pair.substr(equals + 1);
            return text(reinterpret_cast<const std::uint8_t*>(value.data()), value.size());
        }
    }
    return std::nullopt;
}

struct owned_packet {
    ldns_pkt* packet = nullptr;
    // Frees the packet on every return from add, the early ones included.
    ~owned_packet() { ldns_pkt_free(packet); }
};

template <class Map, class Value>
void keep_first(Map& map, const std::string& key, Value&& value)
{
    // Once a map holds max_names keys nothing more is added, and emplace never overwrites, so the
    // first record for a name wins and a later, different one is ignored.
    if (map.size() < max_names)
        map.emplace(key, std::forward<Value>(value));
}

} // namespace

struct collector::impl {
    struct label {
        std::string wire; // its length byte and bytes as they came, for asking
        std::string text;
    };
    struct location {
        std::uint16_t port;
        std::string target;
    };
    struct joined {
        machine found;
        std::uint32_t address = 0; // in host order, for ordering
        // The service whose name the machine carries; a lower enum value wins, so ipp before http
        // before https.
        std::optional<service> named_by;
        // The port from the first SRV of that kind joined into this machine; none lets the default
        // apply once settled.
        std::optional<std::uint16_t> http_port;
        std::optional<std::uint16_t> https_port;
        // These start true and are ANDed with each joined name's state, so one unsettled name
        // holds the whole machine back.
        bool http_settled = true;
        bool https_settled = true;
        // Cleared when any ipp name of the machine lacks its TXT record; complete machines sort
        // first.
        bool complete = true;
    };
    using key = std::pair<std::string, std::uint16_t>;

    impl(std::uint16_t query_id, std::size_t max_machines)
        : query_id(query_id)
        , max_machines(max_machines)
    {
    }

    bool acceptable(const std::uint8_t* data, std::size_t size, bool to_group_port) const
    {
        // The header is read from raw bytes before ldns sees the datagram, so an unrelated or
        // oversized reply costs no parsing.
        if (size < wire::header_size)
            return false;
        const std::uint16_t flags = wire::read16(data + wire::flags_offset);
        const std::uint16_t id = wire::read16(data + wire::id_offset);
        return (to_group_port || id == query_id) && (flags & flag_response) && (flags & opcode_mask) == 0 &&
               wire::read16(data + wire::question_count_offset) <= max_questions_per_datagram &&
               wire::record_count(data) <= max_records_per_datagram &&
               // No responder signs its replies, and the DNS library loses
               // memory on a reply that carries more than one signature.
               wire::records_without(data, size, wire::type_tsig);
    }

    void take(const ldns_rr_list* records)
    {
        for (std::size_t i = 0; i < ldns_rr_list_rr_count(records); ++i)
            take(ldns_rr_list_rr(records, i));
    }

    void take(const ldns_rr* record)
    {
        // The mask drops the cache-flush bit, so an IN record with that bit set still counts as
        // IN.
        if ((ldns_rr_get_class(record) & class_mask) != wire::class_in)
            return;
        const std::string owner = name_of(ldns_rr_owner(record));
        switch (ldns_rr_get_type(record)) {
        case LDNS_RR_TYPE_PTR:
            take_pointer(owner, record);
            break;
        case LDNS_RR_TYPE_SRV:
            take_service(owner, record);
            break;
        case LDNS_RR_TYPE_TXT:
            note_instance(owner);
            // A TXT record without "ty" still stores an empty value, which marks the ipp TXT as
            // present for both add_follow_ups and join.
            keep_first(type_names, wire::canonical(owner), type_name_of(record).value_or(std::string()));
            break;
        case LDNS_RR_TYPE_A:
            take_address(wire::canonical(owner), record);
            break;
        default:
            break;
        }
    }

    // "<instance label>.<service type>"; the label may hold any byte.
    static std::optional<std::pair<service, std::string>> instance_of(const std::string& name)
    {
        // The first byte is the first label's length: a label of 7 bytes needs a name longer than
        // 8 bytes so that some service type can follow it.
        const std::size_t label_size = name.empty() ? 0 : static_cast<std::uint8_t>(name[0]);
        if (label_size == 0 || name.size() <= 1 + label_size)
            return std::nullopt;
        // Whatever follows the first label must be one of the three types; the label returned
        // keeps its length byte.
        const std::optional<service> kind = service_of(wire::canonical(name.substr(1 + label_size)));
        if (!kind)
            return std::nullopt;
        return std::make_pair(*kind, name.substr(0, 1 + label_size));
    }

    // The label's index, none when the name is no instance or no room is left.
    std::optional<std::size_t> note_instance(const std::string& name)
    {
        const auto instance = instance_of(name);
        if (!instance)
            return std::nullopt;
        // Labels that differ only in case share one entry, and the first spelling seen is kept for
        // asking and for the name shown.
        const std::string key = wire::canonical(instance->second);
        const auto known = label_index.find(key);
        if (known != label_index.end())
            return known->second;
        if (labels.size() >= max_names)
            return std::nullopt;
        const std::string& bytes = instance->second;
        labels.push_back({bytes, text(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 1, bytes.size() - 1)});
        // The index is a position in labels, which only grows, so stored indices stay valid.
        return label_index.emplace(key, labels.size() - 1).first->second;
    }

    void take_pointer(const std::string& owner, const ldns_rr* record)
    {
        const std::optional<service> kind = service_of(wire::canonical(owner));
        const ldns_rdf* target = field(record, 0, LDNS_RDF_TYPE_DNAME);
        if (!kind || !target)
            return;
        const std::string name = name_of(target);
        const auto instance = instance_of(name);
        // A PTR under one type that points at an instance of another type is ignored.
        if (!instance || instance->first != *kind)
            return;
        if (const std::optional<std::size_t> index = note_instance(name))
            pointers.emplace(*kind, *index);
    }

    void take_service(const std::string& owner, const ldns_rr* record)
    {
        const ldns_rdf* port = field(record, 2, LDNS_RDF_TYPE_INT16);
        const ldns_rdf* target = field(record, 3, LDNS_RDF_TYPE_DNAME);
        // The instance is noted even when the SRV fields are unusable, so its SRV is still asked
        // for.
        note_instance(owner);
        if (port && target)
            keep_first(locations, wire::canonical(owner), location{ldns_rdf2native_int16(port), name_of(target)});
    }

    void take_address(const std::string& owner, const ldns_rr* record)
    {
        const ldns_rdf* address = field(record, 0, LDNS_RDF_TYPE_A);
        char dotted[INET_ADDRSTRLEN];
        // Only 4-byte addresses are taken; the dotted form stored here is also the key machines
        // are joined by.
        if (address && ldns_rdf_size(address) == 4 && inet_ntop(AF_INET, ldns_rdf_data(address), dotted, sizeof dotted))
            keep_first(addresses, owner, std::string(dotted));
    }

    // Only instances with nothing left to ask: a responder sends the records
    // of the others along with their pointers, and may answer no question
    // that names them (avahi-daemon, for some names of many UTF-8 bytes).
    std::vector<std::string> known_pointers(service kind) const
    {
        std::vector<std::string> known;
        // Follow-ups are computed for every pointer, but only pointers of the requested kind with
        // nothing left to ask are listed.
        for (const auto& [pointer_kind, index] : pointers) {
            std::vector<question> lacking;
            add_follow_ups(labels[index].wire + type_of(kind), kind, lacking);
            if (pointer_kind == kind && lacking.empty())
                known.push_back(labels[index].wire + type_of(kind));
        }
        return known;
    }

    std::vector<question> wanted() const
    {
        std::vector<question> questions;
        // The three PTR questions always lead the list; batch drops those given before unless it
        // is asked to repeat.
        for (const auto& [kind, type] : service_types())
            questions.push_back({type, wire::type_ptr, known_pointers(kind)});
        for (const label& each : labels) {
            // Every label is tried under all three types, not only the one it came under, so an
            // instance seen as http is also asked for its ipp and https SRV.
            for (const auto& [kind, type] : service_types())
                add_follow_ups(each.wire + type, kind, questions);
        }
        return questions;
    }

    void add_follow_ups(const std::string& name, service kind, std::vector<question>& questions) const
    {
        const std::string key = wire::canonical(name);
        const auto location = locations.find(key);
        // Without an SRV the SRV is asked; with one whose target has no address, the target's A
        // record is asked instead.
        if (location == locations.end())
            questions.push_back({name, wire::type_srv, {}});
        else if (!addresses.count(wire::canonical(location->second.target)))
            questions.push_back({location->second.target, wire::type_a, {}});
        // The TXT is asked only under ipp, where its "ty" value gives the machine's type name.
        if (kind == service::ipp && !type_names.count(key))
            questions.push_back({name, wire::type_txt, {}});
    }

    // Each question once; with `again`, also those given before.
    std::vector<question> batch(bool again)
    {
        std::vector<question> questions;
        std::set<key> batched;
        for (question& each : wanted()) {
            // Duplicates are matched by canonical name and type, so two spellings of one name give
            // one question per batch; known answers take no part in the match.
            const key asking(wire::canonical(each.name), each.type);
            if (!batched.insert(asking).second)
                continue;
            // Counts every time a question is given, by either public method: an SRV given by
            // take_questions and then by repeat_questions reaches 2, which settled accepts.
            unsigned& count = asked[asking];
            if (count > 0 && !again)
                continue;
            ++count;
            questions.push_back(std::move(each));
        }
        return questions;
    }

    // Whether the SRV record of the name came (it may place the service on
    // another machine), or was asked for more than once in vain.
    bool settled(const std::string& name) const
    {
        const std::string canonical_name = wire::canonical(name);
        const auto count = asked.find(key(canonical_name, wire::type_srv));
        // Settled when the SRV came or was given at least twice; given once and not yet answered,
        // it is not.
        return locations.count(canonical_name) || (count != asked.end() && count->second > 1);
    }

    void join(joined& machine, const label& name, service kind, std::uint16_t port) const
    {
        // For each web kind the first port joined wins.
        if (kind == service::http && !machine.http_port)
            machine.http_port = port;
        if (kind == service::https && !machine.https_port)
            machine.https_port = port;
        // The TXT is looked up under the ipp name even when kind is another service.
        const auto type_name = type_names.find(wire::canonical(name.wire + type_of(service::ipp)));
        if (kind == service::ipp)
            machine.complete &= type_name != type_names.end();
        // A machine already named by the same or an earlier kind keeps its name; since join visits
        // labels in canonical order, the first label in that order wins among one kind's names.
        if (machine.named_by && *machine.named_by <= kind)
            return;
        machine.named_by = kind;
        machine.found.name = name.text;
        // Only an ipp name gives a type name; a name taken from http or https leaves it empty.
        machine.found.type_name =
            kind == service::ipp && type_name != type_names.end() ? type_name->second : std::string();
    }

    void settle(joined& machine, const label& name) const
    {
        machine.http_settled &= settled(name.wire + type_of(service::http));
        machine.https_settled &= settled(name.wire + type_of(service::https));
    }

    // Into the machine at the address of its SRV target, when both came.
    void join_instance(std::vector<joined>& machines, std::map<std::string, std::size_t>& by_address,
                       const label& name, service kind) const
    {
        // An instance is joined only when both its SRV and the A record of its target came.
        const auto location = locations.find(wire::canonical(name.wire + type_of(kind)));
        if (location == locations.end())
            return;
        const auto address = addresses.find(wire::canonical(location->second.target));
        if (address == addresses.end())
            return;
        auto known = by_address.find(address->second);
        if (known == by_address.end()) {
            // The first name seen at an address opens a new machine, whose numeric address is kept
            // for sorting.
            known = by_address.emplace(address->second, machines.size()).first;
            machines.emplace_back();
            machines.back().found.address = address->second;
            in_addr parsed{};
            // The string came from inet_ntop in take_address, so it parses back.
            inet_pton(AF_INET, address->second.c_str(), &parsed);
            machines.back().address = ntohl(parsed.s_addr);
        }
        join(machines[known->second], name, kind, location->second.port);
        settle(machines[known->second], name);
    }

    // By the names' order, not their arrival: a machine of several names
    // gets the same one whatever order the replies came in.
    std::vector<joined> join() const
    {
        std::vector<joined> machines;
        std::map<std::string, std::size_t> by_address;
        // label_index is a map ordered by canonical label, which makes the result independent of
        // arrival order.
        for (const auto& [canonical_label, index] : label_index) {
            for (const auto& [kind, type] : service_types())
                join_instance(machines, by_address, labels[index], kind);
        }
        return machines;
    }

    const std::uint16_t query_id;
    const std::size_t max_machines;
    std::vector<label> labels;
    std::map<std::string, std::size_t> label_index;
    // A set, so a repeated PTR adds nothing.
    std::set<std::pair<service, std::size_t>> pointers;
    std::map<std::string, location> locations;
    std::map<std::string, std::string> type_names;
    std::map<std::string, std::string> addresses;
    std::map<key, unsigned> asked;
};

collector::collector(std::uint16_t query_id, std::size_t max_machines)
    : impl_(std::make_unique<impl>(query_id, max_machines))
{
}

collector::~collector() = default;

bool collector::add(const std::uint8_t* data, std::size_t size, bool to_group_port)
{
    owned_packet reply;
    // A datagram that fails the header check or does not parse leaves all state unchanged.
    if (!impl_->acceptable(data, size, to_group_port) || ldns_wire2pkt(&reply.packet, data, size) != LDNS_STATUS_OK)
        return false;
    // Records of all three sections are taken alike, so an A record in the additional section
    // counts as much as an answer.
    impl_->take(ldns_pkt_answer(reply.packet));
    impl_->take(ldns_pkt_authority(reply.packet));
    impl_->take(ldns_pkt_additional(reply.packet));
    return true;
}

std::vector<collector::question> collector::take_questions()
{
    return impl_->batch(false);
}

std::vector<collector::question> collector::repeat_questions()
{
    return impl_->batch(true);
}

std::vector<machine> collector::machines() const
{
    std::vector<impl::joined> joined = impl_->join();
    joined.erase(std::remove_if(joined.begin(), joined.end(),
                                [](const impl::joined& each) {
                                    // Dropped while it lacks a web port that is not yet settled:
                                    // with no http SRV joined and that SRV given only once, the
                                    // machine waits for another try.
                                    return (!each.http_port && !each.http_settled) ||
                                           (!each.https_port && !each.https_settled);
                                }),
                 joined.end());
    // The same replies give the same machines, whatever order they came in.
    std::sort(joined.begin(), joined.end(), [](const impl::joined& a, const impl::joined& b) {
        // Complete machines come first, each group ordered by numeric address, which is unique per
        // machine.
        return std::make_pair(!a.complete, a.address) < std::make_pair(!b.complete, b.address);
    });
    // The cap is applied after sorting, so incomplete machines are cut before complete ones.
    joined.resize(std::min(joined.size(), impl_->max_machines));
    std::vector<machine> machines;
    for (impl::joined& each : joined) {
        // Defaults only fill ports that the filter above accepted as settled.
        each.found.http_port = each.http_port.value_or(default_http_port);
        each.found.https_port = each.https_port.value_or(default_https_port);
        machines.push_back(std::move(each.found));
    }
    return machines;
}

} // namespace discovery
