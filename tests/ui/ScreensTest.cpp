/*
 * Spawns the real screen templates in a bare World and checks what they show, which events they
 * raise and what they write to the saves. Most tests press a control directly with
 * UIEventSystem::Click; the canvas run uses Tap, which sends a pointer press and release through
 * the frame loop. Balance and level live in the shared Saves values, so a test changes a value
 * there and reads the label, or clicks and reads the value. The reload test copies the assets to a
 * temporary root and loads a scene twice. The last test checks the progress formula without a
 * World.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include "engine/assets/AssetTestSupport.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Event.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEventSystem.h"
#include "game/GameEvents.h"
#include "saves/FreshPrefs.h"
#include "ui/ScreenTest.h"
#include "ui/manager/PanelId.h"
#include "ui/manager/UI.h"
#include "ui/screens/LevelProgress.h"

using engine::GameObject;
using Modules::Saves::Saves;
using Modules::UI::PanelId;
using Modules::UI::UI;

namespace {

// One frame at 60 frames a second.
constexpr float DT = 1.0f / 60.0f;

class Screens : public ScreenTest {
protected:
    // Opens a panel again as the manager does: hidden, then shown.
    static void Reopen(GameObject* panel)
    {
        // Hiding first makes the second call a real change from hidden to shown, even when the
        // panel is already open.
        panel->SetActive(false);
        panel->SetActive(true);
    }
    // A finger tap on the middle of an object, through the event system.
    void Tap(GameObject* target)
    {
        // Goes by screen position, unlike UIEventSystem::Click, so an object lying over the target
        // can take the tap.
        const glm::vec2 p = engine::RectTransform::FrameOf(*target).ScreenRect().Center();
        world->GetInput().PushPointerDown(p.x, p.y);
        // Press and release each get a frame of their own, and both are handled by the time Tap
        // returns.
        world->Tick(DT);
        world->GetInput().PushPointerUp();
        world->Tick(DT);
    }
};

// coins is credited when the panel opens, and rewardIncrease is how many times that amount the
// bonus adds. The button shows the total, not the extra: 7 coins with an increase of 3 show "28",
// and the balance goes from 7 to 28.
struct WinCase {
    int coins;
    int rewardIncrease;
    std::string shown;
    std::string onButton;
    int afterBonus;

    // GoogleTest finds this by argument-dependent lookup and uses it in failure messages in place
    // of a dump of the struct's bytes.
    friend void PrintTo(const WinCase& c, std::ostream* os)
    {
        *os << c.coins << " coins x" << c.rewardIncrease;
    }
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one Screens already has.
class WinReward : public Screens, public ::testing::WithParamInterface<WinCase> {};

TEST_P(WinReward, CreditsTheWinAtOnceAndTheExtraOnTheBonus)
{
    const WinCase& c = GetParam();
    // Spawned inactive with its amounts overridden, so the credit on opening happens at
    // SetActive(true) and uses this row's numbers.
    GameObject* win = Spawn(R"({"template": "templates/ui/win_panel.json", "active": false, "overrides": [
        {"path": ".", "type": "WinGameLogic", "fields": {"_coins": )" + std::to_string(c.coins) +
                            R"(, "_rewardIncrease": )" + std::to_string(c.rewardIncrease) +
                            R"(, "_economy": ""}}]})");
    ASSERT_NE(win, nullptr);
    win->SetActive(true);
    EXPECT_EQ(TextOf(win, "Coins/Amount"), c.shown);
    // The win is in the balance before anything is clicked; a player who skips the bonus keeps it.
    EXPECT_EQ(Saves::SoftCurrency().Value(), c.coins);
    EXPECT_EQ(TextOf(win, "Bonus/Amount"), c.onButton);

    ASSERT_TRUE(engine::UIEventSystem::Click(*Find(win, "Bonus")));
    EXPECT_EQ(Saves::SoftCurrency().Value(), c.afterBonus);
    // The label's factor counts the win itself, so an increase of 2 reads "x3 BONUS".
    EXPECT_EQ(TextOf(win, "Detail"), "x" + std::to_string(c.rewardIncrease + 1) + " BONUS");
}

// Besides ordinary wins, the rows cover an increase of 0, where the click leaves the balance at
// 10, and a win of 0 coins, where there is nothing to multiply.
INSTANTIATE_TEST_SUITE_P(Amounts, WinReward,
                         ::testing::Values(WinCase{10, 2, "10", "30", 30}, WinCase{10, 0, "10", "10", 10},
                                           WinCase{7, 3, "7", "28", 28}, WinCase{0, 2, "0", "0", 0}),
                         [](const ::testing::TestParamInfo<WinCase>& info) {
                             // Names such as Coins10Times2 must be unique and hold only letters,
                             // digits and underscores. A new row therefore needs its own pair of
                             // numbers, neither of them negative.
                             return "Coins" + std::to_string(info.param.coins) + "Times" +
                                    std::to_string(info.param.rewardIncrease);
                         });

TEST_F(Screens, BonusGivesWayToTheContinueControlsForGood)
{
    // No overrides here: the template's own amounts pay 10 on opening and bring the balance to 30
    // with the bonus.
    GameObject* win = Spawn(R"({"template": "templates/ui/win_panel.json", "active": false})");
    ASSERT_NE(win, nullptr);
    win->SetActive(true);
    GameObject* bonus = Find(win, "Bonus");
    GameObject* noThanks = Find(win, "NoThanks");
    GameObject* continueText = Find(win, "ContinueText");
    GameObject* continueButton = Find(win, "ContinueButton");
    EXPECT_TRUE(bonus->ActiveSelf() && noThanks->ActiveSelf());
    EXPECT_FALSE(continueText->ActiveSelf() || continueButton->ActiveSelf());

    ASSERT_TRUE(engine::UIEventSystem::Click(*bonus));
    EXPECT_EQ(Saves::SoftCurrency().Value(), 30);
    EXPECT_FALSE(bonus->ActiveSelf() || noThanks->ActiveSelf());
    EXPECT_TRUE(continueText->ActiveSelf() && continueButton->ActiveSelf());

    // A second opening credits the win again; the bonus stays taken.
    Reopen(win);
    // The 30 already held plus 10 for the second opening.
    EXPECT_EQ(Saves::SoftCurrency().Value(), 40);
    EXPECT_FALSE(bonus->ActiveSelf() || noThanks->ActiveSelf());
    EXPECT_TRUE(continueButton->ActiveSelf());
}

TEST_F(Screens, LevelLabelShowsTheLevelBeingPlayedWhileEnabled)
{
    GameObject* play = SpawnTemplate("templates/ui/gameplay_panel.json");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(TextOf(play, "LevelLabel/Text"), "LEVEL 1");
    // The label shows completed levels plus one, and it follows the saved value at once, with no
    // frame ticked in between.
    Saves::LevelComplete().Value(1);
    EXPECT_EQ(TextOf(play, "LevelLabel/Text"), "LEVEL 2");

    play->SetActive(false);
    // A hidden panel misses this change and keeps its old text; enabling it reads the value
    // afresh, and 5 completed gives "LEVEL 6".
    Saves::LevelComplete().Value(5);
    EXPECT_EQ(TextOf(play, "LevelLabel/Text"), "LEVEL 2");
    play->SetActive(true);
    EXPECT_EQ(TextOf(play, "LevelLabel/Text"), "LEVEL 6");
}

TEST_F(Screens, LoseScreenEmptiesItsBarAndHidesTheRewardOnEveryOpening)
{
    GameObject* lose = SpawnTemplate("templates/ui/lose_panel.json");
    ASSERT_NE(lose, nullptr);
    auto* bar = Find(lose, "Reward/Bar")->GetComponent<engine::Image>();
    GameObject* fullReward = Find(lose, "Reward/FullReward");
    GameObject* health = Find(lose, "Reward/Health");
    // The bar and both reward objects are put in the wrong state before each opening, so a reset
    // done only the first time would fail on the second pass.
    for (int opening = 0; opening < 2; ++opening) {
        bar->SetFillAmount(0.6f);
        fullReward->SetActive(true);
        health->SetActive(true);
        Reopen(lose);
        // Half a second of play must not start the bar filling again.
        world->Simulate(0.5f);
        EXPECT_EQ(bar->GetFillAmount(), 0.0f);
        EXPECT_FALSE(fullReward->ActiveSelf() || health->ActiveSelf());
    }
}

// control is a path below the panel, with "." for the panel itself. raised is compared by address
// to tell which event is expected.
struct ControlCase {
    const char* panel;
    const char* control;
    engine::Event<>* raised;
};

TEST_F(Screens, ControlsRaiseTheirGamePhaseEvents)
{
    const ControlCase cases[] = {
        {"start_panel", ".", &GameEvents::OnGameStart},
        {"win_panel", "NoThanks", &GameEvents::OnRestartGame},
        {"win_panel", "ContinueButton", &GameEvents::OnRestartGame},
        {"lose_panel", "Restart", &GameEvents::OnRestartGame},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(std::string(c.panel) + "/" + c.control);
        GameObject* panel = SpawnTemplate(std::string("templates/ui/") + c.panel + ".json");
        ASSERT_NE(panel, nullptr);
        GameObject* control = std::string(c.control) == "." ? panel : Find(panel, c.control);
        // A control may start hidden, as ContinueButton does until the bonus is taken.
        control->SetActive(true);
        int start = 0, restart = 0;
        // Both events are counted for every control, so raising the wrong one fails just like
        // raising none.
        engine::Subscription hs = GameEvents::OnGameStart.Subscribe([&] { ++start; });
        engine::Subscription hr = GameEvents::OnRestartGame.Subscribe([&] { ++restart; });
        EXPECT_TRUE(engine::UIEventSystem::Click(*control));
        // Dropped right after the click, so the counters hold what this one click raised.
        hs.Reset();
        hr.Reset();
        EXPECT_EQ(start, c.raised == &GameEvents::OnGameStart ? 1 : 0);
        EXPECT_EQ(restart, c.raised == &GameEvents::OnRestartGame ? 1 : 0);
        engine::Object::Destroy(panel);
        // Lets the destroyed panel go before the next row spawns its own.
        world->Tick(DT);
    }
}

TEST_F(Screens, CheckActiveButtonHidesItselfOnlyWhileTheWatchedObjectIsActive)
{
    for (const bool watchedActive : {true, false}) {
        SCOPED_TRACE(watchedActive ? "watched active" : "watched inactive");
        // The root starts inactive, so Watched already has its state when showing the root wakes
        // the component on Self.
        GameObject* root = Spawn(R"({"name": "Root", "active": false, "children": [
            {"name": "Watched", "active": )" + std::string(watchedActive ? "true" : "false") + R"(},
            {"name": "Self", "components": [{"type": "CheckActiveButton", "_gameObject": "Watched"}]}]})");
        ASSERT_NE(root, nullptr);
        root->SetActive(true);
        EXPECT_EQ(Find(root, "Self")->ActiveSelf(), !watchedActive);
    }
}

TEST_F(Screens, RestartButtonOpensThePlayPanel)
{
    GameObject* canvas = SpawnTemplate("templates/ui/canvas.json");
    ASSERT_NE(canvas, nullptr);
    // Hung under StartPanel, the panel that is open at first, so the button is active and can be
    // clicked. The canvas comes first because it brings the UI manager.
    GameObject* button = Spawn(R"({"name": "Again", "components": [{"type": "RectTransform"}, {"type": "Image"},
        {"type": "Button"}, {"type": "RestartButton", "_button": "."}]})",
                               Find(canvas, "StartPanel")->GetTransform());
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(engine::UIEventSystem::Click(*button));
    EXPECT_EQ(UI::Instance()->CurrentPanelId(), static_cast<int>(PanelId::GamePlayPanel));
}

// The canvas template as the game uses it: tapped through the event system at the
// reference resolution, with a stand-in for the game manager's reactions.
TEST_F(Screens, CanvasTemplatePlaysARunFromTapToWin)
{
    GameObject* canvas = SpawnTemplate("templates/ui/canvas.json");
    ASSERT_NE(canvas, nullptr);
    UI* ui = UI::Instance();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->CurrentPanelId(), static_cast<int>(PanelId::StartPanel));
    for (const char* hidden : {"GamePlayPanel", "WinPanel", "LosePanel"}) EXPECT_FALSE(Find(canvas, hidden)->ActiveSelf());

    // No game manager runs in this World, so the test opens the play panel itself when the start
    // event comes.
    engine::Subscription started =
        GameEvents::OnGameStart.Subscribe([ui] { ui->Open(static_cast<int>(PanelId::GamePlayPanel), nullptr); });
    Tap(Find(canvas, "StartPanel/Prompt"));  // anywhere on the start screen; the prompt is in the way
    started.Reset();
    EXPECT_EQ(ui->CurrentPanelId(), static_cast<int>(PanelId::GamePlayPanel));
    EXPECT_FALSE(Find(canvas, "StartPanel")->ActiveSelf());
    EXPECT_EQ(TextOf(canvas, "GamePlayPanel/LevelLabel/Text"), "LEVEL 1");
    // Play takes the finger: nothing on the play screen catches it.
    EXPECT_EQ(engine::UIEventSystem::Current()->Raycast({540, 960}), nullptr);

    Saves::LevelComplete().Value(1);
    ui->Open(static_cast<int>(PanelId::WinPanel), nullptr);
    EXPECT_EQ(Saves::SoftCurrency().Value(), 10);
    // The bonus has to be taken first: the continue button is hidden until then, and a tap on its
    // place would raise no restart.
    Tap(Find(canvas, "WinPanel/Bonus"));
    EXPECT_EQ(Saves::SoftCurrency().Value(), 30);
    int restarts = 0;
    engine::Subscription restarted = GameEvents::OnRestartGame.Subscribe([&] { ++restarts; });
    Tap(Find(canvas, "WinPanel/ContinueButton"));
    restarted.Reset();
    EXPECT_EQ(restarts, 1);
}

// A file that cannot be read gives an empty string, which the caller checks for.
std::string ReadAsset(const std::string& path)
{
    std::ifstream in(engine::Assets::Root() + "/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game scene reloaded as a restart does: the manager from the first load stays, the
// scene's own copy gives way, and the run starts again on the start screen.
TEST_F(Screens, ReloadedSceneStartsAgainOnTheStartScreen)
{
    // Everything is read into memory before TempAssets is created, while Assets::Root still names
    // the shipped files.
    std::vector<std::pair<const std::string, std::string>> files;
    // Every screen template and the tuning they name: the canvas holds them all.
    for (const char* dir : {"templates/ui", "settings"}) {
        // Does not go into subfolders; a folder found here would read as empty and stop the test.
        for (const auto& entry : std::filesystem::directory_iterator(engine::Assets::Root() + "/" + dir)) {
            const std::string path = std::string(dir) + "/" + entry.path().filename().string();
            files.emplace_back(path, ReadAsset(path));
            ASSERT_FALSE(files.back().second.empty()) << path;
        }
    }
    TempAssets assets({});
    for (const auto& [path, text] : files) assets.Write(path, text);
    // The order of this list gives the scene indices: boot is 0, and game is the 1 loaded below.
    assets.Write("scenes/build.json", R"({"scenes": ["scenes/boot.json", "scenes/game.json"]})");
    assets.Write("scenes/boot.json", R"({"name": "Boot", "objects": []})");
    // Reload carries the component whose OnClick reloads the scene, bound to its own button.
    assets.Write("scenes/game.json", R"({"name": "Game", "objects": [
        {"template": "templates/ui/canvas.json"},
        {"name": "Reload", "components": [{"type": "Button"}, {"type": "GameplayLosePanel"},
                                          {"type": "ClickBinding", "_method": "GameplayLosePanel.OnClick"}]}]})");

    ASSERT_NE(engine::SceneManager::LoadSceneNow(1), nullptr);
    UI* ui = UI::Instance();
    ASSERT_NE(ui, nullptr);
    // This pointer is used again after the reload, which works because the first manager and its
    // canvas survive it.
    GameObject* canvas = ui->GetGameObject();
    // Leaves the start screen, so that being back on it later proves the reload reset the manager.
    ui->Open(static_cast<int>(PanelId::WinPanel), nullptr);

    // A Ref turns false once its object is destroyed, which is how the check below sees that the
    // old scene has gone. A raw pointer would dangle.
    engine::Ref<GameObject> reload = world->Find("Reload");
    ASSERT_TRUE(reload);
    ASSERT_TRUE(engine::UIEventSystem::Click(*reload));
    world->Tick(DT);  // the load switches in at the end of the frame
    world->Tick(DT);  // the scene's own manager goes at the end of the next
    EXPECT_FALSE(reload);
    ASSERT_NE(world->Find("Reload"), nullptr);
    EXPECT_EQ(UI::Instance(), ui);
    EXPECT_EQ(engine::FindObjectsOfType<UI>().size(), 1u);
    EXPECT_EQ(ui->CurrentPanelId(), static_cast<int>(PanelId::StartPanel));
    EXPECT_TRUE(Find(canvas, "StartPanel")->ActiveSelf());
    EXPECT_FALSE(Find(canvas, "WinPanel")->ActiveSelf());
}

// Every label of every screen lies inside the reference screen and is large enough to read.
TEST_F(Screens, LabelsFitTheScreenAndReadAtAGlance)
{
    GameObject* canvas = SpawnTemplate("templates/ui/canvas.json");
    ASSERT_NE(canvas, nullptr);
    std::vector<engine::Text*> texts;
    // The true takes in inactive objects; without it the labels of the hidden panels would be
    // skipped.
    canvas->GetComponentsInChildren<engine::Text>(texts, true);
    ASSERT_GE(texts.size(), 10u);
    // With the origin at 0, width and height double as the right and bottom limits: a label at x
    // 900 that is 200 wide ends at 1100 and fails.
    const engine::Rect screen{0, 0, 1080, 1920};
    for (engine::Text* t : texts) {
        SCOPED_TRACE(t->GetGameObject()->GetName() + ": " + t->GetText());
        const engine::Rect r = t->GetScreenRect();
        EXPECT_TRUE(r.x >= screen.x && r.y >= screen.y && r.x + r.width <= screen.width &&
                    r.y + r.height <= screen.height);
        EXPECT_GE(t->GetFontSize(), 48.0f);
        // The box must be at least as tall as the font, enough for one line.
        EXPECT_GE(r.height, t->GetFontSize());
    }
}

}  // namespace

// The expected values follow one minus the distance left over the distance from start to finish,
// held at 0 from below. On the turning road the finish is 50 from the start and 40 are left, so 1
// - 40/50 = 0.2; measuring along the straight line would give 0.36. Behind the start 110 of 100
// are left, which counts as 0, and a finish on the start gives 0 instead of a division by zero.
TEST(LevelProgress, FillsWithTheWayCoveredTowardTheFinish)
{
    struct Row {
        const char* what;
        glm::vec3 at, finish;
        float fraction;
    } rows[] = {
        {"at the start", {0, 0, 0}, {0, 0, 100}, 0.0f},
        {"half way", {0.5f, 0, 50}, {0, 0, 100}, 0.5f},
        {"on the line", {0, 0, 100}, {0, 0, 100}, 1.0f},
        {"behind the start", {0, 0, -10}, {0, 0, 100}, 0.0f},
        {"a road that turns", {30, 0, 0}, {30, 0, 40}, 0.2f},
        {"no way to go", {0, 0, 0}, {0, 0, 0}, 0.0f},
    };
    for (const Row& r : rows) {
        EXPECT_NEAR(LevelProgress::Fraction(glm::vec3(0.0f), r.at, r.finish), r.fraction, 0.01f) << r.what;
    }
}
