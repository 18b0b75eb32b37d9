/*
 * Checks that the wait cursor shows while any nested scope is alive and hides after the last one
 * ends, and that holding one does not defer an exit request.
 */
#include <Noctavi/UI/Kit/ExitDeferral.h>
#include <Noctavi/UI/Kit/WaitCursor.h>

#include <gtest/gtest.h>

namespace {

TEST(WaitCursor, ShowsUntilTheLastScopeEndsAndHoldsNoExitBack)
{
    {
        const UI::WaitCursor outer;
        {
            const UI::WaitCursor inner;
            EXPECT_TRUE(UI::WaitCursor::IsShown());
        }
        EXPECT_TRUE(UI::WaitCursor::IsShown());
        bool exited = false;
        UI::ExitDeferral::Request([&] { exited = true; });
        EXPECT_TRUE(exited);
    }
    EXPECT_FALSE(UI::WaitCursor::IsShown());
}

} // namespace
