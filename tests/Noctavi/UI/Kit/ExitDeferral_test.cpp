/*
 * Checks three things. Nested deferrals hold an exit request back until the last one ends, and the
 * first request then runs from the event loop. With no deferral held, a request runs at once. A
 * held-back exit that throws ends in a message box.
 */
#include <Noctavi/UI/Kit/ExitDeferral.h>

#include <support/ui/ProcessEventsUntil.h>
#include <support/ui/MessageBoxRecorder.h>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <stdexcept>

namespace {

TEST(ExitDeferral, HoldsTheFirstExitBackUntilTheLastDeferralEnds)
{
    int exits = 0;
    {
        const UI::ExitDeferral outer;
        {
            const UI::ExitDeferral inner;
            UI::ExitDeferral::Request([&] { ++exits; });
            // This request is dropped: exits ends at 1, not 101, so only the first request of a
            // deferral runs.
            UI::ExitDeferral::Request([&] { exits += 100; });
            EXPECT_TRUE(UI::ExitDeferral::IsRequested());
        }
        // The inner deferral has ended but the outer one still holds, so processing events must
        // not run the exit yet.
        QCoreApplication::processEvents();
        EXPECT_EQ(exits, 0);
        EXPECT_TRUE(UI::ExitDeferral::IsRequested());
    }
    EXPECT_EQ(exits, 0) << "the exit runs after the handler that held the deferral";
    ASSERT_TRUE(support::ProcessEventsUntil([&] { return exits != 0; }));
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(UI::ExitDeferral::IsRequested());

    UI::ExitDeferral::Request([&] { ++exits; });
    EXPECT_EQ(exits, 2) << "with no deferral held the exit runs at once";
}

TEST(ExitDeferral, AHeldBackExitThatThrowsIsReported)
{
    const support::MessageBoxRecorder recorder;
    {
        const UI::ExitDeferral deferral;
        UI::ExitDeferral::Request([] { throw std::runtime_error("exit failed"); });
    }
    ASSERT_TRUE(support::ProcessEventsUntil([&] { return !recorder.Requests().empty(); }));
    EXPECT_EQ(recorder.Requests()[0].text, "An unsupported operation was attempted.");
}

} // namespace
