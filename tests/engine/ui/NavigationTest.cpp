#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UINavigation.h"

using namespace engine;

namespace {

// A screen with a backdrop and three buttons stacked down the middle: Play, Shop, Back.
class Navigation : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen = ui.AddRect("Screen", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        screen->AddComponent<Image>();
        const char* names[] = {"Play", "Shop", "Back"};
        for (int i = 0; i < 3; ++i) {
            GameObject* g = ui.AddBox(names[i], screen, {0.0f, 300.0f - 300.0f * static_cast<float>(i)}, {400, 150});
            g->AddComponent<Image>();
            const std::string n = names[i];
            g->AddComponent<Button>()->onClick.Add([this, n] { clicks += n + " "; });
            rows.push_back(g);
        }
        nav = UINavigation::Current();
        ASSERT_NE(nav, nullptr) << "the canvas brings the navigation";
    }
    void Key(KeyCode k)
    {
        ui.world.GetInput().PushKeyDown(k);
        ui.world.Tick(UiScene::DT);
        ui.world.GetInput().PushKeyUp(k);
        ui.world.Tick(UiScene::DT);
    }
    std::string Focused() { return nav->Focused() ? nav->Focused()->GetGameObject()->GetName() : "none"; }

    UiScene ui;
    GameObject* screen = nullptr;
    std::vector<GameObject*> rows;
    std::string clicks;
    UINavigation* nav = nullptr;
};

}  // namespace

TEST_F(Navigation, ReturnPressesTheFocusAndTheArrowsMoveIt)
{
    EXPECT_EQ(Focused(), "Play") << "the first control has the focus";
    EXPECT_FALSE(nav->IsFocusShown());
    Key(KeyCode::Return);
    EXPECT_EQ(clicks, "Play ");
    Key(KeyCode::Tab);
    Key(KeyCode::DownArrow);
    EXPECT_EQ(Focused(), "Back");
    Key(KeyCode::RightArrow);
    EXPECT_EQ(Focused(), "Play") << "moving on from the last wraps around";
    Key(KeyCode::LeftArrow);
    Key(KeyCode::LeftArrow);
    EXPECT_EQ(Focused(), "Shop");
    EXPECT_TRUE(nav->IsFocusShown());
    Key(KeyCode::Return);
    EXPECT_EQ(clicks, "Play Shop ");
    ui.Tap({540, 100});
    EXPECT_FALSE(nav->IsFocusShown()) << "a mouse press hides the focus ring";
}

TEST_F(Navigation, EscapePressesTheWayBack)
{
    Key(KeyCode::Escape);
    EXPECT_EQ(clicks, "Back ");
    rows[2]->SetActive(false);
    Key(KeyCode::Escape);
    EXPECT_EQ(clicks, "Back ") << "a screen without a way back ignores Escape";
}

// While a screen is up a key press lands on the focused control; with no screen up it lands
// on the neutral point, and the arrows (steering then) leave the focus alone.
TEST_F(Navigation, PressPointFollowsTheScreen)
{
    const Vector2 onPlay = nav->PressPoint(1080, 1920);
    EXPECT_NEAR(onPlay.x, 540.0f, 1.0f);
    EXPECT_NEAR(onPlay.y, 960.0f + 300.0f, 1.0f);
    screen->GetComponent<Image>()->SetRaycastTarget(false);
    // A bar of the play HUD right under the neutral point is no screen.
    ui.AddRect("Bar", nullptr, {0.2f, 0.0f}, {0.8f, 0.0f}, {0, 150}, {0, 200})->AddComponent<Image>();
    ASSERT_NE(UIEventSystem::Current()->Raycast({540, 0.08f * 1920}), nullptr);
    EXPECT_FALSE(nav->IsScreenUp(1080, 1920));
    const Vector2 neutral = nav->PressPoint(1080, 1920);
    EXPECT_NEAR(neutral.x, UINavigation::NEUTRAL_X * 1080.0f, 1e-3f);
    EXPECT_NEAR(neutral.y, UINavigation::NEUTRAL_Y * 1920.0f, 1e-3f);
    Key(KeyCode::RightArrow);
    EXPECT_EQ(Focused(), "Play");
}

// In play (no backdrop) under an overlay canvas with buttons of its own (a debug bar), the
// keys' press lands on the neutral point and Escape still finds the HUD's pause button.
TEST(NavigationInPlay, AnOverlayAboveTheHudHidesNeitherTheTrackNorThePauseButton)
{
    UiScene ui;
    std::string clicks;
    const auto button = [&](GameObject* g) {
        g->AddComponent<Image>();
        const std::string n = g->GetName();
        g->AddComponent<Button>()->onClick.Add([&clicks, n] { clicks += n + " "; });
    };
    button(ui.AddRect("PauseButton", nullptr, {1, 1}, {1, 1}, {-80, -80}, {120, 120}));
    GameObject* overlay = GameObject::Create("Overlay");
    overlay->AddComponent<Canvas>()->SetSortOrder(80);
    button(ui.AddRect("Tools", overlay, {0, 0}, {1, 0}, {0, 100}, {0, 200}));
    UINavigation* nav = UINavigation::Current();
    ASSERT_NE(nav, nullptr);
    EXPECT_FALSE(nav->IsScreenUp(1080, 1920));
    const Vector2 p = nav->PressPoint(1080, 1920);
    EXPECT_NEAR(p.y, UINavigation::NEUTRAL_Y * 1920.0f, 1e-3f);
    ui.world.GetInput().PushKeyDown(KeyCode::Escape);
    ui.world.Tick(UiScene::DT);
    EXPECT_EQ(clicks, "PauseButton ");
}
