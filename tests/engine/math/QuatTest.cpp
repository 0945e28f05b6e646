/*
 * Checks rotations by what they do to vectors and by the angle between them, since q and -q stand
 * for the same rotation and their components may differ. Euler angles are in degrees and are
 * applied about z, then x, then y. The single-axis cases pin down the direction of turning, and
 * later tests build on Euler to make their inputs and expected results. One test goes further and
 * compares Euler with a reference product bit for bit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <limits>
#include <random>

#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/math/Vector.h"

using engine::Mathf;
using engine::Quat;
using engine::Quaternion;
using engine::Vector;
using engine::Vector3;

namespace {

void ExpectVectorNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Same rotation (q and -q are the same rotation).
void ExpectSameRotation(const Quaternion& a, const Quaternion& b, float degrees = 0.01f)
{
    EXPECT_LT(Quat::Angle(a, b), degrees);
}

TEST(Quat, EulerSingleAxesFollowTheLeftHandedWorld)
{
    // A positive turn about y takes forward to the right, and a positive turn about x tips forward
    // downwards; a flipped sign in either would mirror the controls built on it.
    ExpectVectorNear(Quat::Euler(0, 90, 0) * Vector3(0, 0, 1), {1, 0, 0});
    ExpectVectorNear(Quat::Euler(90, 0, 0) * Vector3(0, 0, 1), {0, -1, 0});
    ExpectVectorNear(Quat::Euler(0, 0, 90) * Vector3(1, 0, 0), {0, 1, 0});
    ExpectVectorNear(Quat::Euler(0, -90, 0) * Vector3(0, 0, 1), {-1, 0, 0});
    ExpectVectorNear(Quat::Euler(0, 180, 0) * Vector3(1, 0, 0), {-1, 0, 0});
}

TEST(Quat, EulerAppliesZThenXThenY)
{
    const Vector3 v(0.3f, -1.2f, 2.0f);
    for (const Vector3 e : {Vector3(30, 45, 60), Vector3(-20, 170, 95), Vector3(80, -35, -140)}) {
        const Quaternion q = Quat::Euler(e);
        // The innermost turn acts first, so this reads z, then x, then y.
        const Vector3 stepwise = Quat::AngleAxis(e.y, {0, 1, 0}) *
                                 (Quat::AngleAxis(e.x, {1, 0, 0}) * (Quat::AngleAxis(e.z, {0, 0, 1}) * v));
        ExpectVectorNear(q * v, stepwise);
        // Any other order gives a different answer for these angles, so the check has teeth.
        const Vector3 xyz = Quat::AngleAxis(e.z, {0, 0, 1}) *
                            (Quat::AngleAxis(e.y, {0, 1, 0}) * (Quat::AngleAxis(e.x, {1, 0, 0}) * v));
        EXPECT_GT(Vector::Distance(q * v, xyz), 0.1f);
    }
    // A camera tilted down 30 degrees and turned right 90: it looks along +x and down.
    const Vector3 look = Quat::Euler(30, 90, 0) * Vector3(0, 0, 1);
    // Tilting by 30 degrees leaves cos 30, about 0.866, level and sends sin 30 = 0.5 downwards;
    // the quarter turn then puts the level part on +x.
    ExpectVectorNear(look, {std::cos(30 * Mathf::DEG2RAD), -0.5f, 0});
}

// Poses are worked out for thousands of characters a frame, and what the game writes must
// not move by a bit: Euler equals the plain product of three glm turns exactly, signed zeros,
// vanishing and huge angles included, for every mix of zero and turning axes.
TEST(Quat, EulerIsBitForBitTheProductOfItsThreeTurns)
{
    // The smallest positive float: multiplied by DEG2RAD it rounds to zero, with the sign kept for
    // -tiny.
    const float tiny = std::numeric_limits<float>::denorm_min();
    const float edges[] = {0.0f, -0.0f, tiny, -tiny, 1e-30f, -1e-36f, 180.0f, -360.0f, 1e6f, 3e38f};
    // The seed is constant, so a failing case turns up again on the next run of the same build.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> degrees(-400.0f, 400.0f);
    // Kinds 0 to 2 give zero, 3 gives one of the edge values, and 4 upwards gives a random angle.
    auto pick = [&](unsigned kind) {
        if (kind < 3) return 0.0f;  // the common case: an axis that does not turn
        if (kind < 4) return edges[random() % std::size(edges)];
        return degrees(random);
    };
    for (int n = 0; n < 20000; ++n) {
        // x draws kinds 2 to 9 and so is zero by kind one time in eight, while y and z draw 0 to 7
        // and are zero three times in eight. Together they cover still and turning axes in all
        // mixes.
        const float x = pick(random() % 8 + 2);
        const float y = pick(random() % 8);
        const float z = pick(random() % 8);
        const Quaternion expected = glm::angleAxis(y * Mathf::DEG2RAD, Vector3(0, 1, 0)) *
                                    glm::angleAxis(x * Mathf::DEG2RAD, Vector3(1, 0, 0)) *
                                    glm::angleAxis(z * Mathf::DEG2RAD, Vector3(0, 0, 1));
        const Quaternion q = Quat::Euler(x, y, z);
        // Comparing bytes tells 0.0 from -0.0, which == would treat as equal.
        ASSERT_EQ(std::memcmp(&q, &expected, sizeof q), 0) << x << " " << y << " " << z;
    }
}

TEST(Quat, EulerAnglesRoundTrip)
{
    struct Row {
        Vector3 in;
        Vector3 expected;
    };
    // Angles come back within 0 to 360: -30 returns as 330, 400 as 40 and 725 as 5. The rows with
    // x at 89 and 271 sit one degree away from straight down and straight up, where y and z start
    // to act about the same axis.
    const Row rows[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{45, 0, 0}, {45, 0, 0}},
        {{0, 270, 0}, {0, 270, 0}},
        {{-30, -45, -60}, {330, 315, 300}},
        {{30, 400, 725}, {30, 40, 5}},
        {{300, 10, 180}, {300, 10, 180}},
        {{89, 120, 250}, {89, 120, 250}},
        {{271, 5, 6}, {271, 5, 6}},
    };
    for (const Row& r : rows) {
        const Vector3 out = Quat::EulerAngles(Quat::Euler(r.in));
        SCOPED_TRACE(testing::Message() << "in " << r.in.x << "," << r.in.y << "," << r.in.z);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(out[i], 0.0f);
            EXPECT_LT(out[i], 360.0f);
            // DeltaAngle measures around the circle, so 359.99 against an expected 0 is 0.01 off
            // and not almost a full turn.
            EXPECT_NEAR(Mathf::DeltaAngle(out[i], r.expected[i]), 0.0f, 0.05f) << "axis " << i;
        }
    }
    // x beyond +-90 has a second solution; the rotation, not the numbers, must survive.
    for (const Vector3 e : {Vector3(120, 30, 40), Vector3(90, 30, 40), Vector3(-90, 10, 20), Vector3(200, -70, 15)}) {
        // (120, 30, 40) is the same rotation as (60, 210, 220). At x = 90 or -90 y and z turn
        // about one shared axis, so just their combination is determined. Comparing the rebuilt
        // rotation accepts whichever set of numbers was chosen.
        ExpectSameRotation(Quat::Euler(Quat::EulerAngles(Quat::Euler(e))), Quat::Euler(e), 0.05f);
    }
}

TEST(Quat, LookRotationMapsForwardAndKeepsUp)
{
    for (const Vector3 forward :
         {Vector3(0, 0, 1), Vector3(1, 0, 0), Vector3(0, 0, -3), Vector3(1, -1, 2), Vector3(-0.2f, 0.9f, -0.1f)}) {
        const Quaternion q = Quat::LookRotation(forward);
        // The inputs need not have unit length, so the expected direction is normalized first.
        ExpectVectorNear(q * Vector3(0, 0, 1), Vector::Normalized(forward));
        // Pointing forward alone leaves the roll open. A right vector with no vertical part and an
        // up vector that leans upwards settle it.
        EXPECT_NEAR(Vector::Dot(q * Vector3(1, 0, 0), {0, 1, 0}), 0.0f, 1e-5f) << "rolled: right not level";
        EXPECT_GT(Vector::Dot(q * Vector3(0, 1, 0), {0, 1, 0}), 0.0f) << "upside down";
    }
    ExpectSameRotation(Quat::LookRotation({1, 0, 0}), Quat::Euler(0, 90, 0));
    // A zero vector has no direction to look in, and gives no rotation.
    ExpectSameRotation(Quat::LookRotation({0, 0, 0}), Quat::Identity());
    // Custom up: looking forward with up along +x rolls the camera.
    ExpectVectorNear(Quat::LookRotation({0, 0, 1}, {1, 0, 0}) * Vector3(0, 1, 0), {1, 0, 0});
    // Forward along up has no defined roll but still points the right way.
    ExpectVectorNear(Quat::LookRotation({0, 2, 0}) * Vector3(0, 0, 1), {0, 1, 0});
    ExpectVectorNear(Quat::LookRotation({0, -1, 0}) * Vector3(0, 0, 1), {0, -1, 0});
}

TEST(Quat, InterpolationTakesTheShortArc)
{
    // 10 and 350 degrees are 20 apart through 0 and 340 apart the other way, so the halfway point
    // must be 0 and not 180.
    const Quaternion a = Quat::Euler(0, 10, 0);
    const Quaternion b = Quat::Euler(0, 350, 0);
    ExpectSameRotation(Quat::Slerp(a, b, 0.5f), Quat::Identity());
    // -b is the same rotation with the signs flipped; blending its components as they stand would
    // go the long way round.
    ExpectSameRotation(Quat::Slerp(a, -b, 0.5f), Quat::Identity());
    ExpectSameRotation(Quat::Lerp(a, b, 0.5f), Quat::Identity());
    ExpectSameRotation(Quat::Slerp(a, b, 3.0f), b);
    ExpectSameRotation(Quat::Lerp(a, b, -1.0f), a);

    const Quaternion from = Quat::Identity();
    const Quaternion to = Quat::Euler(0, 120, 0);
    EXPECT_NEAR(Quat::Angle(from, Quat::Slerp(from, to, 0.25f)), 30.0f, 0.01f);
    // A component-wise blend of two different unit quaternions is shorter than 1, so Lerp has to
    // bring it back to unit length.
    EXPECT_NEAR(glm::length(Quat::Lerp(from, to, 0.3f)), 1.0f, 1e-6f);
}

TEST(Quat, RotateTowardsAngleInverseAndFromTo)
{
    const Quaternion from = Quat::Identity();
    const Quaternion to = Quat::Euler(0, 0, 100);
    Quaternion q = from;
    // 100 degrees at 15 a step takes six full steps to 90 and a seventh for the last 10. The other
    // five must stay put, and the exact comparison after the loop needs the target itself to be
    // returned.
    for (int i = 0; i < 12; ++i) {
        const Quaternion next = Quat::RotateTowards(q, to, 15.0f);
        ASSERT_LE(Quat::Angle(q, next), 15.0f + 1e-3f);
        ASSERT_LE(Quat::Angle(next, to), Quat::Angle(q, to) + 1e-4f);
        q = next;
    }
    EXPECT_EQ(q, to);

    EXPECT_NEAR(Quat::Angle(Quat::Euler(0, 30, 0), Quat::Euler(0, 75, 0)), 45.0f, 1e-3f);
    // The cosine of half this angle differs from 1 by about 4e-9, which a float cannot hold. An
    // angle taken from the arc cosine of the dot product would therefore come out as 0 and miss
    // the tolerance.
    EXPECT_NEAR(Quat::Angle(Quat::Euler(0, 1e-2f, 0), Quat::Identity()), 1e-2f, 1e-4f);
    ExpectSameRotation(Quat::Euler(20, 30, 40) * Quat::Inverse(Quat::Euler(20, 30, 40)), Quat::Identity());

    struct Row {
        Vector3 from, to;
    };
    // The third and fourth rows are opposite directions, where the cross product is zero and gives
    // no axis. Many half turns are right there, so the loop checks where the vector ends up and
    // how large the turn is, not the quaternion.
    const Row rows[] = {{{0, 0, 1}, {1, 0, 0}}, {{1, 2, 3}, {-2, 0.5f, 1}}, {{0, 0, 1}, {0, 0, -5}},
                        {{1, 0, 0}, {-1, 0, 0}}, {{0, 2, 0}, {0, 3, 0}}};
    for (const Row& r : rows) {
        const Quaternion rotation = Quat::FromToRotation(r.from, r.to);
        ExpectVectorNear(Quat::Rotate(rotation, Vector::Normalized(r.from)), Vector::Normalized(r.to));
        EXPECT_NEAR(Quat::Angle(Quat::Identity(), rotation), Vector::Angle(r.from, r.to), 0.01f);
    }
    // Zero-length directions and a zero axis describe no turn and yield the identity.
    ExpectSameRotation(Quat::FromToRotation({0, 0, 0}, {1, 0, 0}), Quat::Identity());
    ExpectSameRotation(Quat::AngleAxis(45, {0, 0, 0}), Quat::Identity());
    // The axis has length 5, so it must be normalized before use or the result would not be a unit
    // quaternion.
    ExpectSameRotation(Quat::AngleAxis(90, {0, 5, 0}), Quat::Euler(0, 90, 0));
}

}  // namespace
