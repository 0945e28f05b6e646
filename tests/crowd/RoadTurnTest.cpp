#include <gtest/gtest.h>

#include <cmath>

#include "crowd/Bezier.h"
#include "crowd/BezierMoveTurn.h"
#include "crowd/Player.h"
#include "crowd/PlayerSystem.h"
#include "crowd/RoadTurn.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Quat.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "game/GameManager.h"
#include "support/SceneTest.h"

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(Bezier, EndsClampAndDerivative)
{
    const glm::vec3 p0(1, 2, 3), p1(-2, 0, 7), p2(5, -1, 4), p3(0, 6, -2);
    struct Case {
        float t;
        glm::vec3 point, derivative;
    };
    const Case cases[] = {
        {0.0f, p0, 3.0f * (p1 - p0)},
        {1.0f, p3, 3.0f * (p3 - p2)},
        {1.5f, p3, 3.0f * (p3 - p2)},   // clamped to 1
        {-0.5f, p0, 3.0f * (p1 - p0)},  // clamped to 0
        // Midpoint by hand: (p0 + 3 p1 + 3 p2 + p3) / 8 and 0.75 (p1 - p0) + 1.5 (p2 - p1) + 0.75 (p3 - p2).
        {0.5f, (p0 + 3.0f * p1 + 3.0f * p2 + p3) / 8.0f, 0.75f * (p3 + p2 - p1 - p0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        ExpectNear(Bezier::GetPoint(p0, p1, p2, p3, c.t), c.point);
        ExpectNear(Bezier::GetFirstDerivative(p0, p1, p2, p3, c.t), c.derivative);
    }
}

TEST(BezierMoveTurn, AdvancesByArcLengthAndFacesAlongTheCurve)
{
    SceneTest t;
    engine::GameObject* turnObject = t.Spawn("templates/track/road_turn.json", {0, 0, 10});
    ASSERT_NE(turnObject, nullptr);
    RoadTurn* turn = turnObject->GetComponent<RoadTurn>();
    ASSERT_NE(turn, nullptr);
    ASSERT_EQ(turn->SegmentCount(), 2);
    auto* mover = engine::GameObject::Create("Mover")->AddComponent<BezierMoveTurn>();
    ASSERT_TRUE(mover->Follow(*turn));

    // Equal steps along the bend cover equal ground, whatever the curve's parameter speed.
    glm::vec3 previous = turn->BezierPoint().front()->GetPosition();
    int steps = 0;
    bool done = false;
    while (!done && steps < 1000) {
        done = mover->Advance(0.25f);
        mover->UpdateMove();
        const glm::vec3 now = mover->GetTransform()->GetPosition();
        if (!done) {
            EXPECT_NEAR(glm::distance(previous, now), 0.25f, 1e-3f) << "step " << steps;
        }
        previous = now;
        ++steps;
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(mover->Segment(), 1);
    EXPECT_FLOAT_EQ(mover->t, 1.0f);
    // The authored S-bend is about 24.4 long: as many quarter steps, give or take one.
    EXPECT_NEAR(steps, 24.4f / 0.25f, 1.5f);
    ExpectNear(mover->GetTransform()->GetPosition(), turn->BezierPoint().back()->GetPosition(), 1e-4f);
    // The ends head along +z; midway through the first piece the curve leans right (+x).
    ExpectNear(mover->GetTransform()->GetRotation() * glm::vec3(0, 0, 1), {0, 0, 1}, 1e-4f);
    mover->Follow(*turn);
    mover->Advance(6.0f);
    mover->UpdateMove();
    EXPECT_GT((mover->GetTransform()->GetRotation() * glm::vec3(0, 0, 1)).x, 0.2f);
}

// The road segments follow the curve: ground two units either side of it all the way,
// and none three units out, so the crowd's lane keeps its width through the bend.
TEST(RoadTurnTemplate, TheRoadCoversTheCurveAtFullWidth)
{
    SceneTest t;
    RoadTurn* turn = t.Spawn("templates/track/road_turn.json", {0, 0, 40})->GetComponent<RoadTurn>();
    ASSERT_NE(turn, nullptr);
    t.Step();
    const int road = engine::LayerMask::GetMask({"Road"});
    const auto& p = turn->BezierPoint();
    for (int s = 0; s < turn->SegmentCount(); ++s) {
        const glm::vec3 a = p[3 * s]->GetPosition(), b = p[3 * s + 1]->GetPosition();
        const glm::vec3 c = p[3 * s + 2]->GetPosition(), d = p[3 * s + 3]->GetPosition();
        for (int k = 0; k <= 20; ++k) {
            const float u = static_cast<float>(k) / 20.0f;
            const glm::vec3 point = Bezier::GetPoint(a, b, c, d, u);
            const glm::vec3 forward = Bezier::GetFirstDerivative(a, b, c, d, u);
            const glm::vec3 side = glm::normalize(glm::cross(glm::vec3(0, 1, 0), forward));
            auto ground = [&](float offset) {
                return engine::Physics::Raycast(point + side * offset + glm::vec3(0, 1, 0), {0, -1, 0}, 2.0f, road);
            };
            for (const float offset : {-2.0f, 0.0f, 2.0f}) {
                EXPECT_TRUE(ground(offset)) << "piece " << s << " t " << u << " offset " << offset;
            }
            for (const float offset : {-3.0f, 3.0f}) {
                EXPECT_FALSE(ground(offset)) << "piece " << s << " t " << u << " offset " << offset;
            }
        }
    }
}

class TurnLeader : public ::testing::Test {
protected:
    SceneTest t;
    RoadTurn* turn = nullptr;
    PlayerSystem* leader = nullptr;

    void SetUp() override
    {
        t.Spawn("templates/track/road.json", {0, -0.5f, 0});
        engine::GameObject* g = t.Spawn("templates/track/road_turn.json", {0, 0, 2});
        ASSERT_NE(g, nullptr);
        turn = g->GetComponent<RoadTurn>();
        leader = t.SpawnLeader();
        t.Step();
        leader->SetState(State::Move);
    }

    // Runs with the finger held at x until the leader is in the bend, then lifts it there.
    void RunIntoTheBend(float x = 540.0f)
    {
        t.Press(x);
        for (int i = 0; i < 200 && leader->GetState() != State::Bezier; ++i) t.Step();
        ASSERT_EQ(leader->GetState(), State::Bezier);
        t.Step(5);
        t.Release();
        t.Step();
    }
};

TEST_F(TurnLeader, FullWidthDragPushesTheLowerParentAndPullsTheUpperBack)
{
    RunIntoTheBend();
    engine::Transform* down = turn->DownParentBezier();
    engine::Transform* top = turn->TopParentBezier();
    const float side = leader->Settings()->SideSpeed();
    const glm::vec3 stopped = leader->GetTransform()->GetPosition();

    t.Press(0.0f);
    t.Step();
    t.MoveTo(static_cast<float>(engine::Input::ScreenWidth()));
    t.Step();
    // One step of the 20/s approach toward the targets +SideSpeed and -SideSpeed.
    const float fraction = 20.0f * SceneTest::FRAME;
    EXPECT_NEAR(down->GetLocalPosition().x, fraction * side, 1e-4f);
    EXPECT_NEAR(top->GetLocalPosition().z, -fraction * side, 1e-4f);
    t.Step(40);
    ExpectNear(down->GetLocalPosition(), {side, 0, 0}, 1e-3f);
    ExpectNear(top->GetLocalPosition(), {0, 0, -side}, 1e-3f);
    EXPECT_EQ(leader->GetState(), State::Bezier);
    // The leader rides the reshaped curve: pushed right of where it stopped.
    EXPECT_GT(leader->GetTransform()->GetPosition().x, stopped.x + 1.0f);
}

// The bend is crossed at the crowd's running speed, not faster: the camera and the crowd
// keep up with the leader through it.
TEST_F(TurnLeader, TheBendKeepsTheRunningSpeed)
{
    t.Press(540.0f);
    glm::vec3 previous = leader->GetTransform()->GetPosition();
    float straight = 0.0f;
    for (int i = 0; i < 200 && leader->GetState() != State::Bezier; ++i) {
        t.Step();
        const glm::vec3 now = leader->GetTransform()->GetPosition();
        straight = glm::distance(previous, now);
        previous = now;
    }
    ASSERT_EQ(leader->GetState(), State::Bezier);
    ASSERT_GT(straight, 0.0f);
    t.Step();  // the step onto the curve
    previous = leader->GetTransform()->GetPosition();
    // The finger's speed still ramps up, so allow for that; crossing at the whole forward
    // step would be about ten times the straight's.
    for (int i = 0; i < 30; ++i) {
        t.Step();
        const glm::vec3 now = leader->GetTransform()->GetPosition();
        EXPECT_GT(glm::distance(previous, now), 0.9f * straight) << "step " << i;
        EXPECT_LT(glm::distance(previous, now), 1.5f * straight) << "step " << i;
        previous = now;
    }
}

TEST_F(TurnLeader, LiftingTheFingerStopsTheLeaderInTheBend)
{
    RunIntoTheBend();
    const glm::vec3 stopped = leader->GetTransform()->GetPosition();
    t.Step(30);
    ExpectNear(leader->GetTransform()->GetPosition(), stopped);
    EXPECT_EQ(leader->GetState(), State::Bezier);
}

TEST_F(TurnLeader, EntersFromAnyLaneAndLeavesOnTheAxisFacingForward)
{
    // Drag to the right edge on the straight before the turn.
    t.Press(540.0f);
    t.Step();
    t.MoveTo(900.0f);
    for (int i = 0; i < 200 && leader->GetState() != State::Bezier; ++i) t.Step();
    ASSERT_EQ(leader->GetState(), State::Bezier);
    EXPECT_NEAR(leader->TargetX(), 0.0f, 1e-5f);  // where the crowd comes back onto the straight
    for (int i = 0; i < 300 && leader->GetState() == State::Bezier; ++i) t.Step();
    ASSERT_EQ(leader->GetState(), State::Move);
    const glm::vec3 exit = leader->GetTransform()->GetPosition();
    EXPECT_NEAR(exit.x, 0.0f, 1e-4f);
    EXPECT_NEAR(exit.z, 26.0f, 1e-3f);
    EXPECT_NEAR(engine::Quat::Angle(leader->GetTransform()->GetRotation(), glm::quat(1, 0, 0, 0)), 0.0f, 1e-3f);
    // Straight steering again: holding still runs along +z without a sideways jump.
    t.Step(10);
    EXPECT_NEAR(leader->GetTransform()->GetPosition().x, 0.0f, 1e-3f);
    EXPECT_GT(leader->GetTransform()->GetPosition().z, exit.z + 1.0f);
}

TEST(TurnLevel, TheCrowdRunsThroughTheBendAndWins)
{
    SceneTest t;
    engine::LogCapture log;
    t.Spawn("levels/level_turn.json");
    PlayerSystem* leader = t.SpawnLeader();
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 5; ++col) {
            t.SpawnMember(leader, {-1.2f + 0.6f * static_cast<float>(col), 0, -0.6f * static_cast<float>(row)});
        }
    }
    const std::size_t crowd = GameManager::PlayersGame.size();
    ASSERT_EQ(crowd, 15u);

    t.Step();
    leader->SetState(State::Move);
    t.Press(540);
    bool wasInBend = false;
    float worstX = 0.0f;  // the crowd's widest miss of the axis after the bend
    std::size_t afterBend = 0;
    for (int i = 0; i < 60 * 50 && leader->GetState() != State::Win; ++i) {
        t.Step();
        if (leader->GetState() == State::Bezier) wasInBend = true;
        const float z = leader->GetTransform()->GetPosition().z;
        if (wasInBend && leader->GetState() == State::Move && z > 65.0f && z < 78.0f) {
            EXPECT_NEAR(leader->GetTransform()->GetPosition().x, 0.0f, 1e-3f);
            afterBend = GameManager::PlayersGame.size();
            for (const auto& ref : GameManager::PlayersGame) {
                if (Player* p = ref.Get()) worstX = std::max(worstX, std::fabs(p->GetTransform()->GetPosition().x));
            }
        }
    }
    EXPECT_TRUE(wasInBend);
    EXPECT_EQ(leader->GetState(), State::Win);
    EXPECT_EQ(afterBend, crowd);  // nobody fell off in the bend
    EXPECT_LT(worstX, 2.0f);
    EXPECT_FALSE(GameManager::PlayersGame.empty());
    EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}
