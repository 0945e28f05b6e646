/*
 * Follows an enemy group from taking over its child fighters to handing them to the fight manager.
 * Group() builds one from a JSON template, and the next step makes its active children independent
 * fighters that follow the group. A crowd member entering the trigger arms the group, a leader
 * within 3 units makes it glide, and within 1 unit it starts the fight. The tests place members
 * and the leader by hand to reach each stage, then read the group, the shared manager and the
 * captured log.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "FightScene.h"
#include "engine/assets/LoadContext.h"
#include "engine/assets/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "fight/EnemyMover.h"

namespace {

class Groups : public FightScene {
protected:
    // Captures for the whole test, so the count of lines or an empty log covers the setup too.
    engine::LogCapture log;

    // The ordinary or final group template, with overrides of its EnemyMover fields.
    EnemyMover* Group(const glm::vec3& position, const char* path = "templates/fight/group.json",
                      const nlohmann::json& fields = nlohmann::json::object())
    {
        nlohmann::json j = {{"template", path}};
        // The overrides key is left out when there are no fields, so the template loads with its
        // own values. The nested braces make an array holding one object.
        if (!fields.empty()) j["overrides"] = nlohmann::json::array({{{"type", "EnemyMover"}, {"fields", fields}}});
        engine::LoadContext ctx("group-under-test");
        auto prefab = engine::Prefab::FromJson(j, ctx);
        // A fatal ASSERT cannot be used in a function that returns a value, so the failure is
        // recorded here with the first load error, and null is returned below.
        EXPECT_TRUE(prefab) << (ctx.Errors().empty() ? "" : ctx.Errors().front());
        if (!prefab) return nullptr;
        // glm takes w first, so this is the identity rotation.
        engine::GameObject* g = engine::Instantiate(*prefab, position, glm::quat(1, 0, 0, 0));
        return g ? g->GetComponent<EnemyMover>() : nullptr;
    }

    static engine::Collider* ColliderOf(Player* p) { return p->GetComponentInChildren<engine::Collider>(); }
    static engine::SphereCollider* Trigger(EnemyMover* g) { return g->GetComponent<engine::SphereCollider>(); }
    void LeaderTo(const glm::vec3& p) { leader->GetTransform()->SetPosition(p); }
};

}  // namespace

TEST_F(Groups, TakeTheirActiveChildrenInOrderAndLetThemGo)
{
    EnemyMover* g = Group({0, 0, 10});
    ASSERT_NE(g, nullptr);
    engine::Transform* gt = g->GetTransform();
    gt->Find("Enemy2")->GetGameObject()->SetActive(false);  // before the first frame
    t.Step();
    ASSERT_EQ(g->Fighters().size(), 2u);
    const char* names[] = {"Enemy1", "Enemy3"};
    for (std::size_t k = 0; k < 2; ++k) {
        Fight* f = g->Fighters()[k].Get();
        EXPECT_EQ(f->GetGameObject()->GetName(), names[k]);
        EXPECT_EQ(f->GetTransform()->GetParent(), nullptr);
        // Each fighter follows the group's own transform, so moving the group draws the detached
        // fighters along.
        EXPECT_EQ(f->CharacterAnimFight()->Target(), gt);
    }
    // World placement kept (a physics step of spring pull aside), not the local -0.8.
    EXPECT_NEAR(g->Fighters()[0]->GetTransform()->GetPosition().z, 9.2f, 0.2f);
    EXPECT_NE(gt->Find("Enemy2"), nullptr);  // the inactive one stays behind
    // Its own enemies and the leader inside the trigger do not arm it.
    t.Simulate(0.5f);
    EXPECT_FALSE(g->IsMove());
}

TEST_F(Groups, ArmWhenTheCrowdEntersAndTheLastArmedSetsTheTiming)
{
    Run(0.2f);
    // Only this group overrides the timing; the next one keeps the template's own settings, so the
    // manager's values show which of them armed last.
    EnemyMover* a = Group({0, 0, 10}, "templates/fight/group.json",
                          {{"_isCustomTimeFight", true}, {"_timeEnemyCombat", 0.3}, {"_timePLayerCombat", 0.4}});
    EnemyMover* b = Group({0, 0, 20});
    t.Step();
    // Within reach of the first group's trigger but about 11 units from the second, which must
    // stay unarmed.
    Player* pa = Member({1.5f, 0, 9});
    t.Step(2);
    EXPECT_TRUE(a->IsMove());
    EXPECT_FALSE(Trigger(a)->IsEnabled());
    EXPECT_FALSE(b->IsMove());
    EXPECT_TRUE(manager->IsCustomFight());
    EXPECT_FLOAT_EQ(manager->TimeEnemyCombat(), 0.3f);
    EXPECT_FLOAT_EQ(manager->TimePlayerCombat(), 0.4f);

    // Entering again changes nothing.
    manager->CustomTimeFight(true, 9.0f, 9.0f);
    // Called directly because the trigger is already disabled. The 9.0 belongs to neither group,
    // so a second arming would show by putting 0.3 back.
    a->OnTriggerEnter(*ColliderOf(pa));
    EXPECT_FLOAT_EQ(manager->TimeEnemyCombat(), 9.0f);

    Member({-1.5f, 0, 21});
    t.Step(2);
    EXPECT_TRUE(b->IsMove());
    EXPECT_FALSE(manager->IsCustomFight());
    // The second group has no custom timing, so both times return to the default 0.2 instead of
    // keeping the 9.0 set above.
    EXPECT_FLOAT_EQ(manager->TimeEnemyCombat(), 0.2f);
    EXPECT_FLOAT_EQ(manager->TimePlayerCombat(), 0.2f);
    // The leader, 10 units away, never came within 3: neither group moved.
    t.Simulate(2.0f);
    // Exact equality is intended: even a small glide would be a failure.
    EXPECT_EQ(a->GetTransform()->GetPosition(), glm::vec3(0, 0, 10));
    EXPECT_FALSE(manager->IsRun());
    EXPECT_FALSE(a->isFight);
    EXPECT_TRUE(manager->enemyFight.empty());
}

TEST_F(Groups, GlideWithHalfASecondSmoothingAndStartTheFightWithinOneUnit)
{
    Run(0.2f);
    EnemyMover* g = Group({0, 0, 10});
    Member({1.5f, 0, 8});
    t.Step(2);
    ASSERT_TRUE(g->IsMove());
    // Inside the 3 units that start the glide but outside the 1 unit that starts the fight, so the
    // glide itself can be measured.
    LeaderTo({0, 0, 7.5f});  // 2.5 away
    const glm::vec3 leaderAt = leader->GetTransform()->GetPosition();
    double startedAt = -1.0;
    const double t0 = Now();
    DeathLog bouts;
    for (int i = 0; i < 50; ++i) {
        t.Step();
        const double now = Now() - t0;
        // Step 20 is t = 0.4: (1 + 1.6)e^-1.6 is about 0.525, which leaves 1.31 of the 2.5 units,
        // still too far to fight.
        if (i == 19) {  // 0.4 s: a critically damped spring of 0.5 s leaves (1 + 4t)e^-4t
            EXPECT_NEAR(glm::distance(g->GetTransform()->GetPosition(), leaderAt), 2.5f * 0.525f, 0.06f);
            EXPECT_TRUE(manager->IsRun());
            EXPECT_FALSE(g->isFight);
        }
        // The negative start value means not yet recorded, so these checks run once, in the step
        // where the fight begins.
        if (startedAt < 0.0 && g->isFight) {
            startedAt = now;
            EXPECT_EQ(g->GetTransform()->GetPosition(), leaderAt);  // snapped onto the leader
            EXPECT_EQ(manager->enemyFight.size(), 3u);
            EXPECT_TRUE(g->Fighters().empty());
            EXPECT_EQ(bouts.bouts, 1);
            EXPECT_FALSE(manager->IsRun());  // cleared by the bout start, not set again
        }
    }
    // One unit is left when (1 + 4t)e^-4t falls to 0.4, at about t = 0.51, so the limits lie on
    // both sides of that.
    EXPECT_GT(startedAt, 0.45);
    EXPECT_LT(startedAt, 0.57);
    EXPECT_FALSE(manager->IsRun());
}

TEST_F(Groups, AFinalGroupMeetingNoLivingCrowdEndsAtOnceAndDances)
{
    Run(0.2f);
    EnemyMover* g = Group({0, 0, 10}, "templates/fight/group_final.json");
    auto* ring = g->GetTransform()->Find("Circle")->GetGameObject()->GetComponent<engine::Animator>();
    Player* p = Member({1.5f, 0, 9});
    t.Step(2);
    ASSERT_TRUE(g->IsMove());
    // The member has to be alive to arm the group, so it is killed only after IsMove() is
    // confirmed.
    p->GetHealthSystem()->Damage(1);  // the only member dies before the fight
    EXPECT_FALSE(ring->IsEnabled());
    // Starts as true, so the check for false below can pass only if the callback really ran.
    bool finalAtCompletion = true;
    int completions = 0;
    manager->OnFightComplete.Add([&] {
        ++completions;
        finalAtCompletion = manager->IsFinalFight();
    });
    DeathLog bouts;
    // Only 0.4 units away, already inside the fight distance, so ten steps are ample.
    LeaderTo({0, 0, 9.6f});
    for (int i = 0; i < 10 && !g->isFight; ++i) t.Step();
    ASSERT_TRUE(g->isFight);
    // The whole decision ran inside Fight(), before the group marked the fight final.
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(finalAtCompletion);
    EXPECT_TRUE(manager->IsFinalFight());
    EXPECT_TRUE(manager->IsEnd());
    EXPECT_EQ(manager->NMin(), 0);
    EXPECT_EQ(bouts.bouts, 1);
    EXPECT_TRUE(ring->IsEnabled());
    EXPECT_EQ(manager->OnFightComplete.Count(), 1u);  // the group listened for one fight only
    EXPECT_EQ(CountLines(log, "2"), 1);
    EXPECT_EQ(CountLines(log, "1"), 1);
    ASSERT_EQ(manager->enemyFight.size(), 5u);
    const auto* first = dynamic_cast<CharacterAnim*>(manager->enemyFight[0]->CharacterAnimFight());
    EXPECT_EQ(Heading(first->Anim()), "IdleFight");
    // This run and the next one enclose the one-second delay: still idle at 0.95 s, dancing by
    // 1.05 s.
    Run(0.95f);
    EXPECT_EQ(Heading(first->Anim()), "IdleFight");
    Run(0.1f);
    for (const auto& f : manager->enemyFight) {
        EXPECT_EQ(Heading(dynamic_cast<CharacterAnim*>(f->CharacterAnimFight())->Anim()), "Dance");
    }
}

TEST_F(Groups, AGroupWhoseEnemiesAllDiedNeverFights)
{
    Run(0.2f);
    EnemyMover* g = Group({0, 0, 10});
    Member({1.5f, 0, 9});
    t.Step(2);
    // Killed after arming but before the leader comes near, so the group still holds them when it
    // reaches the fight.
    for (const auto& f : g->Fighters()) f->CharacterAnimFight()->Dead();
    DeathLog bouts;
    LeaderTo({0, 0, 9.6f});
    t.Simulate(1.0f);
    // The group counts as having fought, yet it drops its dead fighters, passes none to the
    // manager and begins no bout.
    EXPECT_TRUE(g->isFight);
    EXPECT_TRUE(g->Fighters().empty());
    EXPECT_TRUE(manager->enemyFight.empty());
    // This test adds no handler of its own, so zero means that the group did not subscribe either.
    EXPECT_EQ(manager->OnFightComplete.Count(), 0u);
    EXPECT_EQ(bouts.bouts, 0);
    EXPECT_TRUE(log.Entries().empty());
}
