/*
 * Checks that overrides of a Seam stack: the innermost one answers, and ending each one restores
 * the function it replaced, down to the original.
 */
#include <Noctavi/UI/Kit/Seam.h>

#include <gtest/gtest.h>

namespace {

TEST(Seam, OverridesNestAndEachPutsBackWhatItReplaced)
{
    using Seam = UI::Seam<int(int)>;
    Seam seam([](int x) { return x + 1; });
    {
        const Seam::Override outer(seam, [](int x) { return x * 10; });
        {
            const Seam::Override inner(seam, [](int x) { return -x; });
            EXPECT_EQ(seam(2), -2);
        }
        EXPECT_EQ(seam(2), 20);
    }
    EXPECT_EQ(seam(2), 3);
}

} // namespace
