/*
 * Checks the scalar math helpers: spring smoothing, stepping, interpolation, wrapping, angles and
 * noise. The smoothing tests simulate frames in a loop, feeding the returned position and the
 * velocity, which is updated through a reference, into the next call. They compare the motion with
 * limits that must hold at each step and with the exact spring curve. The remaining tests compare
 * calls with values worked out by hand, or sample the noise over a grid.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "engine/math/Mathf.h"

using engine::Mathf;

namespace {

struct SpringCase {
    float smoothTime;
    float deltaTime;
};

// gtest finds this by argument-dependent lookup when it prints a failing parameter, so it has to
// stay in the namespace of SpringCase.
void PrintTo(const SpringCase& c, std::ostream* os) { *os << "smoothTime=" << c.smoothTime << " dt=" << c.deltaTime; }

class SmoothDampScalar : public ::testing::TestWithParam<SpringCase> {};

// A critically damped spring from rest rises monotonically onto the target and settles.
TEST_P(SmoothDampScalar, ConvergesWithoutOvershoot)
{
    const auto [smoothTime, dt] = GetParam();
    for (const float target : {10.0f, -7.5f}) {
        float x = 0.0f;
        float velocity = 0.0f;
        float previousGap = std::fabs(target);
        // Eight smooth times are enough to settle within 1%. The extra step matters for short
        // runs: 0.05 with a 0.5 frame gives ceil(0.8) + 1 = 2 steps, and a smooth time of 0 gives
        // a single step, which must land on the target at once.
        const int steps = static_cast<int>(std::ceil(8.0f * smoothTime / dt)) + 1;
        for (int i = 0; i < steps; ++i) {
            x = Mathf::SmoothDamp(x, target, velocity, smoothTime, Mathf::INF, dt);
            const float gap = std::fabs(target - x);
            ASSERT_LE(gap, previousGap + 1e-6f) << "moved away from the target at step " << i;
            // target / |target| is the sign of the target, so one upper bound serves both
            // directions: for -7.5, a position of -7 is compared as 7 against 7.5.
            ASSERT_LE(x * target / std::fabs(target), std::fabs(target) + 1e-5f) << "overshot at step " << i;
            previousGap = gap;
        }
        EXPECT_NEAR(x, target, 0.01f * std::fabs(target));
    }
}

INSTANTIATE_TEST_SUITE_P(SmoothTimes, SmoothDampScalar,
                         ::testing::Values(SpringCase{0.05f, 0.02f}, SpringCase{0.1f, 1.0f / 60.0f},
                                           SpringCase{0.3f, 0.02f}, SpringCase{1.0f, 0.02f},
                                           SpringCase{2.5f, 1.0f / 60.0f},
                                           // frames much longer than the smooth time
                                           SpringCase{0.05f, 0.5f}, SpringCase{0.0f, 0.02f}));

TEST(Mathf, SmoothDampFollowsTheCriticallyDampedCurve)
{
    // Exact solution from rest: gap(t) = gap0 * (1 + wt) e^(-wt), w = 2 / smoothTime.
    const float smoothTime = 0.5f;
    const float dt = 1.0f / 240.0f;
    float x = 0.0f;
    float velocity = 0.0f;
    for (int i = 0; i < 120; ++i) x = Mathf::SmoothDamp(x, 1.0f, velocity, smoothTime, Mathf::INF, dt);
    // 120 steps of 1/240 s make 0.5 s, so wt = 2 / 0.5 * 0.5 = 2 and the expected position is 1 -
    // 3e^-2, about 0.594.
    const float wt = 2.0f / smoothTime * 0.5f;
    const float expected = 1.0f - (1.0f + wt) * std::exp(-wt);
    EXPECT_NEAR(x, expected, 0.01f);
    EXPECT_GT(velocity, 0.0f);
}

TEST(Mathf, SmoothDampNeverPassesATargetItRushesAt)
{
    // A spring already moving fast would swing past a target just ahead; the smoothing must
    // land on it instead (a camera catching up with a leader that stopped).
    for (const float dt : {0.005f, 0.02f, 0.1f}) {
        float x = 0.0f;
        float velocity = 50.0f;
        for (int i = 0; i < 200; ++i) {
            x = Mathf::SmoothDamp(x, 1.0f, velocity, 0.3f, Mathf::INF, dt);
            ASSERT_LE(x, 1.0f) << "dt " << dt << " step " << i;
        }
        EXPECT_NEAR(x, 1.0f, 1e-3f);
    }
}

TEST(Mathf, SmoothDampRespectsMaxSpeedAndZeroTime)
{
    float x = 0.0f;
    float velocity = 0.0f;
    const float dt = 0.02f;
    for (int i = 0; i < 200; ++i) {
        const float next = Mathf::SmoothDamp(x, 100.0f, velocity, 0.3f, 2.0f, dt);
        // The extra 0.1% absorbs rounding from the subtraction and the division by dt.
        ASSERT_LE((next - x) / dt, 2.0f * 1.001f);
        x = next;
    }
    // 200 steps of 0.02 s are 4 s, so a speed of 2 allows at most about 8 units; the bound of 6
    // leaves room for getting up to speed.
    EXPECT_GT(x, 6.0f);  // it still moves, at about the capped speed

    float v = 3.0f;
    // A frame of zero length must return the current value and leave the velocity untouched;
    // working out a speed as distance over dt would divide zero by zero here.
    EXPECT_EQ(Mathf::SmoothDamp(4.0f, 9.0f, v, 0.2f, Mathf::INF, 0.0f), 4.0f);
    EXPECT_EQ(v, 3.0f);
}

TEST(Mathf, MoveTowardsNeverOvershoots)
{
    struct Row {
        float current, target, maxDelta, expected;
    };
    const Row rows[] = {
        {0, 10, 3, 3}, {0, 10, 15, 10}, {0, -10, 4, -4}, {5, 5, 1, 5}, {-2, 1, 3, 1}, {1, 0, 0.25f, 0.75f},
    };
    for (const Row& r : rows) {
        EXPECT_FLOAT_EQ(Mathf::MoveTowards(r.current, r.target, r.maxDelta), r.expected)
            << r.current << " -> " << r.target << " by " << r.maxDelta;
    }
    // 0.3 does not divide 1 evenly: after 0.3, 0.6 and 0.9 the rest is shorter than a step, so the
    // target itself must be returned. That is why the final comparison can be exact.
    float x = 0.0f;
    for (int i = 0; i < 50; ++i) {
        x = Mathf::MoveTowards(x, 1.0f, 0.3f);
        ASSERT_LE(x, 1.0f);
    }
    EXPECT_EQ(x, 1.0f);
}

TEST(Mathf, InterpolationAndClamping)
{
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 0.5f), 3);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 1.5f), 4);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, -1.0f), 2);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    // The range may run downwards: (3.5 - 4) / (2 - 4) = 0.25.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(4, 2, 3.5f), 0.25f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 9), 1);
    // An empty range has no fraction to compute, and the answer is 0 instead of a division by
    // zero.
    EXPECT_EQ(Mathf::InverseLerp(3, 3, 3), 0);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp(-0.5f, 0.0f, 3.0f), 0.0f);
    EXPECT_EQ(Mathf::Clamp01(2.0f), 1.0f);
    // Zero counts as positive, so a product with Sign never vanishes because of it.
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    // The tolerance grows with the size of the numbers: 0.5 is close at a million, while 0.001 is
    // too far at 1. Near zero a small absolute tolerance takes over, which accepts 1e-6 but not
    // 1e-3.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 1e-6f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-3f));
}

TEST(Mathf, WrappingAndAngles)
{
    struct Row {
        float t, length, repeat, pingPong;
    };
    // With length 2, an input of 2.5 wraps to 0.5 but bounces back to 1.5. An input of -0.5 wraps
    // up to 1.5, whereas the bounce mirrors it to 0.5.
    const Row rows[] = {
        {0.5f, 2, 0.5f, 0.5f}, {2.5f, 2, 0.5f, 1.5f}, {-0.5f, 2, 1.5f, 0.5f}, {4.0f, 2, 0, 0}, {3.0f, 2, 1, 1},
    };
    for (const Row& r : rows) {
        EXPECT_NEAR(Mathf::Repeat(r.t, r.length), r.repeat, 1e-5f) << r.t;
        EXPECT_NEAR(Mathf::PingPong(r.t, r.length), r.pingPong, 1e-5f) << r.t;
    }
    struct AngleRow {
        float current, target, delta;
    };
    // Results lie above -180 and up to 180 inclusive. A half turn is therefore reported as +180
    // whichever way it was written: 90 to -90 differs by -180, which comes out as 180.
    const AngleRow angles[] = {
        {10, 30, 20}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, 540, 180}, {-720, 45, 45}, {90, -90, 180},
    };
    for (const AngleRow& a : angles) {
        EXPECT_NEAR(Mathf::DeltaAngle(a.current, a.target), a.delta, 1e-4f) << a.current << " -> " << a.target;
    }
}

TEST(Mathf, PerlinNoiseIsBoundedSmoothAndDeterministic)
{
    // The extremes start at the opposite ends of the range, so the first sample replaces both. The
    // checks after the loop then show that the noise really spreads out and does not hover around
    // the middle.
    float low = 1.0f;
    float high = 0.0f;
    for (int i = -60; i < 60; ++i) {
        for (int j = -60; j < 60; ++j) {
            const float x = static_cast<float>(i) * 0.173f;
            const float y = static_cast<float>(j) * 0.291f;
            const float n = Mathf::PerlinNoise(x, y);
            ASSERT_GE(n, 0.0f);
            ASSERT_LE(n, 1.0f);
            ASSERT_EQ(n, Mathf::PerlinNoise(x, y));
            // The gradient is bounded, so a tiny step moves the value only a little.
            ASSERT_NEAR(Mathf::PerlinNoise(x + 1e-3f, y), n, 0.01f);
            low = std::fmin(low, n);
            high = std::fmax(high, n);
        }
    }
    EXPECT_LT(low, 0.25f);
    EXPECT_GT(high, 0.75f);
    // Whole-number coordinates give the midpoint of the range, which is why the grid above uses
    // steps of 0.173 and 0.291 that mostly miss them.
    EXPECT_FLOAT_EQ(Mathf::PerlinNoise(3.0f, -7.0f), 0.5f);
    EXPECT_NE(Mathf::PerlinNoise(0.5f, 0.5f), Mathf::PerlinNoise(1.5f, 0.5f));
}

}  // namespace
