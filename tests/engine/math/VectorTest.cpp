/*
 * Checks the 3D vector helpers: spherical interpolation, smoothing, stepping and the basic length,
 * angle and projection functions. Interpolation is tested by properties, namely length, angle to
 * both ends and staying in their plane, so the same body serves ordinary, clamped and opposite
 * inputs. The smoothing tests loop over frames and carry position and velocity from one call to
 * the next. Zero-length and parallel inputs get checks of their own, because a direction or an
 * angle cannot be divided out of them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/math/Mathf.h"
#include "engine/math/Vector.h"

using engine::Mathf;
using engine::Vector;
using engine::Vector3;

namespace {

void ExpectVectorNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct SlerpCase {
    Vector3 a;
    Vector3 b;
    float t;
};

// Without this gtest would print a failing case as raw bytes.
void PrintTo(const SlerpCase& c, std::ostream* os)
{
    *os << "(" << c.a.x << "," << c.a.y << "," << c.a.z << ")->(" << c.b.x << "," << c.b.y << "," << c.b.z
        << ") t=" << c.t;
}

class VectorSlerp : public ::testing::TestWithParam<SlerpCase> {};

TEST_P(VectorSlerp, TurnsByTheFractionOfTheAngleAndLerpsTheLength)
{
    const auto [a, b, t] = GetParam();
    const Vector3 result = Vector::Slerp(a, b, t);
    // The expectations use the clamped fraction, so t = 2 must behave as 1 and t = -1 as 0.
    const float tc = Mathf::Clamp01(t);
    // For (2, 0, 0) to (0, 4, 0) at 0.25 the length is 2 + 0.25 * 2 = 2.5, and the turn below is
    // 0.25 * 90 = 22.5 degrees.
    EXPECT_NEAR(Vector::Magnitude(result), Mathf::Lerp(Vector::Magnitude(a), Vector::Magnitude(b), tc), 1e-4f);
    const float total = Vector::Angle(a, b);
    EXPECT_NEAR(Vector::Angle(a, result), tc * total, 0.02f);
    // The two angles add up to the whole, which keeps the result between a and b; the first alone
    // would also accept a turn the other way.
    EXPECT_NEAR(Vector::Angle(result, b), (1.0f - tc) * total, 0.02f);
    const Vector3 normal = Vector::Cross(a, b);
    // Opposite vectors have a zero cross product and share no single plane, so any way round is
    // accepted for them.
    if (Vector::SqrMagnitude(normal) > 1e-6f) {
        EXPECT_NEAR(Vector::Dot(Vector::Normalized(normal), result), 0.0f, 1e-4f) << "left the plane of a and b";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VectorSlerp,
    ::testing::Values(SlerpCase{{1, 0, 0}, {0, 0, 1}, 0.5f}, SlerpCase{{2, 0, 0}, {0, 4, 0}, 0.25f},
                      SlerpCase{{0, 0, 3}, {1, 0, 3.2f}, 0.1f}, SlerpCase{{1, 2, 3}, {-3, 0.5f, 1}, 0.7f},
                      SlerpCase{{0, 1, 0}, {0, 0, 5}, 1.0f}, SlerpCase{{0, 1, 0}, {0, 0, 5}, 0.0f},
                      SlerpCase{{1, 0, 0}, {0, 1, 0}, 2.0f},     // t clamps to 1
                      SlerpCase{{1, 0, 0}, {0, 1, 0}, -1.0f},    // t clamps to 0
                      SlerpCase{{0, 0, 2}, {0, 0, -4}, 0.5f},    // opposite directions
                      SlerpCase{{1, 1, 0}, {-2, -2, 0}, 0.3f},   // opposite, off axis
                      SlerpCase{{0, 3, 0}, {0, -1, 0}, 0.5f}));  // opposite along up

TEST(Vector, SlerpFallsBackToLerpForZeroLengthAndParallel)
{
    // The leader starts at the world origin and steers toward a nearby target.
    const Vector3 target(0.3f, 0.0f, 0.05f);
    // A zero vector has no direction to turn from, so the result must be the straight blend, here
    // a tenth of the target.
    ExpectVectorNear(Vector::Slerp(Vector3(0.0f), target, 0.1f), Vector::Lerp(Vector3(0.0f), target, 0.1f), 1e-6f);
    ExpectVectorNear(Vector::Slerp(target, Vector3(0.0f), 0.25f), target * 0.75f, 1e-6f);
    // The tolerance of 0 asks for exact zeros, and a NaN would fail it too.
    ExpectVectorNear(Vector::Slerp(Vector3(0.0f), Vector3(0.0f), 0.5f), Vector3(0.0f), 0.0f);
    // Parallel vectors have an angle of zero, whose sine would be a zero divisor in the usual
    // formula; just the length changes, from 1 and 3 to 2.
    ExpectVectorNear(Vector::Slerp({0, 0, 1}, {0, 0, 3}, 0.5f), {0, 0, 2}, 1e-5f);
    // The angle here is about 1e-5 radians, small enough for the cosine to round to 1 although the
    // inputs differ.
    const Vector3 nearlyParallel = Vector::Slerp({0, 0, 10}, {1e-4f, 0, 10}, 0.5f);
    EXPECT_FALSE(std::isnan(nearlyParallel.x));
    ExpectVectorNear(nearlyParallel, {5e-5f, 0, 10}, 1e-4f);
}

TEST(Vector, SmoothDampConvergesWithoutOvershootAndCapsSpeedOnLength)
{
    for (const float smoothTime : {0.05f, 0.2f, 0.5f, 1.5f}) {
        Vector3 position(0.0f);
        Vector3 velocity(0.0f);
        const Vector3 target(4.0f, -2.0f, 10.0f);
        const Vector3 direction = Vector::Normalized(target);
        const float dt = 0.02f;
        // This runs for eight smooth times plus two frames: a smooth time of 0.5 gives about 200 +
        // 2 steps.
        for (int i = 0; i < static_cast<int>(8.0f * smoothTime / dt) + 2; ++i) {
            position = Vector::SmoothDamp(position, target, velocity, smoothTime, Mathf::INF, dt);
            // The dot product is the distance covered along the line to the target, so going
            // beyond the target's length means overshooting.
            ASSERT_LE(Vector::Dot(position, direction), Vector::Magnitude(target) + 1e-4f) << smoothTime;
        }
        ExpectVectorNear(position, target, 0.02f);
    }

    // The cap applies to the speed along the path, not to each axis on its own.
    Vector3 position(0.0f);
    Vector3 velocity(0.0f);
    const float dt = 0.02f;
    for (int i = 0; i < 100; ++i) {
        const Vector3 next = Vector::SmoothDamp(position, {100, 100, 0}, velocity, 0.3f, 3.0f, dt);
        // On this diagonal a limit of 3 on x and y separately would let the speed reach 3 *
        // sqrt(2), about 4.24, and fail here.
        ASSERT_LE(Vector::Distance(next, position) / dt, 3.0f * 1.001f);
        position = next;
    }
    EXPECT_NEAR(position.x, position.y, 1e-4f);
    // 100 frames of 0.02 s at speed 3 cover at most 6 units, so more than 3 shows that the cap
    // slows the motion without stalling it.
    EXPECT_GT(Vector::Magnitude(position), 3.0f);
}

TEST(Vector, SmoothDampNeverPassesATargetItRushesAt)
{
    Vector3 position(0.0f);
    // At speed 40 one 0.02 s frame covers 0.8 of the single unit to the target, so an unchecked
    // spring would pass it within two frames or so.
    Vector3 velocity(0, 0, 40);
    const Vector3 target(0, 0, 1);
    for (int i = 0; i < 200; ++i) {
        position = Vector::SmoothDamp(position, target, velocity, 0.5f, Mathf::INF, 0.02f);
        ASSERT_LE(position.z, 1.0f) << "step " << i;
    }
    ExpectVectorNear(position, target, 1e-3f);
}

TEST(Vector, MoveTowardsNeverOvershoots)
{
    // The distance is 5: three steps of 1.5 cover 4.5, the fourth covers the last 0.5, and later
    // calls must leave p exactly on the target.
    Vector3 p(0.0f);
    const Vector3 target(3, 4, 0);
    for (int i = 0; i < 10; ++i) {
        const Vector3 next = Vector::MoveTowards(p, target, 1.5f);
        ASSERT_LE(Vector::Distance(next, p), 1.5f + 1e-5f);
        // Equality has to be allowed, since the distance stays 0 after arrival.
        ASSERT_LE(Vector::Distance(next, target), Vector::Distance(p, target));
        p = next;
    }
    EXPECT_EQ(p, target);
    ExpectVectorNear(Vector::MoveTowards({0, 0, 0}, {3, 4, 0}, 2.5f), {1.5f, 2.0f, 0});
}

TEST(Vector, LengthsAnglesAndProjections)
{
    // The zero vector stays zero, so callers get no NaN from dividing by its length.
    EXPECT_EQ(Vector::Normalized(Vector3(0.0f)), Vector3(0.0f));
    ExpectVectorNear(Vector::Normalized({0, 3, 4}), {0, 0.6f, 0.8f});
    EXPECT_FLOAT_EQ(Vector::Distance({1, 1, 1}, {1, 4, 5}), 5.0f);
    EXPECT_FLOAT_EQ(Vector::SqrMagnitude({1, 2, 2}), 9.0f);
    EXPECT_NEAR(Vector::Angle({1, 0, 0}, {0, 0, 1}), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector::Angle({1, 0, 0}, {-1, 0, 0}), 180.0f, 1e-3f);
    EXPECT_NEAR(Vector::Angle({1, 0, 0}, {1, 1, 0}), 45.0f, 1e-4f);
    EXPECT_EQ(Vector::Angle({0, 0, 0}, {1, 0, 0}), 0.0f);
    // The plane normal has length 2, so its squared length must be divided out: 5 * 2 / 4 = 2.5
    // times (0, 2, 0) removes exactly the 5.
    ExpectVectorNear(Vector::ProjectOnPlane({3, 5, 7}, {0, 2, 0}), {3, 0, 7});
    // A zero normal defines no plane, and the vector comes back unchanged.
    ExpectVectorNear(Vector::ProjectOnPlane({3, 5, 7}, {0, 0, 0}), {3, 5, 7});
    // Length 10 is halved to 5, while the next vector has length 1, below the limit, and must not
    // be stretched up to it.
    ExpectVectorNear(Vector::ClampMagnitude({0, 6, 8}, 5), {0, 3, 4});
    ExpectVectorNear(Vector::ClampMagnitude({0, 0.6f, 0.8f}, 5), {0, 0.6f, 0.8f});
    ExpectVectorNear(Vector::Scale({1, 2, 3}, {2, -1, 0.5f}), {2, -2, 1.5f});
    // Left-handed: right x up = forward.
    ExpectVectorNear(Vector::Cross(Vector::Right(), Vector::Up()), Vector::Forward());
}

}  // namespace
