#include <Noctavi/Monitor/HostAddresses.h>

#include <support/TestClock.h>
#include <support/WaitUntil.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

using Monitor::HostAddresses;
using namespace std::chrono_literals;

// Answers each lookup with the next of its lists (none left: a failure) in
// the system resolver's place, for the object's life. HostAddresses hands
// each lookup's thread a copy of the resolver, which goes only after what was
// found is stored: copies beyond this object's and the installed one are
// lookups still under way.
class ScriptedResolver {
public:
    explicit ScriptedResolver(std::vector<HostAddresses::AddressList> answers)
        : script_(std::make_shared<Script>(std::move(answers)))
        , previous_(HostAddresses::Get().SetResolver(Answer{script_}))
    {
    }
    ScriptedResolver(const ScriptedResolver&) = delete;
    ScriptedResolver& operator=(const ScriptedResolver&) = delete;
    ~ScriptedResolver() { HostAddresses::Get().SetResolver(previous_); }

    std::size_t Asked() const
    {
        const std::lock_guard<std::mutex> lock(script_->mutex);
        return script_->asked;
    }

    // Every lookup asked for so far has stored what it found.
    bool Settled() const
    {
        return support::WaitUntil([this] { return script_.use_count() == 2; });
    }

private:
    struct Script {
        explicit Script(std::vector<HostAddresses::AddressList> lists) : answers(std::move(lists)) {}
        std::mutex mutex;
        const std::vector<HostAddresses::AddressList> answers;
        std::size_t asked = 0;
    };
    struct Answer {
        HostAddresses::AddressList operator()(const std::string&) const
        {
            const std::lock_guard<std::mutex> lock(script->mutex);
            const std::size_t next = script->asked++;
            return next < script->answers.size() ? script->answers[next] : HostAddresses::AddressList();
        }
        std::shared_ptr<Script> script;
    };

    const std::shared_ptr<Script> script_;
    HostAddresses::Resolver previous_;
};

HostAddresses::AddressList Find()
{
    return HostAddresses::Get().Find(L"printer.test");
}

// A name is looked up again five minutes after it resolved, thirty seconds
// after it did not, and not a moment before.
TEST(HostAddresses, ANameIsLookedUpAgainFiveMinutesAfterAnAnswerAndThirtySecondsAfterAFailure)
{
    const HostAddresses::AddressList first{boost::asio::ip::make_address("127.0.0.2")};
    const HostAddresses::AddressList second{boost::asio::ip::make_address("127.0.0.3")};
    const struct {
        HostAddresses::AddressList answer;
        std::chrono::milliseconds after;
        bool again;
    } cases[] = {
        {first, 5min - 1ms, false},
        {first, 5min, true},
        {{}, 30s - 1ms, false},
        {{}, 30s, true},
    };
    for (const auto& c : cases) {
        const std::string name =
            std::to_string(c.answer.size()) + " addresses, then " + std::to_string(c.after.count()) + " ms";
        support::TestClock clock;
        ScriptedResolver resolver({c.answer, second});
        EXPECT_TRUE(Find().empty()) << name;
        ASSERT_TRUE(resolver.Settled()) << name;
        EXPECT_EQ(Find(), c.answer) << name;

        clock.Advance(c.after);
        Find();
        ASSERT_TRUE(resolver.Settled()) << name;
        EXPECT_EQ(resolver.Asked(), c.again ? 2u : 1u) << name;
        EXPECT_EQ(Find(), c.again ? second : c.answer) << name;
    }
}

} // namespace
