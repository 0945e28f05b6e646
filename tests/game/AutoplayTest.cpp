#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/AutoPlayer.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/World.h"
#include "saves/FreshPrefs.h"
#include "saves/Saves.h"

namespace {

class Autoplay : public FreshPrefs {};

std::string Read(std::FILE* f)
{
    std::rewind(f);
    std::string text;
    char buf[256];
    while (std::fgets(buf, sizeof buf, f)) text += buf;
    return text;
}

}  // namespace

// The bot starts from the boot scene (consent, then the game scene), wins three runs in a
// row and leaves the stored level count at 3; a fresh start continues at level 4.
TEST_F(Autoplay, ThreeWonRunsAdvanceTheStoredLevel)
{
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    {
        engine::World world(1);
        throng::AutoPlayer bot(3, out);
        ASSERT_NE(engine::SceneManager::LoadSceneNow(0), nullptr);
        for (int frame = 0; frame < 60 * 300 && !bot.Done(); ++frame) {
            bot.BeforeFrame(world);
            world.Tick(1.0f / 60.0f);
        }
        EXPECT_TRUE(bot.Done());
    }
    const std::string text = Read(out);
    EXPECT_NE(text.find("run=1 level=1 result=win"), std::string::npos) << text;
    EXPECT_NE(text.find("run=2 level=2 result=win"), std::string::npos) << text;
    EXPECT_NE(text.find("run=3 level=3 result=win"), std::string::npos) << text;
    EXPECT_EQ(Modules::Saves::Saves::LevelComplete().Value(), 3);
    std::fclose(out);
}
