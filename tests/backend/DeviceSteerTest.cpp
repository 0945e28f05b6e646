#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "backend/SdlInputSource.h"
#include "crowd/PlayerSystem.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UINavigation.h"
#include "game/GameEvents.h"
#include "game/GameManager.h"
#include "saves/FreshPrefs.h"
#include "support/SceneTest.h"

using engine::KeyCode;
using engine::PadButton;
using throng::backend::DeviceSteerSettings;
using throng::backend::SdlInputSource;

namespace {

// Screen widths per second that every row below drags at.
constexpr float RATE = 0.35f;

struct DragRow {
    const char* name;
    DeviceSteerSettings settings;
    /// Frame 0 presses, later frames steer right.
    std::function<void(SceneTest&, SdlInputSource&, int)> drive;
};

float PointerX(int frame) { return 540.0f + RATE * 1080.0f * SceneTest::FRAME * static_cast<float>(frame); }

}  // namespace

// One steering law: a drag of RATE screen widths per second moves the leader's target the
// same way whether a finger drags it, a key is held or the stick is pushed.
TEST(DeviceSteer, KeysAndStickDragAsThePointerDoes)
{
    const DragRow rows[] = {
        {"pointer", {}, [](SceneTest& t, SdlInputSource&, int f) { f == 0 ? t.Press(PointerX(0)) : t.MoveTo(PointerX(f)); }},
        {"right arrow", {RATE, 0.0f, 0.2f},
         [](SceneTest&, SdlInputSource& in, int f) {
             if (f == 0) in.InjectKey(KeyCode::Space, true), in.InjectKey(KeyCode::RightArrow, true);
         }},
        {"D with W", {RATE, 0.0f, 0.2f},
         [](SceneTest&, SdlInputSource& in, int f) {
             if (f == 0) in.InjectKey(KeyCode::W, true), in.InjectKey(KeyCode::D, true);
         }},
        {"stick at the stop", {0.0f, RATE, 0.2f},
         [](SceneTest&, SdlInputSource& in, int f) {
             if (f == 0) in.InjectPadButton(PadButton::South, true), in.InjectStick(1.0f);
         }},
        // Half-way between the dead zone and the stop: half the tuned speed.
        {"stick half over", {0.0f, 2.0f * RATE, 0.2f},
         [](SceneTest&, SdlInputSource& in, int f) {
             if (f == 0) in.InjectPadButton(PadButton::South, true), in.InjectStick(0.6f);
         }},
        {"d-pad", {RATE, 0.0f, 0.2f},
         [](SceneTest&, SdlInputSource& in, int f) {
             if (f == 0) in.InjectPadButton(PadButton::South, true), in.InjectPadButton(PadButton::DpadRight, true);
         }},
    };
    float expected = 0.0f;
    for (const DragRow& row : rows) {
        SceneTest t;
        SdlInputSource input;
        input.SetSteerSettings(row.settings);
        t.world.GetInput().SetSource(&input);
        PlayerSystem* leader = t.SpawnLeader();
        ASSERT_NE(leader, nullptr);
        t.Step();
        leader->SetState(State::Move);
        for (int f = 0; f < 8; ++f) {
            row.drive(t, input, f);
            t.Step();
        }
        if (&row == &rows[0]) {
            expected = leader->TargetX();
            EXPECT_GT(expected, 0.3f) << "the pointer row steers right";
        }
        EXPECT_NEAR(leader->TargetX(), expected, 1e-4f) << row.name;
        t.world.GetInput().SetSource(nullptr);
    }
}

TEST(DeviceSteer, InsideTheDeadZoneAndWithBothKeysNothingSteers)
{
    const std::function<void(SdlInputSource&)> rows[] = {
        [](SdlInputSource& in) { in.InjectStick(0.15f); },
        [](SdlInputSource& in) { in.InjectKey(KeyCode::LeftArrow, true), in.InjectKey(KeyCode::RightArrow, true); },
    };
    for (const auto& hold : rows) {
        SceneTest t;
        SdlInputSource input;
        t.world.GetInput().SetSource(&input);
        PlayerSystem* leader = t.SpawnLeader();
        t.Step();
        leader->SetState(State::Move);
        input.InjectPadButton(PadButton::South, true);
        hold(input);
        t.Step(20);
        EXPECT_TRUE(t.world.GetInput().GetPointer()) << "the run button holds the pointer";
        EXPECT_FLOAT_EQ(leader->TargetX(), 0.0f);
        t.world.GetInput().SetSource(nullptr);
    }
}

// The mouse holding the pointer keeps keys from pressing it again, and the other way round.
TEST(DeviceSteer, MouseAndKeysDoNotFightOverThePointer)
{
    engine::World world(1);
    SdlInputSource input;
    world.GetInput().SetSource(&input);
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    input.SetSizes(100, 100, 100, 100);
    input.HandleEvent(down, false, false);
    input.InjectKey(KeyCode::Space, true);
    world.Tick(0.02f);
    input.InjectKey(KeyCode::Space, false);
    world.Tick(0.02f);
    EXPECT_TRUE(world.GetInput().GetPointer()) << "letting go of Space does not release the mouse's press";
    world.GetInput().SetSource(nullptr);
}

namespace {

class DevicePlay : public FreshPrefs {};

// Plays the game from its boot scene with one device's controls only, as a player would:
// press to get through the notice and the start screen, then hold to run and steer to
// the road's middle. Returns whether the level was won.
bool PlayOneLevel(bool pad)
{
    engine::World world(1);
    SdlInputSource input;
    world.GetInput().SetSource(&input);
    int wins = 0;
    auto h = GameEvents::OnGameWin.Add([&wins] { ++wins; });
    EXPECT_NE(engine::SceneManager::LoadSceneNow(0), nullptr);
    bool running = false;
    int steer = 0;
    const auto run = [&](bool down) { pad ? input.InjectPadButton(PadButton::South, down) : input.InjectKey(KeyCode::Space, down); };
    const auto steerTo = [&](int direction) {
        if (direction == steer) return;
        if (pad) {
            input.InjectStick(static_cast<float>(direction));
        } else {
            if (steer != 0) input.InjectKey(steer < 0 ? KeyCode::LeftArrow : KeyCode::RightArrow, false);
            if (direction != 0) input.InjectKey(direction < 0 ? KeyCode::LeftArrow : KeyCode::RightArrow, true);
        }
        steer = direction;
    };
    for (int frame = 0; frame < 60 * 120 && wins == 0; ++frame) {
        GameManager* gm = GameManager::Instance();
        PlayerSystem* leader = gm != nullptr ? gm->GetPlayerSystem() : nullptr;
        const bool playing = leader != nullptr && leader->GetState() != State::Normal;
        if (!playing) {
            // A press and a release now and then: through the notice, then the start screen.
            if (frame % 20 == 0) run(true);
            if (frame % 20 == 2) run(false);
        } else {
            if (!running) run(true);
            running = true;
            const float x = leader->TargetX();
            steerTo(x > 0.25f ? -1 : x < -0.25f ? 1 : 0);
        }
        world.Tick(1.0f / 60.0f);
    }
    GameEvents::OnGameWin.Remove(h);
    world.GetInput().SetSource(nullptr);
    return wins > 0;
}

}  // namespace

TEST_F(DevicePlay, KeysAloneFinishALevel) { EXPECT_TRUE(PlayOneLevel(false)); }

TEST_F(DevicePlay, APadAloneFinishesALevel) { EXPECT_TRUE(PlayOneLevel(true)); }
