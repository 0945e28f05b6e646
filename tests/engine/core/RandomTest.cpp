/*
 * Checks that worlds made with the same seed give the same random sequence, and that each kind of
 * draw stays within its range.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/Random.h"
#include "engine/core/World.h"

using namespace engine;

TEST(Random, SameSeedSameSequenceAndRangesHold)
{
    std::vector<float> a, b;
    {
        World w(42);
        for (int i = 0; i < 100; ++i) a.push_back(Random::Range(-2.0f, 3.0f));
    }
    {
        World w(42);
        for (int i = 0; i < 100; ++i) b.push_back(Random::Range(-2.0f, 3.0f));
    }
    EXPECT_EQ(a, b);
    World w(7);
    bool sawMin = false, sawMax = false;
    // With this many draws, missing 0 or 2 by chance is practically impossible.
    for (int i = 0; i < 10000; ++i) {
        const float f = Random::Range(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 3.0f);
        // The upper bound is left out for whole numbers, so 0 to 3 gives 0, 1 or 2.
        const int n = Random::Range(0, 3);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 3);
        sawMin = sawMin || n == 0;
        sawMax = sawMax || n == 2;
        ASSERT_LE(glm::length(Random::InsideUnitSphere()), 1.0f + 1e-5f);
        ASSERT_NEAR(glm::length(Random::OnUnitSphere()), 1.0f, 1e-4f);
    }
    EXPECT_TRUE(sawMin && sawMax);
    // Equal bounds give that value, although the upper one is otherwise excluded.
    EXPECT_EQ(Random::Range(5, 5), 5);
}
