/*
 * Checks which way a fighter faces and what a knock-out does to it. The facing tests put a real
 * Fight beside a character made of plain flags, set those flags and the opponent by hand, step
 * frames and read the transform's forward vector. The knock-out tests spawn characters from
 * templates, call Combat() and advance the clock in 0.05 s frames to look at them during and after
 * the wait. The facing tests also flip IsRun and IsEnd on the shared FightManager, and do so
 * before the frames that are meant to feel the change.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "FightScene.h"
#include "engine/math/Quat.h"
#include "engine/math/Vector.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "utils/FunctionTimer.h"

namespace {

// The character side of a fighter, reduced to its flags: enough to drive the facing.
class FakeCharacter : public engine::Component, public IFight {
public:
    // Tests write these flags directly between frames. Setting dead by hand bypasses Dead(), so
    // deadCalls counts calls of Dead(), not deaths.
    bool dead = false, fail = false, fight = false;
    int deadCalls = 0;
    engine::Ref<engine::Transform> target;
    bool IsDead() const override { return dead; }
    bool IsFail() const override { return fail; }
    bool IsFight() const override { return fight; }
    void IsFight(bool value) override { fight = value; }
    engine::Transform* Target() const override { return target.Get(); }
    void Target(engine::Transform* value) override { target = value; }
    void Dead() override
    {
        dead = true;
        ++deadCalls;
    }
};

class Facing : public ::testing::Test {
protected:
    // Members are initialized in declaration order, so the SceneTest is already constructed when
    // the next line reads FightManager::instance. Keep this order.
    SceneTest t;
    FightManager* manager = FightManager::instance.Get();

    struct Body {
        FakeCharacter* character;
        Fight* fight;
        engine::Transform* transform;
    };
    Body Make(Fight::CcharacterType type, const glm::vec3& position)
    {
        engine::GameObject* g = engine::GameObject::Create("Fighter");
        g->GetTransform()->SetPosition(position);
        // The character is added first, so it is already on the object when the Fight arrives. The
        // type is set afterwards, but before any frame has run.
        auto* character = g->AddComponent<FakeCharacter>();
        auto* fight = g->AddComponent<Fight>();
        fight->type = type;
        return {character, fight, g->GetTransform()};
    }
    static glm::vec3 Forward(const Body& b) { return b.transform->Forward(); }
};

// Compares each component with 1e-3 of slack, so expected must be a unit vector; a direction such
// as (-8, 0, 12) has to be normalized first.
void ExpectDirection(const glm::vec3& actual, const glm::vec3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

}  // namespace

TEST_F(Facing, AnIdleEnemySettlesFacingTheWorldAxis)
{
    // The expected facing is the position negated with its height dropped: from (5, 2, 5) the way
    // to the axis is (-5, 0, -5), which normalizes to the same direction as (-1, 0, -1).
    struct Case {
        glm::vec3 position;
        glm::vec3 facing;
    };
    const Case cases[] = {
        {{0, 0, 100}, {0, 0, -1}},
        {{5, 2, 5}, engine::Vector::Normalized({-1, 0, -1})},
        {{-3, 0, 0.5f}, engine::Vector::Normalized({3, 0, -0.5f})},
    };
    std::vector<Body> bodies;
    for (const Case& c : cases) bodies.push_back(Make(Fight::CcharacterType::Enemy, c.position));
    t.Simulate(2.0f);
    for (std::size_t k = 0; k < bodies.size(); ++k) ExpectDirection(Forward(bodies[k]), cases[k].facing, "idle enemy");
}

TEST_F(Facing, TravellersFaceWhereTheyGoAndKeepItWhenTheyStop)
{
    // The enemy starts off the axis at x = 3, so that facing its travel differs from the idle
    // facing. After 250 frames it stands at (3, 0, 7.5), where looking at the axis would give an x
    // of about -0.37 instead of 0.
    Body member = Make(Fight::CcharacterType::Player, {0, 0, 0});
    Body enemy = Make(Fight::CcharacterType::Enemy, {3, 0, 20});
    manager->IsRun(true);  // a group closing in: enemies face their travel too
    // The trailing point comes round slowly (a twenty-fifth of the error per frame).
    for (int i = 0; i < 250; ++i) {
        // The move comes before the step, so each frame sees a fresh displacement. With 1/25 of
        // the error removed per frame, 0.96^250 leaves about 0.00004 of it, well inside the
        // tolerance.
        member.transform->Translate({0.05f, 0, 0});
        enemy.transform->Translate({0, 0, -0.05f});
        t.Step();
    }
    ExpectDirection(Forward(member), {1, 0, 0}, "member moving +x");
    ExpectDirection(Forward(enemy), {0, 0, -1}, "enemy running at the crowd");
    t.Simulate(2.0f);  // standing still
    ExpectDirection(Forward(member), {1, 0, 0}, "member stopped");
    ExpectDirection(Forward(enemy), {0, 0, -1}, "enemy stopped");
}

TEST_F(Facing, APairedFighterFacesItsOpponentLevel)
{
    Body a = Make(Fight::CcharacterType::Enemy, {0, 0, 0});
    Body b = Make(Fight::CcharacterType::Player, {3, 1, 0});  // right and above
    a.character->fight = true;
    // The offset to the opponent is (3, 1, 0); without its height it normalizes to (1, 0, 0). A
    // single step has to be enough here, unlike the slow turn of a traveller.
    a.fight->LookTarget(b.transform);
    t.Step();
    ExpectDirection(Forward(a), {1, 0, 0}, "opponent 3 right, 1 up");
}

TEST_F(Facing, AfterAWipeOutFightersTurnToTheCamera)
{
    engine::GameObject* cam = engine::GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    cam->GetTransform()->SetPosition({-8, 6, -8});
    Body enemy = Make(Fight::CcharacterType::Enemy, {0, 0, -20});
    t.Step();
    ExpectDirection(Forward(enemy), {0, 0, 1}, "idle, toward the axis");
    manager->IsEnd(true);
    t.Step();
    // Blended, not snapped: one frame turns it only part of the way.
    const glm::vec3 early = Forward(enemy);
    // The finished turn has x = -8 / sqrt(208), about -0.55, so these bounds accept a turn that
    // has begun but is far from done.
    EXPECT_LT(early.x, -0.05f);
    EXPECT_GT(early.x, -0.3f);
    t.Simulate(2.0f);
    ExpectDirection(Forward(enemy), engine::Vector::Normalized({-8, 0, 12}), "toward the camera");
}

TEST_F(Facing, AKnockedOutOrFallenCharacterIsNeverTurnedAgain)
{
    Body dead = Make(Fight::CcharacterType::Player, {0, 0, 0});
    Body fallen = Make(Fight::CcharacterType::Enemy, {4, 0, 0});
    Body opponent = Make(Fight::CcharacterType::Enemy, {2, 0, -3});
    t.Step();
    const glm::quat deadRotation = dead.transform->GetRotation();
    const glm::quat fallenRotation = fallen.transform->GetRotation();
    // The dead one gets an opponent and a sideways move, the fallen one a move during a run: the
    // same inputs that turn a living fighter in the tests above.
    dead.character->dead = true;
    dead.character->fight = true;
    dead.fight->LookTarget(opponent.transform);
    fallen.character->fail = true;
    manager->IsRun(true);
    for (int i = 0; i < 30; ++i) {
        dead.transform->Translate({0.05f, 0, 0});
        fallen.transform->Translate({0, 0, 0.05f});
        t.Step();
    }
    // Compared exactly, without a tolerance, so that even one small blending step would show.
    EXPECT_EQ(dead.transform->GetRotation(), deadRotation);
    EXPECT_EQ(fallen.transform->GetRotation(), fallenRotation);
}

// The knock-out on a real enemy: hit effect at once, down 0.2 s later, thrown up and back
// with a spin about the vertical axis.
TEST_F(FightScene, AKnockOutTakesTwoTenthsAndThrowsTheBodyUpAndBack)
{
    Run(0.2f);
    CharacterAnim* enemy = Enemy({0, 0, 2});
    Run(0.4f);
    enemy->GetTransform()->SetRotation(engine::Quat::Euler(0, 90, 0));  // facing +x
    Fight* fight = FightOf(enemy);
    auto* hit = enemy->GetTransform()->Find("HitFX")->GetGameObject()->GetComponent<engine::ParticleSystem>();
    auto* rb = enemy->GetComponent<engine::Rigidbody>();
    enemy->isFight = true;
    // The effect is checked right after the call, before any frame. Three frames later (0.15 s)
    // the enemy must still be up, and the fourth (0.2 s) must put it down.
    fight->Combat();
    EXPECT_TRUE(hit->IsEmitting());
    Run(0.15f);
    EXPECT_FALSE(enemy->IsDead());
    Run(0.05f);
    ASSERT_TRUE(enemy->IsDead());
    EXPECT_FALSE(hit->IsEmitting());
    EXPECT_FALSE(rb->GetFreezeRotation());
    // No physics step has run since the impulse: the velocity is the impulse (mass 1).
    const glm::vec3 v = rb->GetVelocity();
    // The bounds take an upward speed of 0 to 60 and a backward speed of 20 to 40, each with 0.5
    // of slack, so the test does not depend on one exact throw.
    EXPECT_GE(v.y, -0.5f);
    EXPECT_LE(v.y, 60.5f);
    EXPECT_LE(v.x, -19.5f);  // backwards = -x
    EXPECT_GE(v.x, -40.5f);
    EXPECT_NEAR(v.z, 0.0f, 0.5f);
    EXPECT_LT(rb->GetAngularVelocity().y, 0.0f);
}

// A crowd member knocked out in a fight shows its hit too.
TEST_F(FightScene, AKnockedOutMemberShowsAnEffect)
{
    Run(0.2f);
    Player* member = Member({0, 0, 2});
    Run(0.6f);
    Fight* fight = member->GetGameObject()->GetComponent<Fight>();
    ASSERT_NE(fight, nullptr);
    auto* fx = member->GetTransform()->Find("PunchFX")->GetGameObject()->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(fx, nullptr);
    fight->Combat();
    EXPECT_TRUE(fx->IsEmitting());
    // Five frames, one more than the enemy above needs to go down.
    Run(0.25f);
    EXPECT_EQ(member->GetState(), State::Dead);
}

TEST_F(FightScene, AKnockOutIsCalledOffWhenTheFighterIsDestroyedDuringItsWait)
{
    Run(0.2f);
    CharacterAnim* enemy = Enemy({0, 0, 2});
    Run(0.2f);
    FightOf(enemy)->Combat();
    // Counted after Combat(), so anything the call itself registers is already in the baseline.
    // The enemy is destroyed 0.1 s into its wait, and the final count is taken at 0.4 s, well past
    // the moment it would have gone down.
    const std::size_t timers = Brisklane::FunctionTimer::PendingTimers().size();
    Run(0.1f);
    engine::Object::Destroy(enemy->GetGameObject());
    Run(0.3f);
    // Dead() would have scheduled the ragdoll hide.
    EXPECT_EQ(Brisklane::FunctionTimer::PendingTimers().size(), timers);
}

TEST_F(FightScene, SetTargetFightPointsTheMemberAtTheLeaderAndListsIt)
{
    Player* p = Member({0, 0, -1});
    // Asserted before the element is read, since indexing an empty list would be undefined. One
    // entry, the member's, also means that the leader is not listed.
    ASSERT_EQ(manager->playerFight.size(), 1u);
    EXPECT_EQ(manager->playerFight[0].Get(), FightOf(p));
    EXPECT_EQ(p->Target(), leader->GetTransform());
    EXPECT_EQ(FightOf(p)->CharacterAnimFight(), static_cast<IFight*>(p));
}
