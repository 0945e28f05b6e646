/*
 * Sets up the world that game tests run in and offers short calls to spawn, press and step. The
 * constructor makes a scene, a FightManager and a GameAssets with the two crowd templates, which
 * the spawn helpers rely on. A test usually spawns a leader first, then members under it, queues
 * pointer input and advances time with Step or Simulate. The list GameManager::PlayersGame is
 * shared by the whole process, so it is emptied at both ends.
 */
#include "support/SceneTest.h"

#include <gtest/gtest.h>

#include "crowd/Player.h"
#include "crowd/PlayerSystem.h"
#include "engine/assets/Assets.h"
#include "fight/FightManager.h"
#include "game/GameAssets.h"
#include "game/GameManager.h"

SceneTest::SceneTest(std::uint32_t seed) : world(seed)
{
    world.SetActiveScene(world.CreateScene("Test", 1));
    // A static list outlives any one world, so entries left by an earlier test could refer to
    // objects that are gone.
    GameManager::PlayersGame.clear();
    engine::GameObject* holder = engine::GameObject::Create("GameAssets");
    holder->AddComponent<FightManager>();
    auto* assets = holder->AddComponent<GameAssets>();
    assets->PfPlayerTransform = engine::Assets::Load<engine::Prefab>("templates/crowd/member.json");
    assets->PfPointTransform = engine::Assets::Load<engine::Prefab>("templates/crowd/leader.json");
    EXPECT_TRUE(assets->PfPlayerTransform && assets->PfPointTransform);
}

// The body runs before the world member is destroyed, so the list lets go of its members while
// they still exist.
SceneTest::~SceneTest() { GameManager::PlayersGame.clear(); }

engine::GameObject* SceneTest::Spawn(const std::string& templatePath, const glm::vec3& position)
{
    auto prefab = engine::Assets::Load<engine::Prefab>(templatePath);
    EXPECT_TRUE(prefab) << templatePath;
    if (!prefab) return nullptr;
    engine::GameObject* g = engine::Instantiate(*prefab, position, glm::quat(1, 0, 0, 0));
    EXPECT_NE(g, nullptr) << templatePath;
    return g;
}

GameManager* SceneTest::SpawnTuningManager()
{
    auto* gm = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    gm->PlayerSettings(engine::Assets::Load<Brisklane::PlayerSettings>("settings/player_settings.json"));
    // Switched off before any Tick, so the manager serves just as a holder of the settings.
    gm->SetEnabled(false);
    return gm;
}

PlayerSystem* SceneTest::SpawnLeader()
{
    engine::GameObject* g = engine::Instantiate(*GameAssets::Instance()->PfPointTransform, glm::vec3(0.0f),
                                                glm::quat(1, 0, 0, 0));
    auto* leader = g ? g->GetComponent<PlayerSystem>() : nullptr;
    EXPECT_NE(leader, nullptr);
    // Points the fight at this leader; spawning a second leader moves the target to that one.
    if (leader && FightManager::instance) FightManager::instance->playerTarget = leader->GetTransform();
    return leader;
}

// The leader is dereferenced at once, so it must not be null.
Player* SceneTest::SpawnMember(PlayerSystem* leader, const glm::vec3& position)
{
    Player* p = PlayerSystem::CreatePlayer(1, leader->GetTransform(), position, 0.0f, State::Move);
    EXPECT_NE(p, nullptr);
    if (p) GameManager::PlayersGame.emplace_back(p);
    return p;
}

void SceneTest::Press(float x, float y) { world.GetInput().PushPointerDown(x, y); }
void SceneTest::MoveTo(float x, float y) { world.GetInput().PushPointerMove(x, y); }
void SceneTest::Release() { world.GetInput().PushPointerUp(); }
void SceneTest::Touches(int count) { world.GetInput().PushTouchCount(count); }

void SceneTest::Step(int frames)
{
    for (int i = 0; i < frames; ++i) world.Tick(FRAME);
}

// Adding 0.5 rounds to the nearest frame, where a plain cast could lose one to float error: 0.1 s
// / 0.02 s gives about 5, which becomes 5.5 and is cut to 5.
void SceneTest::Simulate(float seconds) { Step(static_cast<int>(seconds / FRAME + 0.5f)); }
