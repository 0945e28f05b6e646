/*
 * Runs saws, rotators, a bomb and a cannon in a simulated scene and checks their timing, their
 * reach and their answer to the game's stop and restart events. A test builds its objects from
 * templates or by hand, advances the scene with Step or Simulate, then reads states, positions and
 * angles. One step is 0.02 s, so 25 steps make the half second the rotator test counts on. The
 * GameEvents are shared by the whole program, which is why the last test checks that destroyed
 * hazards leave no subscription behind.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "crowd/Player.h"
#include "crowd/PlayerSystem.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/GameEvents.h"
#include "hazards/BombObstacle.h"
#include "hazards/RotatorObstacle.h"
#include "hazards/SawObstacle.h"
#include "support/SceneTest.h"

using engine::GameObject;
using engine::Transform;

namespace {

// Normalized time goes on counting past the first loop, so 0.3 and 2.3 are both phase 0.3.
float Phase(const engine::Animator* a) { return std::fmod(a->GetNormalizedTime(), 1.0f); }

// Phase of b minus phase of a, in [0, 1).
float PhaseGap(const engine::Animator* a, const engine::Animator* b)
{
    // Adding 1 before the fmod keeps the result from going negative: phases 0.8 and 0.3 give -0.5
    // + 1 = 0.5.
    return std::fmod(Phase(b) - Phase(a) + 1.0f, 1.0f);
}

// Clears the velocity too, so the player does not slide away from the new spot with the speed it
// had before.
void Teleport(Player* p, const glm::vec3& position)
{
    p->GetRigidbody()->SetPosition(position);
    p->GetRigidbody()->SetVelocity(glm::vec3(0.0f));
}

}  // namespace

TEST(AnimatedHazards, TwoSawsStayHalfACycleApartAcrossStopAndRestart)
{
    SceneTest t;
    GameObject* a = t.Spawn("templates/hazards/saw.json", {0, 0.3f, 0});
    GameObject* b = t.Spawn("templates/hazards/saw.json", {0, 0.3f, 5});
    // Called once, before the first step, and not again after the restart below, so the hazard has
    // to keep the offset itself.
    b->GetTransform()->Find("Blade")->GetGameObject()->GetComponent<SawObstacle>()->DelayAnimation(0.5f);
    auto* animA = a->GetComponent<engine::Animator>();
    auto* animB = b->GetComponent<engine::Animator>();
    const Transform* bladeA = a->GetTransform()->Find("Blade");
    const Transform* bladeB = b->GetTransform()->Find("Blade");

    t.Simulate(1.3f);
    EXPECT_TRUE(animA->IsInState("Play"));
    EXPECT_NEAR(PhaseGap(animA, animB), 0.5f, 1e-4f);
    // Half a sweep apart: the blades mirror each other across the road.
    EXPECT_GT(std::abs(bladeA->GetLocalPosition().x), 0.3f);
    // Two blades resting at x = 0 would pass this as well, hence the check above that A is well
    // off centre.
    EXPECT_NEAR(bladeA->GetLocalPosition().x, -bladeB->GetLocalPosition().x, 1e-3f);

    GameEvents::OnStopGame.Invoke();
    t.Simulate(2.5f);
    for (const auto* anim : {animA, animB}) EXPECT_TRUE(anim->IsInState("Idle"));
    EXPECT_EQ(bladeA->GetLocalPosition(), glm::vec3(0.0f));  // the template's rest pose

    GameEvents::OnRestartGame.Invoke();
    // The gap has to be right in the first step after the restart, and again 0.9 s later to show
    // that it does not drift.
    t.Step();
    EXPECT_TRUE(animB->IsInState("Play"));
    EXPECT_NEAR(PhaseGap(animA, animB), 0.5f, 1e-4f);
    t.Simulate(0.9f);
    EXPECT_NEAR(PhaseGap(animA, animB), 0.5f, 1e-4f);
    EXPECT_NEAR(bladeA->GetLocalPosition().x, -bladeB->GetLocalPosition().x, 1e-3f);
}

// Without an animator set, the hazard uses the nearest one from its own object upward.
TEST(AnimatedHazards, AnimatorIsLookedUpFromTheOwnObjectUpward)
{
    SceneTest t;
    auto controller = engine::Assets::Load<engine::AnimatorController>("controllers/saw.json");
    GameObject* top = GameObject::Create("Top");
    GameObject::Create("Blade", top->GetTransform());
    top->AddComponent<engine::Animator>()->SetController(controller);
    GameObject* mid = GameObject::Create("Mid", top->GetTransform());
    GameObject* own = GameObject::Create("Own", mid->GetTransform());
    // Neither Own nor Mid carries an animator, so the search has to climb two levels to Top.
    auto* fromParent = own->AddComponent<SawObstacle>();
    GameObject* other = GameObject::Create("Other", top->GetTransform());
    GameObject::Create("Blade", other->GetTransform());
    auto* ownAnimator = other->AddComponent<engine::Animator>();
    ownAnimator->SetController(controller);
    // Top is above this object too, but an animator on the object itself wins over one further up.
    auto* fromSelf = other->AddComponent<SawObstacle>();
    t.Step();
    EXPECT_EQ(fromParent->GetAnimator(), top->GetComponent<engine::Animator>());
    EXPECT_EQ(fromSelf->GetAnimator(), ownAnimator);
    EXPECT_TRUE(ownAnimator->IsInState("Play"));
}

TEST(Rotator, SpinsItsRotationObjectWhileItsOwnTransformTakesOnlyTheInitialTurn)
{
    SceneTest t;
    GameObject* root = GameObject::Create("Rotator");
    GameObject* bar = GameObject::Create("Bar", root->GetTransform());
    auto* rotator = root->AddComponent<RotatorObstacle>();
    rotator->rotationObject = bar->GetTransform();
    rotator->InitionalRotation(30.0f);
    rotator->RotateSpeed(90.0f);
    // Same settings as the first rotator but no rotationObject, so any difference between the two
    // comes from that field.
    GameObject* lone = GameObject::Create("Lone");
    auto* alone = lone->AddComponent<RotatorObstacle>();
    alone->InitionalRotation(30.0f);
    alone->RotateSpeed(90.0f);

    auto yaw = [](const GameObject* g) {
        // Adding 360 first turns a negative angle such as -90 into 270, so the sums below can be
        // compared directly.
        return std::fmod(g->GetTransform()->GetLocalEulerAngles().y + 360.0f, 360.0f);
    };
    t.Step(25);  // 0.5 s: 45 degrees of spin
    EXPECT_TRUE(rotator->isPlay);
    EXPECT_NEAR(yaw(root), 30.0f, 1e-3f);
    EXPECT_NEAR(yaw(bar), 45.0f, 1e-2f);
    EXPECT_NEAR(yaw(lone), 75.0f, 1e-2f);  // no rotationObject: the spin adds to the turn

    GameEvents::OnStopGame.Invoke();
    t.Simulate(1.0f);
    EXPECT_FALSE(rotator->isPlay);
    EXPECT_NEAR(yaw(bar), 45.0f, 1e-2f);  // stopped where it was

    GameEvents::OnRestartGame.Invoke();
    // Read before any step, so the turn has to happen inside Invoke itself: 30 + 30 = 60.
    EXPECT_NEAR(yaw(root), 60.0f, 1e-3f);  // the initial turn once more
    t.Step(10);
    // 0.2 s at 90 degrees per second adds 18 to the 45 held through the stop; a restart does not
    // rewind the spin.
    EXPECT_NEAR(yaw(bar), 63.0f, 1e-2f);
    EXPECT_NEAR(yaw(lone), 75.0f + 30.0f + 18.0f, 1e-2f);
}

TEST(Bomb, BlastVolumeIsOpenForATenthOfASecondAfterTheFirstContact)
{
    SceneTest t;
    t.Spawn("levels/test_straight.json");
    PlayerSystem* leader = t.SpawnLeader();
    GameObject* bomb = t.Spawn("templates/hazards/bomb.json", {0, 0, 6});
    auto* obstacle = bomb->GetComponent<BombObstacle>();
    auto* blast = bomb->GetComponent<engine::SphereCollider>();
    GameObject* model = bomb->GetTransform()->Find("Model")->GetGameObject();
    GameObject* fx = bomb->GetTransform()->Find("ExplosionFX")->GetGameObject();

    // Members grow to full size away from the bomb, standing still.
    Player* first = t.SpawnMember(leader, {-1.5f, 0, 1});
    Player* near = t.SpawnMember(leader, {0, 0, 1});
    Player* late = t.SpawnMember(leader, {1.5f, 0, 1});
    Player* far = t.SpawnMember(leader, {1.5f, 0, 3});
    Player* after = t.SpawnMember(leader, {-1.5f, 0, 3});
    t.Simulate(0.5f);
    leader->SetState(State::Move);
    EXPECT_FALSE(blast->IsEnabled());
    EXPECT_TRUE(model->ActiveSelf());
    EXPECT_FALSE(fx->ActiveSelf());

    Teleport(near, {0.7f, 0, 6});  // inside the blast radius, clear of the bomb itself
    Teleport(far, {1.2f, 0, 6});   // beyond the blast radius
    t.Step(3);
    // Standing inside the radius does not set the bomb off by itself, so near is still alive when
    // the blast opens.
    EXPECT_EQ(near->GetState(), State::Move);

    Teleport(first, {0, 0, 6});
    t.Step();
    EXPECT_EQ(first->GetState(), State::Dead);
    EXPECT_TRUE(blast->IsEnabled());
    EXPECT_FLOAT_EQ(blast->GetRadius(), BombObstacle::BLAST_RADIUS);
    // The volume opens in the step of the first contact; near gets one more step to be caught by
    // it.
    t.Step();
    EXPECT_EQ(near->GetState(), State::Dead);  // caught by the open blast
    EXPECT_EQ(far->GetState(), State::Move);

    // Together with the step above this is 0.12 s after the contact, just past the tenth of a
    // second the volume stays open.
    t.Simulate(0.1f);
    EXPECT_FALSE(blast->IsEnabled());
    EXPECT_TRUE(fx->ActiveSelf());
    Teleport(late, {0, 0.0f, 6.7f});  // where the blast was: it has closed
    t.Step(3);
    // Late stands 0.7 from the centre, the distance at which near was killed, so only the closed
    // volume explains why it lives.
    EXPECT_EQ(late->GetState(), State::Move);

    t.Simulate(0.1f);
    EXPECT_FALSE(model->ActiveSelf());
    // The bomb has gone: walking over where it stood hurts no one.
    Teleport(after, {0, 0, 6});
    t.Step(3);
    EXPECT_EQ(after->GetState(), State::Move);
    EXPECT_EQ(obstacle->Damage(), 1);  // every call still reports the damage (and blows again)
    // Time enough for the effect of the extra blast to run out; the model has to stay hidden
    // through it.
    t.Simulate(12.0f);
    EXPECT_FALSE(fx->ActiveSelf());
    EXPECT_FALSE(model->ActiveSelf());  // a bomb blows once per level load
}

// Stop and restart subscriptions go with the hazard: after a destroy the events reach
// nothing that is gone.
TEST(HazardLifecycle, DestroyedHazardsLeaveTheGameEvents)
{
    SceneTest t;
    // Counts are compared with this baseline, so subscribers that were there before the hazards do
    // not matter.
    const std::size_t stopBefore = GameEvents::OnStopGame.Count();
    const std::size_t restartBefore = GameEvents::OnRestartGame.Count();
    GameObject* saw = t.Spawn("templates/hazards/saw.json");
    GameObject* bomb = t.Spawn("templates/hazards/bomb.json");
    GameObject* rotator = t.Spawn("templates/hazards/rotator.json");
    GameObject* cannon = t.Spawn("templates/hazards/cannon.json", {-3, 0, 0});
    t.Step();
    EXPECT_EQ(GameEvents::OnStopGame.Count(), stopBefore + 4);
    EXPECT_EQ(GameEvents::OnRestartGame.Count(), restartBefore + 4);
    for (GameObject* g : {saw, bomb, rotator, cannon}) engine::Object::Destroy(g);
    // Destroy takes effect by the end of this step, so the counts are read only afterwards.
    t.Step();
    EXPECT_EQ(GameEvents::OnStopGame.Count(), stopBefore);
    EXPECT_EQ(GameEvents::OnRestartGame.Count(), restartBefore);
    // Nothing is expected after these calls except that they return; a subscription left by a
    // destroyed hazard would be called here.
    GameEvents::OnStopGame.Invoke();
    GameEvents::OnRestartGame.Invoke();
}
