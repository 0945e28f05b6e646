/*
 * Checks how a run is set up, won, lost and restarted, and what of it is stored. Some tests build
 * a small manager from JSON over a pool of three levels and tick it by hand; the others load the
 * game scene and fire GameEvents, then look at the panel and the stored level count. That count
 * picks the level, so a test that needs a certain one stores it before the manager's first tick.
 * The list of spawned members, GameManager::PlayersGame, is static and is shared between worlds.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "crowd/Player.h"
#include "crowd/PlayerSystem.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/files/Files.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/assets/AssetTestSupport.h"
#include "game/GameEvents.h"
#include "game/GameManager.h"
#include "saves/Saves.h"
#include "ui/manager/PanelId.h"
#include "ui/manager/UI.h"
#include "saves/FreshPrefs.h"

using Modules::Saves::Saves;

namespace {

// A game object with a GameManager over a pool of three one-object levels, built from JSON
// so that its fields come as the scene gives them.
engine::GameObject* BuildManager(float startPlayer, const std::vector<std::string>& pool)
{
    nlohmann::json poolJson = pool;
    engine::LoadContext ctx("manager");
    auto prefab = engine::Prefab::FromJson(
        {{"name", "Game"},
         {"components",
          {{{"type", "GameManager"},
            {"_levelPool", poolJson},
            {"_startPlayer", startPlayer},
            {"_playerSettings", "settings/player_settings.json"}},
           {{"type", "GameAssets"},
            {"PfPlayerTransform", "templates/crowd/member.json"},
            {"PfPointTransform", "templates/crowd/leader.json"}},
           {{"type", "FightManager"}}}}},
        ctx);
    // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void. A
    // prefab that fails to load therefore reports its errors here and comes back as null.
    EXPECT_TRUE(prefab) << ctx.ErrorText();
    return prefab ? engine::Instantiate(*prefab) : nullptr;
}

class Manager : public FreshPrefs {
protected:
    engine::World world;
    // The order matters: index 1 is the level whose object is named "Level1", which the modulo
    // test relies on.
    const std::vector<std::string> pool{"levels/test_straight.json", "levels/level_1.json", "levels/level_fight.json"};

    void SetUp() override
    {
        // The override hides the base version, so it has to be called explicitly or the
        // preferences would not be set up.
        FreshPrefs::SetUp();
        world.SetActiveScene(world.CreateScene("Game", 1));
    }
};

}  // namespace

TEST_F(Manager, StoredCountPicksTheTemplateModuloThePool)
{
    // Stored before the manager exists. With three levels in the pool, 7 % 3 = 1 selects the
    // second.
    Saves::LevelComplete().Value(7);
    engine::GameObject* g = BuildManager(0, pool);
    world.Tick(0.02f);
    GameManager* gm = g->GetComponent<GameManager>();
    EXPECT_EQ(gm->LevelIndex(), 1);
    ASSERT_NE(gm->Level(), nullptr);
    EXPECT_EQ(gm->Level()->GetName(), "Level1");
    EXPECT_EQ(gm->GetPlayerSystem()->GetTransform()->GetPosition(), glm::vec3(0.0f));
}

TEST_F(Manager, StartPlayerRoundsUpAndAllSpawnOnTheFirstTick)
{
    struct Case {
        float startPlayer;
        std::size_t spawned;
    };
    // Each case gets a world of its own, but the list is static: the case of 0 directly after the
    // one of 3 passes only if no members carry over.
    for (const Case c : {Case{2.5f, 3}, Case{0.0f, 0}, Case{10.0f, 10}}) {
        engine::World w;
        w.SetActiveScene(w.CreateScene("Game", 1));
        BuildManager(c.startPlayer, pool);
        w.Tick(0.02f);  // first frame: timers created
        w.Tick(0.02f);  // their first tick
        EXPECT_EQ(GameManager::PlayersGame.size(), c.spawned) << c.startPlayer;
        for (const auto& ref : GameManager::PlayersGame) {
            const glm::vec3 p = ref->GetPosition();
            // The distance is taken on the ground plane, leaving out the height: members must land
            // within 2 units of the origin, with a little slack for rounding.
            EXPECT_LE(glm::length(glm::vec2(p.x, p.z)), 2.0f + 1e-4f);
        }
    }
}

TEST_F(Manager, InPlaceRestartSpacesTheSpawnsATenthApart)
{
    engine::GameObject* g = BuildManager(3, pool);
    world.Tick(0.02f);
    world.Tick(0.02f);
    GameManager* gm = g->GetComponent<GameManager>();
    // The members of the first spawn stay listed through the restart, so the new ones are counted
    // as the difference from this number.
    const std::size_t before = GameManager::PlayersGame.size();
    gm->RestartGame();
    std::vector<std::size_t> counts;
    for (int i = 0; i < 15; ++i) {
        world.Tick(0.02f);
        counts.push_back(GameManager::PlayersGame.size() - before);
    }
    EXPECT_EQ(counts[0], 1u);   // delay 0
    // counts[i] is read after i + 1 frames, so this is 0.08 s and counts[5] is 0.12 s, one on
    // either side of the second spawn. The frame at exactly 0.1 s is not checked, as rounding
    // could tip it either way.
    EXPECT_EQ(counts[3], 1u);
    EXPECT_EQ(counts[5], 2u);   // 0.1 s
    EXPECT_EQ(counts[14], 3u);  // 0.2 s
}

TEST_F(Manager, BrokenPoolEntriesAreLeftOutAndAnEmptyPoolRefusesTheRun)
{
    // Declared ahead of both halves of the test so that it captures the errors of both worlds.
    engine::LogCapture log;
    engine::GameObject* g = BuildManager(2, {"levels/none.json", "levels/level_1.json"});
    world.Tick(0.02f);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "level template \"levels/none.json\" cannot be loaded"));
    // One bad entry shrinks the pool from two to one and the run still starts. With nothing left
    // to load, as below, there is no leader and no members.
    EXPECT_EQ(g->GetComponent<GameManager>()->PoolSize(), 1u);
    EXPECT_NE(g->GetComponent<GameManager>()->GetPlayerSystem(), nullptr);

    engine::World w;
    w.SetActiveScene(w.CreateScene("Game", 1));
    engine::GameObject* empty = BuildManager(2, {});
    w.Simulate(0.2f);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "the level pool holds no loadable template; the run cannot start"));
    EXPECT_EQ(empty->GetComponent<GameManager>()->GetPlayerSystem(), nullptr);
    EXPECT_TRUE(GameManager::PlayersGame.empty());
}

TEST_F(Manager, AWinStoresTheCountBeforeTheWinPanelOpensAndTheNextRunMovesOn)
{
    ASSERT_NE(engine::SceneManager::LoadSceneNow(1), nullptr);
    world.Simulate(0.2f);
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    const int firstIndex = gm->LevelIndex();
    auto* ui = Modules::UI::UI::Instance();
    ASSERT_NE(ui, nullptr);
    // Starts at -1, which is no valid count, so the test also fails if the win panel never opens.
    int countWhenWinOpened = -1;
    auto handle = ui->OnPanelChanged.Add([&](int id) {
        if (id == static_cast<int>(Modules::UI::PanelId::WinPanel)) countWhenWinOpened = Saves::LevelComplete().Value();
    });
    // No frame runs between this call and the checks, so the count must be stored and the panel
    // opened within the call itself. A count of 1 seen by the handler shows that storing came
    // first.
    GameEvents::OnGameWin.Invoke();
    EXPECT_EQ(countWhenWinOpened, 1);
    EXPECT_EQ(ui->CurrentPanelId(), static_cast<int>(Modules::UI::PanelId::WinPanel));
    // The handler refers to a local variable, so it must be gone before the test returns.
    ui->OnPanelChanged.Remove(handle);

    // The stored count survives a fresh start of the store.
    engine::PreferenceStore::ResetInstance();
    Saves::ResetForTests();
    EXPECT_EQ(Saves::LevelComplete().Value(), 1);

    GameEvents::OnRestartGame.Invoke();
    world.Simulate(0.2f);
    ASSERT_NE(GameManager::Instance(), nullptr);
    // The index wraps at the end of the pool: with three levels, index 2 would be followed by 0.
    // Instance() is asked again after the restart instead of reusing gm.
    EXPECT_EQ(GameManager::Instance()->LevelIndex(), (firstIndex + 1) % static_cast<int>(GameManager::Instance()->PoolSize()));
    EXPECT_EQ(ui->CurrentPanelId(), static_cast<int>(Modules::UI::PanelId::StartPanel));
}

TEST_F(Manager, ALossOpensTheLosePanelAndKeepsTheCount)
{
    ASSERT_NE(engine::SceneManager::LoadSceneNow(1), nullptr);
    world.Simulate(0.2f);
    GameEvents::OnGameLose.Invoke();
    EXPECT_EQ(Modules::UI::UI::Instance()->CurrentPanelId(), static_cast<int>(Modules::UI::PanelId::LosePanel));
    // No level was stored beforehand, so an unchanged count is 0.
    EXPECT_EQ(Saves::LevelComplete().Value(), 0);
}

TEST_F(Manager, SceneWithAnUnknownComponentIsRefusedAndTheRunningSceneStays)
{
    ASSERT_NE(engine::SceneManager::LoadSceneNow(1), nullptr);
    world.Simulate(0.1f);
    // The temporary scene list holds just the bad scene, so index 0 below means that one.
    TempAssets broken({{"scenes/build.json", R"({"scenes": ["scenes/bad.json"]})"},
                       {"scenes/bad.json", R"({"name": "Bad", "objects": [{"name": "x", "components": [{"type": "Nope"}]}]})"}});
    engine::LogCapture log;
    EXPECT_EQ(engine::SceneManager::LoadSceneNow(0), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "scenes/bad.json: /objects/0/components/0/type: unknown component type \"Nope\""));
    EXPECT_NE(GameManager::Instance(), nullptr);
    // The world must still be able to run after the refused load.
    world.Simulate(0.1f);
}
