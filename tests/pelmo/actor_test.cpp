/*
 * These tests drive pelmo::actor through Start, Interrupt, Join, JoinQuietly, GetExitCode,
 * IsRunning and Rethrow, using small subclasses that override OnStart, OnStop and Run. Each
 * subclass joins in its own destructor, so its thread stops before the members that Run uses are
 * destroyed. The tests cover an idle actor, a blocked one, one that returns, one that throws, and
 * ones whose start or stop fails. A final test checks that an actor_group starts and joins each
 * actor added to it.
 */
#include <pelmo/fatal_error.hpp>
#include <pelmo/thread/actor.hpp>
#include <pelmo/thread/actor_group.hpp>
#include <pelmo/thread/sync_queue.hpp>

#include <support/WaitUntil.h>

#include <boost/make_shared.hpp>
#include <boost/thread/thread.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>

namespace {

// Blocks in a queue pop until interrupted, as the model's workers do.
class BlockedActor : public pelmo::actor<> {
public:
    // Joining here, before the members below are destroyed, keeps the thread from using them after
    // they are gone.
    ~BlockedActor() override { Join(); }

    std::atomic<int> starts{0};
    std::atomic<int> stops{0};
    std::atomic<int> runs{0};

protected:
    void OnStart() override { ++starts; }
    void OnStop() override { ++stops; }
    int Run() override
    {
        ++runs;
        int value = 0;
        // Nothing is ever pushed, so this blocks until the thread is interrupted.
        queue_.pop(value);
        return value;
    }

private:
    pelmo::sync_queue<int> queue_{1};
};

class ReturningActor : public pelmo::actor<> {
public:
    explicit ReturningActor(int code) : code_(code) {}
    ~ReturningActor() override { Join(); }

protected:
    int Run() override { return code_; }

private:
    int code_;
};

// Fails its first run only, so a later run shows what a new start clears.
class ThrowingOnceActor : public pelmo::actor<> {
public:
    ~ThrowingOnceActor() override { Join(); }

protected:
    int Run() override
    {
        // The post-increment makes only the first run see zero and throw.
        if (runs_++ == 0)
            PELMO_THROW(pelmo::fatal_error());
        return 5;
    }

private:
    std::atomic<int> runs_{0};
};

class FailingStartActor : public pelmo::actor<> {
public:
    ~FailingStartActor() override { Join(); }

protected:
    void OnStart() override { throw std::runtime_error("no start"); }
    int Run() override { return 0; }
};

// Stops as a monitor's destructor does; its first stop fails.
class StopFailingOnceActor : public BlockedActor {
public:
    // JoinQuietly is used here because OnStop may throw, and an exception leaving a destructor
    // would terminate the program.
    ~StopFailingOnceActor() override { JoinQuietly(); }
    using BlockedActor::JoinQuietly;

protected:
    void OnStop() override
    {
        // exchange returns the earlier value, so only the first call sees false and throws.
        if (!failed_.exchange(true))
            throw std::runtime_error("no stop");
    }

private:
    std::atomic<bool> failed_{false};
};

// Makes the protected JoinQuietly callable on any actor type.
template <class Actor>
class QuietlyJoined : public Actor {
public:
    using Actor::JoinQuietly;
};

TEST(Actor, IdleActorIgnoresInterruptAndJoin)
{
    BlockedActor actor;
    // On an actor that was never started, Interrupt and Join do nothing: OnStop is not called and
    // no error is kept.
    actor.Interrupt();
    actor.Join();
    EXPECT_EQ(actor.stops.load(), 0);
    EXPECT_FALSE(actor.IsRunning());
    EXPECT_NO_THROW(actor.Rethrow());
}

TEST(Actor, JoinEndsABlockedPopPromptly)
{
    BlockedActor actor;
    actor.Start();
    // Waits until Run is blocked in the pop, so the Join below must interrupt it rather than end a
    // thread that has not yet run.
    ASSERT_TRUE(support::WaitUntil([&] { return actor.runs.load() == 1; }));
    const auto begin = std::chrono::steady_clock::now();
    actor.Join();
    // A pop that the interruption did not end would block for good.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(30));
    EXPECT_FALSE(actor.IsRunning());
    // The interruption that ended Run is kept and handed back by Rethrow.
    EXPECT_THROW(actor.Rethrow(), boost::thread_interrupted);
}

TEST(Actor, StopRunsOncePerStartAndRestartRunsAgain)
{
    BlockedActor actor;
    actor.Start();
    // A Start while running is ignored, and a second Interrupt does not call OnStop a second time.
    actor.Start();
    EXPECT_EQ(actor.starts.load(), 1);
    actor.Interrupt();
    actor.Interrupt();
    actor.Join();
    EXPECT_EQ(actor.stops.load(), 1);

    actor.Start();
    ASSERT_TRUE(support::WaitUntil([&] { return actor.runs.load() == 2; }));
    actor.Join();
    EXPECT_EQ(actor.starts.load(), 2);
    EXPECT_EQ(actor.stops.load(), 2);
}

TEST(Actor, RunningUntilJoinedAndExitCodeKept)
{
    ReturningActor actor(7);
    actor.Start();
    // Run has already returned 7, yet the actor counts as running until it is joined.
    ASSERT_TRUE(support::WaitUntil([&] { return actor.GetExitCode() == 7; }));
    EXPECT_TRUE(actor.IsRunning());
    actor.Join();
    EXPECT_FALSE(actor.IsRunning());
    EXPECT_EQ(actor.GetExitCode(), 7);
}

TEST(Actor, EscapingExceptionIsHandedBackWithItsTypeUntilTheNextStart)
{
    ThrowingOnceActor actor;
    actor.Start();
    actor.Join();
    // A Run that throws leaves exit code 0, and Rethrow hands back the exception with its own
    // type.
    EXPECT_EQ(actor.GetExitCode(), 0);
    EXPECT_THROW(actor.Rethrow(), pelmo::fatal_error);

    // The new start clears the kept exception: this run returns 5, and Rethrow no longer throws.
    actor.Start();
    ASSERT_TRUE(support::WaitUntil([&] { return actor.GetExitCode() == 5; }));
    actor.Join();
    EXPECT_NO_THROW(actor.Rethrow());
}

// Monitors are stopped from the model's notification thread, which is itself
// interrupted at shut-down: joining and destroying there must still wait.
TEST(Actor, JoinAndDestructionWaitOnAThreadWithAnInterruptionPending)
{
    std::promise<void> interrupted;
    bool joinThrew = true;
    bool stillRunning = true;
    bool stillPending = false;
    const std::future<void> go = interrupted.get_future();
    // The interrupt below is requested before set_value, so this thread has an interruption
    // pending for the whole block; future::wait is not a boost interruption point and leaves it
    // pending.
    boost::thread stopper([&] {
        go.wait();
        {
            BlockedActor destroyed;
            destroyed.Start();
            BlockedActor joined;
            joined.Start();
            try {
                joined.Join();
                joinThrew = false;
            } catch (...) {
            }
            // Join must have waited for a thread that ran Run exactly once; destroyed's destructor
            // must also wait.
            stillRunning = joined.IsRunning() || joined.runs.load() != 1;
        }
        // Read after both actors are gone: neither their Join nor the destructor may use up the
        // caller's pending interruption.
        stillPending = boost::this_thread::interruption_requested();
    });
    stopper.interrupt();
    interrupted.set_value();
    stopper.join();
    EXPECT_FALSE(joinThrew);
    EXPECT_FALSE(stillRunning);
    EXPECT_TRUE(stillPending) << "the caller's interruption is kept for it";
}

TEST(Actor, JoinQuietlyReportsOnlyAFailedJoinAndALaterJoinStillWaits)
{
    StopFailingOnceActor stopFailing;
    stopFailing.Start();
    // The failing OnStop makes JoinQuietly return false and leaves the actor running; the second
    // call stops it.
    EXPECT_FALSE(stopFailing.JoinQuietly());
    EXPECT_TRUE(stopFailing.IsRunning());
    EXPECT_TRUE(stopFailing.JoinQuietly());
    EXPECT_FALSE(stopFailing.IsRunning());

    QuietlyJoined<ThrowingOnceActor> runFailing;
    runFailing.Start();
    // An exception from Run is not a failed join: it is kept for Rethrow.
    EXPECT_TRUE(runFailing.JoinQuietly()) << "what ended Run is for Rethrow";
    EXPECT_THROW(runFailing.Rethrow(), pelmo::fatal_error);
}

TEST(Actor, FailedStartDoesNotLookRunning)
{
    FailingStartActor actor;
    // The exception from OnStart passes out of Start.
    EXPECT_THROW(actor.Start(), std::runtime_error);
    EXPECT_FALSE(actor.IsRunning());
}

TEST(ActorGroup, StartsAndJoinsEveryMember)
{
    auto first = boost::make_shared<BlockedActor>();
    auto second = boost::make_shared<BlockedActor>();
    pelmo::actor_group group;
    group.add(first);
    group.add(second);
    group.start_all();
    EXPECT_TRUE(first->IsRunning());
    EXPECT_TRUE(second->IsRunning());
    group.join_all();
    EXPECT_FALSE(first->IsRunning());
    EXPECT_FALSE(second->IsRunning());
    // A sum of two means each member was stopped exactly once.
    EXPECT_EQ(first->stops.load() + second->stops.load(), 2);
}

} // namespace
