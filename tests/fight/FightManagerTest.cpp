#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FightScene.h"

namespace {

// Crowd fighters on the x axis at growing distances from the leader (at the origin, which
// also stays the fight centre: no enemy is nearer to the leader than the origin itself),
// enemies two units ahead: the distance sort gives c0, c1, ... and e0, e1, ... every bout,
// and a knocked-out body is thrown back along a line where nobody stands.
class Bouts : public FightScene {
protected:
    static constexpr float X[] = {0.0f, 1.2f, -2.4f, 3.6f, -4.8f};

    std::vector<Player*> crowd;
    std::vector<CharacterAnim*> enemies;
    DeathLog deaths;
    engine::LogCapture log;
    double t0 = 0.0;
    double leaderMovedAt = -1.0;
    double completedAt = -1.0;
    int completed = 0;

    void LineUp(int nCrowd, int nEnemy)
    {
        Run(0.2f);  // past the members' pull grace after time 0
        crowd.resize(static_cast<std::size_t>(nCrowd));
        enemies.resize(static_cast<std::size_t>(nEnemy));
        // Registered out of order, so the sort has work to do.
        for (int k = nCrowd - 1; k >= 0; --k) {
            if (k % 2 == 1) crowd[static_cast<std::size_t>(k)] = Member({X[k], 0, 0});
        }
        for (int k = 0; k < nCrowd; ++k) {
            if (k % 2 == 0) crowd[static_cast<std::size_t>(k)] = Member({X[k], 0, 0});
        }
        for (int k = 0; k < nEnemy; ++k) enemies[static_cast<std::size_t>(k)] = Enemy({X[k], 0, 2});
        Run(0.4f);  // grown and standing
        for (int k = 0; k < nCrowd; ++k) deaths.Watch(Name('c', k), crowd[static_cast<std::size_t>(k)]);
        for (int k = 0; k < nEnemy; ++k) deaths.Watch(Name('e', k), enemies[static_cast<std::size_t>(k)]);
        manager->OnFightComplete.Add([this] {
            ++completed;
            completedAt = Now() - t0;
        });
        leader->SetState(State::Move);  // as in play: deaths are collected, OnFight stops it
    }

    static std::string Name(char side, int k)
    {
        std::string name(1, side);
        name += std::to_string(k);  // (gcc 12 warns wrongly on "c" + to_string at -O2)
        return name;
    }

    void Start(float wait)
    {
        manager->CustomTimeFight(true, wait, wait);
        std::vector<CharacterAnim*> reversed(enemies.rbegin(), enemies.rend());
        HandOver(reversed);
        t0 = Now();
        manager->Fight();
    }

    void RunFor(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds / 0.05f + 0.5f); ++i) {
            t.world.Tick(0.05f);
            deaths.Sample(t0);
            if (leaderMovedAt < 0.0 && leader->GetState() == State::Move) leaderMovedAt = Now() - t0;
        }
    }

    std::vector<Fight*> Crowd(std::initializer_list<int> indices) const
    {
        std::vector<Fight*> out;
        for (int k : indices) out.push_back(FightOf(crowd[static_cast<std::size_t>(k)]));
        return out;
    }
    static std::vector<Fight*> Raw(const std::vector<engine::Ref<Fight>>& list)
    {
        std::vector<Fight*> out;
        for (const auto& f : list) out.push_back(f.Get());
        return out;
    }

    struct Down {
        const char* name;
        double at;  // seconds after Fight()
        int bout;   // bouts begun when it went down; 0: not checked
    };
    void ExpectDowns(std::initializer_list<Down> downs)
    {
        for (const Down& d : downs) {
            const DeathLog::Entry& e = deaths.Of(d.name);
            EXPECT_NEAR(e.diedAt, d.at, 1e-3) << d.name;
            if (d.bout > 0) {
                EXPECT_EQ(e.bout, d.bout) << d.name;
            }
        }
    }
};

// Each pair: the crowd fighter goes down 0.2 s after the first wait, the enemy 0.2 s after
// the second; bout starts at 0, 1.0 and 1.5 s.
constexpr float WAIT = 0.25f;

class WorkedExample : public Bouts, public ::testing::WithParamInterface<bool> {};

}  // namespace

TEST_P(WorkedExample, FiveAgainstThreeLeavesC4Standing)
{
    const bool final = GetParam();
    LineUp(5, 3);
    Start(WAIT);
    if (final) manager->IsFinalFight(true);  // as a final group does, after Fight() returned

    // The first step ran inside Fight(): sorted, paired, leader stopped, everyone fighting.
    EXPECT_EQ(Raw(manager->playerFight), Crowd({0, 1, 2, 3, 4}));
    ASSERT_EQ(manager->enemyFight.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(manager->enemyFight[k].Get(), FightOf(enemies[k])) << k;
        EXPECT_TRUE(crowd[k]->IsFight()) << k;
        EXPECT_TRUE(enemies[k]->IsFight()) << k;
        EXPECT_EQ(FightOf(crowd[k])->LookTarget(), enemies[k]->GetTransform()) << k;
        EXPECT_EQ(FightOf(enemies[k])->LookTarget(), crowd[k]->GetTransform()) << k;
        EXPECT_EQ(Heading(enemies[k]->Anim()), "Fight") << k;
    }
    EXPECT_FALSE(crowd[3]->IsFight());
    EXPECT_EQ(Heading(crowd[4]->GetAnimator()), "Fight");
    EXPECT_EQ(manager->NMin(), 3);
    EXPECT_TRUE(manager->IsPlayerWin());
    EXPECT_EQ(leader->GetState(), State::Fight);
    EXPECT_EQ(deaths.bouts, 1);

    RunFor(3.0f);
    ExpectDowns({{"c0", 0.45, 1}, {"e0", 0.70, 1}, {"c2", 0.95, 1}, {"e2", 1.20, 2},
                 {"c1", 1.45, 2}, {"e1", 1.70, 3}, {"c3", 1.95, 3}});
    EXPECT_FALSE(crowd[4]->IsDead());
    EXPECT_EQ(deaths.bouts, 3);
    EXPECT_EQ(completed, 1);
    EXPECT_NEAR(completedAt, 2.0, 1e-3);
    EXPECT_FALSE(crowd[4]->IsFight());
    EXPECT_FALSE(crowd[3]->IsFight());
    EXPECT_FALSE(manager->IsEnd());
    EXPECT_EQ(CountLines(log, "1"), 1);

    if (!final) {
        // Straight on: both c3 and c4 get the "Run" trigger and form the new crowd list.
        EXPECT_EQ(Raw(manager->playerFight), Crowd({3, 4}));
        EXPECT_EQ(Heading(crowd[4]->GetAnimator()), "Run");
        // c3's animated body is switched off, so its trigger is still waiting.
        EXPECT_TRUE(crowd[3]->GetAnimator()->GetBool("Run"));
        EXPECT_NEAR(leaderMovedAt, 2.0, 1e-3);
        EXPECT_EQ(CountLines(log, "2"), 0);
    } else {
        // The end routine ran after each bout; the crowd runs on 0.5 s after the end and
        // the purge removes c3.
        EXPECT_EQ(Raw(manager->playerFight), Crowd({4}));
        EXPECT_EQ(Heading(crowd[4]->GetAnimator()), "Run");
        EXPECT_FALSE(crowd[3]->GetAnimator()->GetBool("Run"));
        EXPECT_NEAR(leaderMovedAt, 2.5, 1e-3);
        EXPECT_EQ(CountLines(log, "2"), 3);
    }
    EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(OrdinaryAndFinal, WorkedExample, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Final" : "Ordinary"; });

TEST_F(Bouts, EqualSidesFallToTheLastAndTheEnemiesDanceASecondLater)
{
    LineUp(3, 3);
    Start(WAIT);
    EXPECT_FALSE(manager->IsPlayerWin());
    RunFor(1.45f);
    EXPECT_FALSE(manager->IsEnd());
    RunFor(0.05f);  // t = 1.5: the third bout starts with no living crowd fighter
    EXPECT_TRUE(manager->IsEnd());
    EXPECT_EQ(manager->NMin(), 0);
    EXPECT_TRUE(manager->playerFight.empty());
    RunFor(0.95f);
    EXPECT_NE(Heading(enemies[1]->Anim()), "Dance");
    RunFor(0.05f);  // 1 s after the end
    EXPECT_EQ(Heading(enemies[1]->Anim()), "Dance");
    RunFor(0.5f);
    ExpectDowns({{"c0", 0.45, 1}, {"e0", 0.70, 1}, {"c2", 0.95, 1}, {"e2", 1.20, 2}, {"c1", 1.45, 2}, {"e1", 1.70, 3}});
    EXPECT_EQ(deaths.bouts, 3);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(CountLines(log, "2"), 3);
    EXPECT_EQ(CountLines(log, "1"), 1);
    EXPECT_EQ(leaderMovedAt, -1.0);  // nobody left to run on
}

TEST_F(Bouts, AMemberDyingWhileWaitingIsPurgedAndTheNextOneTakesItsPlace)
{
    LineUp(3, 2);
    Start(WAIT);
    RunFor(0.1f);
    crowd[0]->GetHealthSystem()->Damage(1);  // a hazard hit, as a member takes it
    ASSERT_TRUE(crowd[0]->IsDead());
    deaths.Sample(t0);
    RunFor(0.15f);  // the first check: c0 purged, index 0 now names c1
    EXPECT_EQ(Raw(manager->playerFight), Crowd({1, 2}));
    RunFor(0.6f);
    ExpectDowns({{"c0", 0.10, 1}, {"c1", 0.45, 1}, {"e0", 0.70, 1}});
    EXPECT_FALSE(crowd[2]->IsDead());
    EXPECT_FALSE(enemies[1]->IsDead());
}

TEST_F(Bouts, ACrowdThatSurvivesWithoutBeingAheadRunsOnAndCountsItself)
{
    // Not ahead (2 v 2), but hazards take both enemies before they strike.
    LineUp(2, 2);
    Start(WAIT);
    RunFor(0.1f);
    enemies[0]->Dead();
    RunFor(0.2f);
    enemies[1]->Dead();
    RunFor(1.0f);
    ExpectDowns({{"c0", 0.45, 1}});
    EXPECT_FALSE(crowd[1]->IsDead());
    EXPECT_EQ(CountLines(log, "2"), 1);
    EXPECT_EQ(CountLines(log, "1"), 1);
    EXPECT_EQ(CountLines(log, "playerFight.Count 1"), 1);
    EXPECT_EQ(Raw(manager->playerFight), Crowd({1}));
    EXPECT_NEAR(leaderMovedAt, 0.5, 1e-3);  // no 0.5 s pause on this path
    EXPECT_EQ(Heading(crowd[1]->GetAnimator()), "Run");
    EXPECT_FALSE(crowd[1]->IsFight());
    EXPECT_FALSE(manager->IsEnd());
}

TEST_F(Bouts, WithoutEnemiesAFightOnlyPurgesTheCrowdAndClearsIsRun)
{
    LineUp(2, 0);
    crowd[0]->GetHealthSystem()->Damage(1);
    manager->IsRun(true);
    manager->Fight();
    RunFor(1.0f);
    EXPECT_EQ(Raw(manager->playerFight), Crowd({1}));
    EXPECT_FALSE(manager->IsRun());
    EXPECT_EQ(deaths.bouts, 0);
    EXPECT_EQ(leader->GetState(), State::Move);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(Bouts, AMemberRegisteredTwiceIsPairedTwice)
{
    LineUp(1, 2);
    FightOf(crowd[0])->SetTargetFight();
    ASSERT_EQ(Raw(manager->playerFight), Crowd({0, 0}));
    Start(WAIT);
    EXPECT_EQ(manager->NMin(), 2);
    EXPECT_EQ(FightOf(enemies[0])->LookTarget(), crowd[0]->GetTransform());
    EXPECT_EQ(FightOf(enemies[1])->LookTarget(), crowd[0]->GetTransform());
    EXPECT_EQ(crowd[0]->Target(), leader->GetTransform());
}

TEST_F(Bouts, TheDefaultTimesComeFromTheTuningAsset)
{
    // No custom timing: 0.2 s waits, so the first crowd fighter goes down at 0.4 s.
    LineUp(2, 1);
    manager->CustomTimeFight(false, 5.0f, 5.0f);
    HandOver(enemies);
    t0 = Now();
    manager->Fight();
    RunFor(1.0f);
    // (The second bout begins in the frame c0 goes down, so only the times are checked.)
    ExpectDowns({{"c0", 0.40, 0}, {"e0", 0.60, 0}});
}

// The sort is stable: fighters at equal distances from the centre keep their list order.
TEST_F(FightScene, EqualDistancesKeepListOrder)
{
    Run(0.2f);
    Player* left = Member({-1.5f, 0, 0});
    Player* right = Member({1.5f, 0, 0});
    Player* near = Member({0, 0, -1});
    CharacterAnim* eLeft = Enemy({-1.5f, 0, 3});
    CharacterAnim* eRight = Enemy({1.5f, 0, 3});
    Run(0.4f);
    manager->CustomTimeFight(true, 10.0f, 10.0f);  // nobody strikes during the test
    struct Case {
        std::vector<Player*> crowd;
        std::vector<CharacterAnim*> enemies;
        std::vector<Player*> sortedCrowd;
        std::vector<CharacterAnim*> sortedEnemies;
    };
    const Case cases[] = {
        {{left, right, near}, {eLeft, eRight}, {near, left, right}, {eLeft, eRight}},
        {{right, near, left}, {eRight, eLeft}, {near, right, left}, {eRight, eLeft}},
    };
    for (const Case& c : cases) {
        manager->playerFight.clear();
        manager->enemyFight.clear();
        for (Player* p : c.crowd) manager->playerFight.emplace_back(FightOf(p));
        HandOver(c.enemies);
        manager->Fight();
        ASSERT_EQ(manager->playerFight.size(), 3u);
        for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(manager->playerFight[k].Get(), FightOf(c.sortedCrowd[k])) << k;
        for (std::size_t k = 0; k < 2; ++k) EXPECT_EQ(manager->enemyFight[k].Get(), FightOf(c.sortedEnemies[k])) << k;
    }
}

// The centre carries over: it moves to an enemy only when that enemy is strictly nearer to
// the leader than the kept centre (ties go to the earlier enemy in the list).
TEST_F(FightScene, TheFightCentreIsKeptFromFightToFight)
{
    Run(0.2f);
    CharacterAnim* a = Enemy({0, 0, 12});
    CharacterAnim* b = Enemy({0, 0, 8});
    CharacterAnim* c = Enemy({0, 0, 12.5f});
    CharacterAnim* d = Enemy({0, 0, 11.4f});
    Run(0.4f);
    engine::LogCapture log;
    EXPECT_EQ(manager->FightCenter(), glm::vec3(0.0f));
    struct Step {
        float leaderZ;
        CharacterAnim* enemy1;
        CharacterAnim* enemy2;
        CharacterAnim* centre;
    };
    // Leader at 10: a and b both 2 away, strictly nearer than the origin -> a (first).
    // Leader at 11: the kept centre a is 1 away, c 1.5 -> stays on a.
    // Leader at 11.5: a is 0.5 away, d 0.1 -> moves to d.
    const Step steps[] = {{10.0f, a, b, a}, {11.0f, c, nullptr, a}, {11.5f, d, nullptr, d}};
    for (const Step& s : steps) {
        leader->GetTransform()->SetPosition({0, 0, s.leaderZ});
        manager->enemyFight.clear();
        HandOver({s.enemy1});
        if (s.enemy2) HandOver({s.enemy2});
        const glm::vec3 expected = s.centre->GetTransform()->GetPosition();
        manager->Fight();  // no crowd: over at once
        EXPECT_EQ(manager->FightCenter(), expected) << s.leaderZ;
    }
}
