/*
 * Checks the levels themselves: how they are generated, what is left in the scene once the game
 * has built one, and whether a bot can win them. The generator tests work on the segment table
 * alone, without a world. The scene tests load the game scene and tick it at 60 frames per second,
 * with the bot writing its run lines to a temporary file that is read back at the end. The last
 * test feeds hand-written lines and results to the level check, so its rules are tested without
 * playing.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/AutoPlayer.h"
#include "app/LevelCheck.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/anim/Animator.h"
#include "fight/CharacterAnim.h"
#include "game/GameManager.h"
#include "game/LevelGenerator.h"
#include "game/LevelSegments.h"
#include "saves/FreshPrefs.h"
#include "saves/Saves.h"
#include "engine/ui/Text.h"

namespace {

// Walks up the parents starting with t itself, so an object counts as being under itself. A null t
// gives false.
bool Under(const engine::Transform* t, const engine::GameObject* root)
{
    for (; t != nullptr; t = t->GetParent()) {
        if (t->GetGameObject() == root) return true;
    }
    return false;
}

std::string Read(std::FILE* f)
{
    // The bot has just written to this stream, so its position is at the end. Going back is also
    // what C requires between writing to a stream and reading from it.
    std::rewind(f);
    std::string text;
    char buf[512];
    while (std::fgets(buf, sizeof buf, f)) text += buf;
    return text;
}

class Levels : public FreshPrefs {};

}  // namespace

// The same level number gives the same level; the difficulty climbs and then stays; every
// level opens with its trial and ends with its final group and finish.
TEST(LevelGenerator, TheSameNumberGivesTheSameLevelAndTheDifficultyLevelsOff)
{
    auto table = engine::Assets::Load<LevelSegments>("settings/level_segments.json");
    ASSERT_TRUE(table);
    ASSERT_FALSE(table->Trials().empty());
    int previous = 0;
    bool differ = false;
    std::vector<LevelGenerator::Placement> last;
    // 21 is passed as the first generated level, so the loop covers the first sixty of them.
    for (int n = 21; n <= 80; ++n) {
        const auto plan = LevelGenerator::Plan(*table, n, 21);
        const auto again = LevelGenerator::Plan(*table, n, 21);
        ASSERT_EQ(plan.size(), again.size());
        for (std::size_t i = 0; i < plan.size(); ++i) EXPECT_EQ(plan[i].segment, again[i].segment) << n;
        ASSERT_GE(plan.size(), 4u);
        // rfind with position 0 can match only at the very start, which makes this a test for the
        // prefix.
        EXPECT_EQ(plan.front().segment->path.rfind("segments/trial_", 0), 0u) << plan.front().segment->path;
        EXPECT_EQ(plan.back().segment->path.rfind("segments/final_", 0), 0u) << plan.back().segment->path;
        for (std::size_t i = 1; i < plan.size(); ++i) {
            // Segments join without gap or overlap: one that starts at z = 40 and is 25 long puts
            // the next at 65.
            EXPECT_FLOAT_EQ(plan[i].z, plan[i - 1].z + plan[i - 1].segment->length);
        }
        const int d = LevelGenerator::Difficulty(*table, n, 21);
        EXPECT_GE(d, previous);
        EXPECT_LE(d, table->MaxDifficulty());
        // Carried to the next pass, so the difficulty may hold or rise but not drop. After the
        // loop it has to equal the table's maximum, which means the climb is over by level 80.
        previous = d;
        if (!last.empty() && last.size() == plan.size()) {
            // Segments are compared by pointer, which works because the plans come from the same
            // table. One difference between neighbouring levels anywhere in the range is enough;
            // two levels in a row may be alike.
            for (std::size_t i = 0; i < plan.size(); ++i) differ = differ || plan[i].segment != last[i].segment;
        } else if (!last.empty()) {
            differ = true;
        }
        last = plan;
    }
    EXPECT_EQ(previous, table->MaxDifficulty());
    EXPECT_TRUE(differ);
    // The sequence is fixed by its seed alone, so every machine builds the same level.
    LevelGenerator::Sequence s(1);
    // Pins the first value for seed 1. A change to the arithmetic would fail here before it
    // quietly altered the levels behind the numbers.
    EXPECT_EQ(s.Next(), 0x910A2DEC89025CC1ull);
}

// The scene is saved with level 1 in it; none of it, its enemies included, outlives the
// level the game builds.
TEST_F(Levels, NothingOfTheScenesPlaceholderLevelSurvives)
{
    engine::World world(1);
    ASSERT_NE(engine::SceneManager::LoadSceneNow(1), nullptr);
    for (int i = 0; i < 10; ++i) world.Tick(1.0f / 60.0f);
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    ASSERT_NE(gm->Level(), nullptr);
    const auto enemies = engine::FindObjectsOfType<CharacterAnim>();
    // Without any enemies the loop below would check nothing and pass.
    EXPECT_FALSE(enemies.empty());
    for (const CharacterAnim* e : enemies) {
        ASSERT_NE(e->Target(), nullptr) << "an enemy whose group has gone";
        EXPECT_TRUE(Under(e->Target(), gm->Level())) << e->GetGameObject()->GetName();
    }
}

// --level names the level it plays, past the authored ones too: on the label, in the trace's
// start and in the run line, which also gives the crowd before and after each fight.
TEST_F(Levels, TheLevelAskedForIsTheLevelNamed)
{
    for (const int level : {3, 24}) {
        SCOPED_TRACE(level);
        // Reset for each pass, since the win of the first one raises the stored count.
        Modules::Saves::Saves::LevelComplete().Value(0);
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        {
            engine::World world(1);
            throng::AutoPlayer bot(1, out);
            // Takes the number of levels completed, not the level to play: 23 gives level 24. It
            // is set before the scene loads, as the level is chosen from then on.
            GameManager::OverrideFirstLevel(level - 1);
            ASSERT_NE(engine::SceneManager::LoadSceneNow(1), nullptr);
            bool labelSeen = false;
            for (int frame = 0; frame < 60 * 200 && !bot.Done(); ++frame) {
                bot.BeforeFrame(world);
                world.Tick(1.0f / 60.0f);
                // Half a second in, the label has had time to be filled. Texts that do not begin
                // with "LEVEL " belong to other parts of the screen and are skipped.
                if (frame == 30) {
                    for (const engine::Text* text : engine::FindObjectsOfType<engine::Text>()) {
                        if (text->GetText().rfind("LEVEL ", 0) != 0) continue;
                        EXPECT_EQ(text->GetText(), "LEVEL " + std::to_string(level));
                        labelSeen = true;
                    }
                }
            }
            EXPECT_TRUE(labelSeen);
            EXPECT_EQ(GameManager::Instance()->LevelNumber(), level);
            EXPECT_TRUE(bot.Done());
        }
        // Read after the inner block has closed, so the bot and the world are gone and nothing
        // writes to the file any more.
        const std::string text = Read(out);
        std::fclose(out);
        EXPECT_NE(text.find("run=1 level=" + std::to_string(level) + " result=win"), std::string::npos) << text;
        const auto fights = text.find("fights=");
        ASSERT_NE(fights, std::string::npos) << text;
        // The crowd sizes of a fight are written as before>after, such as 30>23, so a ">" after
        // "fights=" proves at least one entry.
        EXPECT_NE(text.find('>', fights), std::string::npos) << text;  // the final group was fought
    }
}

TEST(LevelCheck, RunLinesAndTheVerdict)
{
    std::string result;
    int members = 0;
    double seconds = 0.0;
    ASSERT_TRUE(throng::ParseRunLine("run=1 level=7 result=win members=23 seconds=31.2 coins=10 fights=30>23", result,
                                     members, seconds));
    EXPECT_EQ(result, "win");
    EXPECT_EQ(members, 23);
    EXPECT_DOUBLE_EQ(seconds, 31.2);
    // A line of ordinary log output must be turned down, not read as a run.
    EXPECT_FALSE(throng::ParseRunLine("[info] 2", result, members, seconds));

    using R = throng::LevelCheckResult;
    EXPECT_EQ(throng::LevelCheckLine(R{7, "win", 23, 31.2, "lose"}), "level=7 bot=win members=23 seconds=31.2 idle=lose");
    struct Row {
        // The fields are the level, the bot's result, its members and seconds, and the result of a
        // run left idle.
        R r;
        bool fails;
    };
    // The bot has to win whatever the level; a loss, a timeout and an error all fail. Winning
    // while idle is accepted at levels 1 and 3 but fails at level 4, where the same row passes
    // once the idle run loses.
    for (const Row& row : {Row{{1, "win", 9, 20, "win"}, false}, Row{{3, "win", 9, 20, "win"}, false},
                           Row{{4, "win", 9, 20, "win"}, true}, Row{{4, "win", 9, 20, "lose"}, false},
                           Row{{2, "lose", 0, 20, "lose"}, true}, Row{{30, "timeout", 5, 180, "lose"}, true},
                           Row{{5, "error", 0, 0, "lose"}, true}}) {
        EXPECT_EQ(throng::LevelCheckFailures({row.r}).empty(), !row.fails) << throng::LevelCheckLine(row.r);
    }
}
