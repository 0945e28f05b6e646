#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "FightScene.h"
#include "fight/EnemyMover.h"
#include "game/GameManager.h"

// The fight level played headless with the finger held: an ordinary group of three mid-track,
// a final group of five before the finish. With 0.2 s combat times a crowd of n loses four
// members to three enemies and seven to five (as the bout rules give for n >= 8).
TEST(FightLevel, TheCrowdFightsBothGroupsAndReachesTheFinish)
{
    SceneTest t;
    engine::LogCapture log;
    t.Spawn("levels/level_fight.json");
    PlayerSystem* leader = t.SpawnLeader();
    FightManager* manager = FightManager::instance.Get();
    ASSERT_NE(manager, nullptr);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 5; ++col) {
            if (row * 5 + col == 14) break;
            t.SpawnMember(leader, {-1.2f + 0.6f * static_cast<float>(col), 0, -0.6f * static_cast<float>(row)});
        }
    }
    ASSERT_EQ(GameManager::PlayersGame.size(), 14u);

    // Crowd count when the fight begins and 0.5 s after it is over (the last member struck
    // may still be in its knock-out when the end is declared).
    std::vector<std::pair<std::size_t, std::size_t>> fights;
    bool inFight = false;
    double completedAt = -1.0;
    engine::Subscription onFight = PlayerSystem::OnFight.Subscribe([&] {
        if (inFight) return;
        inFight = true;
        fights.emplace_back(GameManager::PlayersGame.size(), 0);
    });
    const engine::Subscription completed = manager->OnFightComplete.Subscribe([&] {
        inFight = false;
        completedAt = engine::Time::GetTime();
    });

    t.Step();
    leader->SetState(State::Move);
    t.Press(540);
    for (int i = 0; i < 60 * 50 && leader->GetState() != State::Win; ++i) {
        t.Step();
        if (completedAt >= 0.0 && engine::Time::GetTime() >= completedAt + 0.5 - 1e-6) {
            if (!fights.empty()) fights.back().second = GameManager::PlayersGame.size();
            completedAt = -1.0;
        }
    }
    onFight.Reset();

    const std::vector<std::pair<std::size_t, std::size_t>> expected = {{14, 10}, {10, 3}};
    EXPECT_EQ(fights, expected);
    EXPECT_EQ(leader->GetState(), State::Win);
    EXPECT_GT(leader->GetTransform()->GetPosition().z, 51.0f);
    EXPECT_EQ(GameManager::PlayersGame.size(), 3u);
    EXPECT_TRUE(manager->IsFinalFight());
    EXPECT_FALSE(manager->IsEnd());
    for (EnemyMover* g : engine::FindObjectsOfType<EnemyMover>()) EXPECT_TRUE(g->isFight) << g->GetName();
    EXPECT_EQ(CountLines(log, "1"), 2);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}
