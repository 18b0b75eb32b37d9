#include <discovery/collector.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const std::uint16_t kId = 0x1234;

// A reply's header: our ID, the response flag, no questions, and the counts.
std::string Reply(std::uint8_t answers, std::uint8_t additional)
{
    return std::string("\x12\x34\x84\x00\x00\x00\x00", 7) + char(answers) + std::string("\x00\x00\x00", 3) +
           char(additional);
}

// A record of the type owned by the root name, with no data.
std::string Record(std::uint8_t type)
{
    return std::string("\x00\x00", 2) + char(type) + std::string("\x00\x01\x00\x00\x00\x00\x00\x00", 8);
}

const std::string kAddress = std::string("\x04host\x05local\x00\x00\x01\x00\x01\x00\x00\x00\x78\x00\x04\x7f\x00\x00\x05", 26);
const std::string kPointerAddress = std::string("\xC0\x0C\x00\x01\x00\x01\x00\x00\x00\x78\x00\x04\x7f\x00\x00\x06", 16);

TEST(Collector, TakesWellFormedRepliesAndDropsThoseTheWalkRefuses)
{
    const struct {
        const char* what;
        std::string datagram;
        bool taken;
    } cases[] = {
        {"an address, then one named by a pointer", Reply(2, 0) + kAddress + kPointerAddress, true},
        {"one signature", Reply(1, 2) + kAddress + Record(250) + Record(1), false},
        {"two signatures before another record", Reply(0, 3) + Record(250) + Record(250) + Record(1), false},
        {"a count beyond the datagram", Reply(3, 0) + kAddress, false},
        {"data running past the end", Reply(1, 0) + kAddress.substr(0, kAddress.size() - 1), false},
        {"a label longer than 63", Reply(1, 0) + char(64) + kAddress.substr(1), false},
    };
    for (const auto& c : cases) {
        discovery::collector replies(kId);
        EXPECT_EQ(replies.add(reinterpret_cast<const std::uint8_t*>(c.datagram.data()), c.datagram.size()), c.taken)
            << c.what;
    }
}

// Replies that come to port 5353, by multicast or not, are multicast DNS
// responses, whose ID says nothing; those to a one-shot query echo its ID.
TEST(Collector, MatchesTheIdOnlyOfRepliesToTheOneShotQueries)
{
    const struct {
        std::uint16_t id;
        bool toGroupPort;
        bool taken;
    } cases[] = {{kId, false, true},    {0x4321, false, false}, {0, false, false},
                 {0x4321, true, true}, {0, true, true},        {kId, true, true}};
    for (const auto& c : cases) {
        std::string datagram = Reply(1, 0) + kAddress;
        datagram[0] = char(c.id >> 8);
        datagram[1] = char(c.id & 0xFF);
        discovery::collector replies(kId);
        EXPECT_EQ(replies.add(reinterpret_cast<const std::uint8_t*>(datagram.data()), datagram.size(), c.toGroupPort),
                  c.taken)
            << c.id << (c.toGroupPort ? " to port 5353" : " to the one-shot port");
    }
}

std::string Label(const std::string& text)
{
    return char(text.size()) + text;
}

std::string Record(const std::string& owner, std::uint8_t type, const std::string& data)
{
    return owner + '\0' + char(type) + std::string("\x00\x01\x00\x00\x00\x78", 6) + char(data.size() >> 8) +
           char(data.size() & 0xFF) + data;
}

// A printer's pointer, SRV and A records, with its TXT record when complete.
std::string Printer(int n, int block, bool complete)
{
    const std::string ipp = Label("_ipp") + Label("_tcp") + Label("local") + '\0';
    const std::string instance = Label("Printer " + std::to_string(block) + "." + std::to_string(n)) + ipp;
    const std::string host = Label("host-" + std::to_string(block) + "-" + std::to_string(n)) + Label("local") + '\0';
    std::string datagram = Reply(complete ? 4 : 3, 0) + Record(ipp, 12, instance) +
                           Record(instance, 33, std::string("\x00\x00\x00\x00\x02\x77", 6) + host) +
                           Record(host, 1, {10, 0, char(block), char(n)});
    return complete ? datagram + Record(instance, 16, Label("ty=Model " + std::to_string(n))) : datagram;
}

// Of 300 machines, the 100 whose records came complete, then the lowest
// addresses of the rest, the same whatever order the replies came in.
TEST(Collector, KeepsUpTo256MachinesCompleteFirstThenByAddress)
{
    std::vector<std::string> datagrams;
    for (int n = 1; n <= 200; ++n)
        datagrams.push_back(Printer(n, 0, false));
    for (int n = 1; n <= 100; ++n)
        datagrams.push_back(Printer(n, 1, true));
    std::vector<std::vector<discovery::machine>> found;
    for (int order = 0; order < 2; ++order) {
        discovery::collector replies(kId);
        for (const std::string& datagram : datagrams)
            ASSERT_TRUE(replies.add(reinterpret_cast<const std::uint8_t*>(datagram.data()), datagram.size()));
        // As a round asks for the web services' SRV records, in vain.
        replies.take_questions();
        replies.repeat_questions();
        found.push_back(replies.machines());
        std::reverse(datagrams.begin(), datagrams.end());
    }
    ASSERT_EQ(found[0].size(), 256u);
    for (std::size_t i = 0; i < found[0].size(); ++i) {
        const bool complete = i < 100;
        EXPECT_EQ(found[0][i].address, complete ? "10.0.1." + std::to_string(i + 1) : "10.0.0." + std::to_string(i - 99))
            << i;
        EXPECT_EQ(found[0][i].type_name, complete ? "Model " + std::to_string(i + 1) : "") << i;
        EXPECT_EQ(found[0][i].address, found[1][i].address) << i;
    }
}

} // namespace
