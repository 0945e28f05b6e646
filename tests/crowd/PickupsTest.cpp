/*
 * Plays the road pickups through a test scene: groups of sleeping members that join the crowd when
 * touched, and a lava pit whose button raises a bridge. The fixture starts a run with a leader,
 * and the tests put grown members onto the triggers and step until contacts, wake-ups and delays
 * have taken effect. Sleepers belong to their group's own list and enter the live list only on
 * waking, so the tests compare both. Restarting is covered too, both through the game event and by
 * direct calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "crowd/PitLava.h"
#include "crowd/PitLavaSubject.h"
#include "crowd/Player.h"
#include "crowd/PlayerSubject.h"
#include "crowd/PlayerSystem.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/GameEvents.h"
#include "game/GameManager.h"
#include "support/SceneTest.h"

using engine::GameObject;

namespace {

class Pickups : public ::testing::Test {
protected:
    SceneTest t;
    PlayerSystem* leader = nullptr;

    void SetUp() override
    {
        t.SpawnTuningManager();
        t.Spawn("levels/test_straight.json");
        leader = t.SpawnLeader();
        t.Step();
        leader->SetState(State::Move);
    }
    // The count is set before any step has run; the sleepers are in the group's list after the
    // next one.
    PlayerSubject* Group(int count, const glm::vec3& at)
    {
        auto* group = t.Spawn("templates/pickups/sleeping_group.json", at)->GetComponent<PlayerSubject>();
        group->CountPlayer(count);
        return group;
    }
    // A grown member, standing still, put down at a place.
    Player* MemberAt(const glm::vec3& at)
    {
        Player* p = t.SpawnMember(leader, {-2.0f, 0, 1});
        // The member grows well away from the pickups and is moved afterwards, so it meets a
        // trigger at full size and only when the test wants it to.
        t.Simulate(0.4f);
        p->GetRigidbody()->SetPosition(at);
        // Clears any speed gained while growing, so the member stays where it is put.
        p->GetRigidbody()->SetVelocity(glm::vec3(0.0f));
        return p;
    }
    int Live() const { return static_cast<int>(GameManager::PlayersGame.size()); }
};

}  // namespace

TEST_F(Pickups, SleepersWaitAtThePickupOutsideTheCrowd)
{
    PlayerSubject* group = Group(3, {0, 0, 10});
    t.Step();
    ASSERT_EQ(group->PlayerHandlerList().size(), 3u);
    EXPECT_EQ(Live(), 0);
    for (const auto& ref : group->PlayerHandlerList()) {
        ASSERT_TRUE(ref);
        EXPECT_EQ(ref->GetState(), State::Sleep);
        EXPECT_EQ(ref->RigRoot()->GetParent(), group->GetTransform());
        const glm::vec3 p = ref->GetPosition();
        // Measured on the ground plane around the pickup at z 10; height is left out.
        EXPECT_LE(glm::length(glm::vec2(p.x, p.z - 10.0f)), group->RadiusSphere() + 1e-4f);
    }
    // Not pulled, but growing to full size like any member.
    const glm::vec3 before = group->PlayerHandlerList()[0]->GetPosition();
    t.Press(540);
    t.Simulate(1.0f);
    const Player* first = group->PlayerHandlerList()[0].Get();
    // The finger has been held for a second, yet the sleeper has hardly moved, so the crowd's pull
    // does not reach it.
    EXPECT_LT(std::abs(first->GetPosition().z - before.z), 0.05f);
    EXPECT_NEAR(first->RigRoot()->GetLocalScale().y, 0.6f, 1e-5f);
}

TEST_F(Pickups, TheFirstTouchWakesTheWholeGroupAndASecondTouchDoesNothing)
{
    PlayerSubject* group = Group(3, {0, 0, 10});
    Player* toucher = MemberAt({0, 0, 8.7f});  // at the edge of the pickup's trigger
    ASSERT_EQ(Live(), 1);
    t.Step(3);
    // The toucher plus the three it woke.
    ASSERT_EQ(Live(), 4);
    EXPECT_FALSE(group->GetComponent<engine::Collider>()->IsEnabled());
    for (const auto& ref : group->PlayerHandlerList()) {
        EXPECT_EQ(ref->GetState(), State::Move);
        // Waking also detaches the members from the pickup they slept under.
        EXPECT_EQ(ref->RigRoot()->GetParent(), nullptr);
        EXPECT_LT(ref->ActiveTime(), 0.3f);  // fading in
    }
    // The woken members chase the leader.
    t.Press(540);
    t.Simulate(1.0f);
    for (const auto& ref : group->PlayerHandlerList()) {
        // Each woken member must now be closer to the leader than the pickup's own position is,
        // which it would not be had it stayed there.
        EXPECT_LT(glm::distance(ref->GetPosition(), leader->GetTransform()->GetPosition()),
                  glm::distance(glm::vec3(0, 0, 10), leader->GetTransform()->GetPosition()));
    }
    t.Release();

    // A second member walks onto the emptied pickup. It raises the count from 4 to 5 just by
    // joining; a second wake-up would add three more.
    MemberAt({0.5f, 0, 10});
    t.Step(3);
    EXPECT_EQ(Live(), 5);  // the group came once
    EXPECT_EQ(group->PlayerHandlerList().size(), 3u);
    EXPECT_EQ(toucher->GetState(), State::Move);
}

TEST_F(Pickups, RestartGameDestroysEveryMemberThePickupMadeAwakeOrAsleep)
{
    PlayerSubject* taken = Group(3, {0, 0, 10});
    PlayerSubject* waiting = Group(2, {0, 0, 16});
    // Touches only the nearer group, so the live count is 1 + 3 while the two sleepers at z 16
    // stay out of it.
    MemberAt({0, 0, 9});
    t.Step(3);
    ASSERT_EQ(Live(), 4);
    // Copied before the restart, because the groups empty their own lists and the test still has
    // to see whether the members are gone.
    std::vector<engine::Ref<Player>> made(taken->PlayerHandlerList());
    made.insert(made.end(), waiting->PlayerHandlerList().begin(), waiting->PlayerHandlerList().end());
    GameEvents::OnRestartGame.Invoke();
    // Gives the destroyed members a frame to go before the references are tested.
    t.Step();
    for (const auto& ref : made) EXPECT_FALSE(ref);
    EXPECT_TRUE(taken->PlayerHandlerList().empty());
    EXPECT_TRUE(waiting->PlayerHandlerList().empty());
    // The toucher joined the live list first, so it is at index 0.
    EXPECT_TRUE(GameManager::PlayersGame[0]);  // the crowd's own member stays
}

TEST_F(Pickups, RestartMakesANewGroupOnlyAfterATake)
{
    PlayerSubject* group = Group(3, {0, 0, 10});
    t.Step();
    group->Restart();
    EXPECT_EQ(group->PlayerHandlerList().size(), 3u);  // untaken: nothing to do

    // The group can be taken without a toucher.
    group->TakeSubject(nullptr, leader->GetTransform());
    group->Restart();
    EXPECT_TRUE(group->GetComponent<engine::Collider>()->IsEnabled());
    // Restart appends to the list: the three woken members stay at indices 0 to 2 and the new
    // sleepers follow at 3 to 5.
    ASSERT_EQ(group->PlayerHandlerList().size(), 6u);
    for (std::size_t i = 3; i < 6; ++i) {
        const Player* p = group->PlayerHandlerList()[i].Get();
        EXPECT_EQ(p->GetState(), State::Sleep);
        // Unlike the first group, the new sleepers stand exactly on the pickup's position and are
        // not parented to it.
        EXPECT_EQ(p->GetPosition(), glm::vec3(0, 0, 10));  // no scatter
        EXPECT_EQ(p->RigRoot()->GetParent(), nullptr);
    }
}

TEST_F(Pickups, FitToChildrenBoxesTheFirstRendererOfEachChild)
{
    GameObject* root = GameObject::Create("Pickup");
    // Away from the origin, so that a box left in world coordinates would give the wrong centre.
    root->GetTransform()->SetPosition({1, 0, 5});
    auto* box = root->AddComponent<engine::BoxCollider>();
    box->SetTrigger(true);
    auto* group = root->AddComponent<PlayerSubject>();
    // Keeps sleepers from being made under this root, where they could count as children to be
    // boxed.
    group->CountPlayer(0);
    GameObject* a = GameObject::Create("A", root->GetTransform());
    a->GetTransform()->SetLocalPosition({-1, 0.5f, 0});
    a->AddComponent<engine::MeshRenderer>();
    GameObject* b = GameObject::Create("B", root->GetTransform());
    GameObject* inner = GameObject::Create("Inner", b->GetTransform());
    inner->GetTransform()->SetLocalPosition({1, 1, 0});
    inner->GetTransform()->SetLocalScale({1, 2, 1});
    inner->AddComponent<engine::MeshRenderer>();
    // Has no renderer, so it must not stretch the box out to 9.
    GameObject::Create("Empty", root->GetTransform())->GetTransform()->SetLocalPosition({9, 9, 9});
    group->FitToChildren();
    // World boxes: A spans x -0.5..0.5, y 0..1; B's renderer x 1.5..2.5, y 0..2.
    const glm::vec3 centre = box->GetCenter();
    // Together the boxes span x -0.5 to 2.5 and y 0 to 2, which gives the sizes 3 and 2. The
    // middle is at world x 1, the root's own x, so the local centre is 0.
    const glm::vec3 size = box->GetSize();
    EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
    EXPECT_NEAR(centre.y, 1.0f, 1e-5f);
    EXPECT_NEAR(size.x, 3.0f, 1e-5f);
    EXPECT_NEAR(size.y, 2.0f, 1e-5f);
    EXPECT_NEAR(size.z, 1.0f, 1e-5f);
}

TEST_F(Pickups, LavaButtonRaisesTheBridgeATenthAndAHalfLater)
{
    GameObject* pit = t.Spawn("templates/hazards/lava_pit.json", {0, 0, 20});
    auto* buttonAnim = pit->GetTransform()->Find("Button")->GetGameObject()->GetComponent<engine::Animator>();
    auto* bridgeAnim = pit->GetTransform()->Find("Bridge")->GetGameObject()->GetComponent<engine::Animator>();
    auto* subject = pit->GetComponentInChildren<PitLavaSubject>();
    const engine::Transform* deck = pit->GetTransform()->Find("Bridge/Deck");
    // Taken before anything plays, to compare with the height after the restart.
    const float restY = deck->GetLocalPosition().y;

    Player* presser = MemberAt({0, 0, 7});  // onto the button, 13 before the pit
    t.Step();
    // The press switches the button's trigger off.
    EXPECT_FALSE(subject->GetComponent<engine::Collider>()->IsEnabled());
    EXPECT_TRUE(buttonAnim->IsInState("Play"));
    EXPECT_TRUE(bridgeAnim->IsInState("Default"));
    // Stops two steps of 0.02 s short of the delay, so the bridge must still be at rest here and
    // the next two steps must start it.
    t.Simulate(PitLavaSubject::BRIDGE_DELAY - 0.04f);
    EXPECT_TRUE(bridgeAnim->IsInState("Default"));
    t.Step(2);
    EXPECT_TRUE(bridgeAnim->IsInState("Play"));
    t.Simulate(1.0f);
    // The deck's centre plus half its world height is its top surface.
    EXPECT_NEAR(deck->GetPosition().y + 0.5f * deck->GetLossyScale().y, 0.0f, 1e-4f);  // flush with the road

    presser->GetRigidbody()->SetPosition({0, 0, 2});  // off the button, or it presses again
    t.Step();
    subject->Restart();
    // The animators are back in their default states, and the deck at its old height, after this
    // step.
    t.Step();
    EXPECT_TRUE(buttonAnim->IsInState("Default"));
    EXPECT_TRUE(bridgeAnim->IsInState("Default"));
    EXPECT_FLOAT_EQ(deck->GetLocalPosition().y, restY);
    EXPECT_TRUE(subject->GetComponent<engine::Collider>()->IsEnabled());
}

TEST_F(Pickups, KeyAPressesTheButtonOfTheTestHook)
{
    GameObject* pit = t.Spawn("templates/hazards/lava_pit.json", {0, 0, 20});
    auto* hook = pit->AddComponent<PitLava>();
    // The hook gets its animators by hand, before its first step.
    hook->buttonAnim = pit->GetTransform()->Find("Button")->GetGameObject()->GetComponent<engine::Animator>();
    hook->bridgeAnim = pit->GetTransform()->Find("Bridge")->GetGameObject()->GetComponent<engine::Animator>();
    t.Step();
    // Queued before the step, so that the same step sees the key go down.
    t.world.GetInput().PushKeyDown(engine::KeyCode::A);
    t.Step();
    EXPECT_TRUE(hook->buttonAnim->IsInState("Play"));
    EXPECT_TRUE(hook->bridgeAnim->IsInState("Default"));
    // Longer than the bridge's delay, which keeps it in its default state just after the key
    // press.
    t.Simulate(0.3f);
    EXPECT_TRUE(hook->bridgeAnim->IsInState("Play"));
}
