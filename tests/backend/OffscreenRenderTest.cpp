#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

#include <stb_image.h>

#include "app/SceneFile.h"
#include "app/Script.h"
#include "app/WindowPresenter.h"
#include "backend/DebugConsoleView.h"
#include "backend/GameLoop.h"
#include "backend/Renderer.h"
#include "backend/UiRenderer.h"
#include "backend/Window.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/debugconsole/DebugConsole.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderScene.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/vcam/VirtualCamera.h"
#include "crowd/Player.h"
#include "crowd/PlayerSystem.h"
#include "game/GameManager.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace throng::backend;

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    const unsigned char* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
    // Pixels in a band of rows (top-down fractions of the height) that pass a test.
    template <class F> int Count(float top, float bottom, F&& test) const
    {
        int n = 0;
        for (int y = static_cast<int>(top * height); y < static_cast<int>(bottom * height); ++y) {
            for (int x = 0; x < width; ++x) n += test(At(x, y)) ? 1 : 0;
        }
        return n;
    }
};

Picture Load(const std::string& path)
{
    Picture p;
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &n, 3);
    if (data != nullptr) {
        p.rgb.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 3);
        stbi_image_free(data);
    }
    return p;
}

bool IsCrowdBlue(const unsigned char* c) { return c[2] > 120 && c[2] > c[0] + 60 && c[2] > c[1] + 25; }
bool IsWhite(const unsigned char* c) { return c[0] > 235 && c[1] > 235 && c[2] > 235; }
bool IsRoadGrey(const unsigned char* c)
{
    return c[0] > 140 && c[0] < 230 && std::abs(c[0] - c[1]) < 12 && std::abs(c[1] - c[2]) < 16;
}

// Everything a window needs, made in the order it must be torn down in reverse.
class OffscreenWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Window::Settings settings;
        settings.width = 270;
        settings.height = 480;
        settings.allowOffscreen = true;
        settings.vsync = false;
        std::string error;
        if (!window.Open(settings, error)) GTEST_SKIP() << "no OpenGL 3.3 context can be made here: " << error;
        ASSERT_TRUE(ui.Init(window, error)) << error;
        ASSERT_TRUE(renderer.Init(error)) << error;
        world = std::make_unique<engine::World>(1);
        loop = std::make_unique<GameLoop>(window, *world, renderer, ui, console);
        loop->SyncScreenSize();
        // Each test runs in a process of its own, several at once: one picture file each.
        shot = (std::filesystem::temp_directory_path() / ("throng_offscreen_test_" + std::to_string(::getpid()) + ".png"))
                   .string();
    }

    void TearDown() override
    {
        loop.reset();
        world.reset();
        if (!shot.empty()) std::filesystem::remove(shot);
    }


    // Runs frames of 1/fps s with the game's frame driver, calling before before each tick.
    int Drive(long long frames, int fps, const std::function<void(engine::World&, double)>& before,
              bool debugConsole = false, const std::string& screenshot = {})
    {
        GameLoop::Settings s;
        s.debugConsole = debugConsole;
        s.screenshotPath = screenshot;
        s.holdRate = false;
        throng::FrameDriver driver(*world);
        if (before) {
            driver.AddBeforeFrame([this, &before](double time) {
                before(*world, time);
                return true;
            });
        }
        throng::FrameDriver::Settings f;
        f.frames = frames;
        f.framesPerSecond = fps;
        return throng::DriveWindow(driver, *loop, s, f);
    }

    Picture Run(long long frames, bool debugConsole = false)
    {
        std::filesystem::remove(shot);
        EXPECT_EQ(Drive(frames, 60, beforeFrame, debugConsole, shot), 0);
        return Load(shot);
    }

    // The GL driver keeps allocations for the life of the process and unloads the code that
    // made them, so the leak checker cannot even name them: whatever is made while a window
    // is open stays out of the leak check (the other suites cover our own code). Declared
    // first, so it ends after the window has closed.
    struct LeakCheckPause {
#if defined(__SANITIZE_ADDRESS__)
        LeakCheckPause() { __lsan_disable(); }
        ~LeakCheckPause() { __lsan_enable(); }
#endif
    } pause;
    Window window;
    UiRenderer ui;
    Renderer renderer;
    DebugConsoleView console;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<GameLoop> loop;
    std::string shot;
    std::function<void(engine::World&, double)> beforeFrame;  // scripted input, if any
};

}  // namespace

TEST_F(OffscreenWindow, DrawsTheSceneAndItsCanvas)
{
    ASSERT_NE(throng::LoadSceneFile("scenes/lookdev.json"), nullptr);
    const Picture frame = Run(60);
    ASSERT_EQ(frame.width, 270);
    ASSERT_EQ(frame.height, 480);
    EXPECT_EQ(renderer.LastStats().characters, 12);

    // The road fills the middle, the blue crowd stands on it, and the canvas's white
    // "LEVEL 1" and "TAP TO PLAY" sit at the top and near the bottom.
    EXPECT_GT(frame.Count(0.3f, 0.9f, IsRoadGrey), 270 * 480 / 5);
    EXPECT_GT(frame.Count(0.5f, 0.75f, IsCrowdBlue), 300);
    const int promptWhite = frame.Count(0.78f, 0.86f, IsWhite);
    EXPECT_GT(promptWhite, 150);
    EXPECT_GT(frame.Count(0.02f, 0.09f, IsWhite), 100);

    // Without the canvas the prompt's pixels are the road's.
    world->Find("Canvas")->SetActive(false);
    const Picture bare = Run(1);
    EXPECT_LT(bare.Count(0.78f, 0.86f, IsWhite), promptWhite / 10);
    EXPECT_GT(bare.Count(0.78f, 0.86f, IsRoadGrey), frame.Count(0.78f, 0.86f, IsRoadGrey));
}

TEST_F(OffscreenWindow, ACrowdOfAnySizeTakesTheSameDrawCalls)
{
    ASSERT_NE(throng::LoadSceneFile("scenes/lookdev.json"), nullptr);
    Run(2);
    const int fewCalls = renderer.LastStats().drawCalls;
    const auto member = engine::Assets::Load<engine::Prefab>("templates/crowd/member.json");
    ASSERT_TRUE(member);
    for (int i = 0; i < 150; ++i) {
        const glm::vec3 at(static_cast<float>(i % 10) * 0.4f - 1.8f, 0.0f, 4.0f + static_cast<float>(i / 10) * 0.5f);
        ASSERT_NE(engine::Instantiate(*member, at, glm::quat(1, 0, 0, 0)), nullptr);
    }
    Run(2);
    EXPECT_EQ(renderer.LastStats().characters, 162);
    EXPECT_EQ(renderer.LastStats().drawCalls, fewCalls);
}

TEST_F(OffscreenWindow, TheConsoleDrawsEachTabOverTheGame)
{
    ASSERT_NE(throng::LoadSceneFile("scenes/lookdev.json"), nullptr);
    const auto dark = [](const unsigned char* c) { return c[0] < 80 && c[1] < 80 && c[2] < 90; };
    const Picture game = Run(2, true);
    engine::DebugConsole& console = engine::DebugConsole::Instance();
    for (engine::DebugTab tab : {engine::DebugTab::Console, engine::DebugTab::Options, engine::DebugTab::Inspector}) {
        console.ShowPanel(tab);
        const Picture shown = Run(3, true);
        EXPECT_EQ(console.CurrentTab(), tab) << "drawing keeps the model's tab";
        EXPECT_GT(shown.Count(0.1f, 0.5f, dark), 10 * game.Count(0.1f, 0.5f, dark) + 1000) << engine::DebugTabName(tab);
    }
    console.HidePanel();
    const Picture hidden = Run(2, true);
    EXPECT_LT(hidden.Count(0.1f, 0.5f, dark), game.Count(0.1f, 0.5f, dark) + 200);
}

TEST_F(OffscreenWindow, APressOnTheOpenConsoleStaysOutOfTheGame)
{
    ASSERT_NE(throng::LoadSceneFile("scenes/lookdev.json"), nullptr);
    engine::DebugConsole& console = engine::DebugConsole::Instance();
    console.ShowPanel(engine::DebugTab::Console);
    Run(2, true);  // drawn once, so its window has a place
    engine::InputSystem& input = world->GetInput();

    const auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    };
    finger(SDL_FINGERDOWN, 1, 0.5f, 0.2f);  // on the console (it covers the upper part)
    Run(1, true);
    EXPECT_FALSE(input.GetPointer());
    EXPECT_EQ(input.TouchCount(), 0);
    finger(SDL_FINGERUP, 1, 0.5f, 0.2f);
    finger(SDL_FINGERDOWN, 2, 0.5f, 0.9f);  // below it, on the game
    Run(1, true);
    EXPECT_TRUE(input.GetPointer());
    EXPECT_EQ(input.TouchCount(), 1);
    EXPECT_NEAR(input.PointerPosition().y, 0.1f * 480.0f, 1.0f);
    finger(SDL_FINGERUP, 2, 0.5f, 0.9f);
    Run(1, true);
    EXPECT_FALSE(input.GetPointer());

    // With the console closed the same place is the game's.
    console.HidePanel();
    Run(1, true);
    finger(SDL_FINGERDOWN, 3, 0.5f, 0.2f);
    Run(1, true);
    EXPECT_TRUE(input.GetPointer());
    finger(SDL_FINGERUP, 3, 0.5f, 0.2f);
    Run(1, true);
}

// A script's presses come in the window's way, so the open console keeps the ones on it,
// and a scripted F1 toggles it as the key does.
TEST_F(OffscreenWindow, AScriptedPressOnTheOpenConsoleStaysOutOfTheGame)
{
    ASSERT_NE(throng::LoadSceneFile("scenes/lookdev.json"), nullptr);
    engine::DebugConsole& console = engine::DebugConsole::Instance();
    console.ShowPanel(engine::DebugTab::Console);
    Run(2, true);  // drawn once, so its window has a place
    engine::InputSystem& input = world->GetInput();

    // One script line per run of one frame, at time 0 each (the player is made anew).
    throng::Script script;
    std::unique_ptr<throng::ScriptPlayer> player;
    const auto step = [&](const std::string& line) {
        std::string error;
        script = {};
        ASSERT_TRUE(throng::ParseScript(line, "test", script, error)) << error;
        player = std::make_unique<throng::ScriptPlayer>(script);
        player->SetInputSink([this](const engine::InputEvent& e) { loop->SendInput(e); });
        beforeFrame = [&player](engine::World& w, double t) { player->BeforeFrame(w, t); };
        Run(1, true);
    };
    // Script points are the 1080x1920 screen's: a quarter of them in this 270x480 window.
    step(R"({"t":0,"pointer":"down","x":540,"y":384})");  // on the console (its upper part)
    EXPECT_FALSE(input.GetPointer());
    step(R"({"t":0,"pointer":"up"})");
    step(R"({"t":0,"pointer":"down","x":540,"y":1728})");  // below it, on the game
    EXPECT_TRUE(input.GetPointer());
    EXPECT_FLOAT_EQ(input.PointerPosition().x, 135.0f);
    EXPECT_FLOAT_EQ(input.PointerPosition().y, 480.0f - 432.0f);
    step(R"({"t":0,"pointer":"move","x":601})");  // between two window points
    EXPECT_FLOAT_EQ(input.PointerPosition().x, 150.25f);
    step(R"({"t":0,"pointer":"up"})");
    EXPECT_FALSE(input.GetPointer());

    // A scripted F1 closes the console, and the same place is the game's.
    step(R"({"t":0,"keydown":"F1"})");
    EXPECT_EQ(console.PanelState(), engine::DebugPanelState::Hidden);
    EXPECT_FALSE(input.GetKey(engine::KeyCode::F1)) << "the console's key is not the game's";
    step(R"({"t":0,"keyup":"F1"})");
    step(R"({"t":0,"pointer":"down","x":135,"y":96})");
    EXPECT_TRUE(input.GetPointer());
    step(R"({"t":0,"pointer":"up"})");
    beforeFrame = nullptr;
    Run(1, true);
}

namespace {

// Frame-to-frame advance along the track, drawn, of the leader and of the camera.
struct Advance {
    std::vector<float> leader;
    std::vector<float> camera;
    std::vector<float> member;  // the first member of the crowd
};

}  // namespace

// What the fixed steps (50 a second) move is drawn between its last two steps, so that a run
// looks even whatever the refresh rate: frame after frame, the leader and the camera that
// follows it advance by the same distance. Without the blend a 60 Hz display shows one
// frame in six the same as the frame before.
TEST_F(OffscreenWindow, ARunAdvancesInEvenStepsAt120And60FramesASecond)
{
    struct Case {
        int fps;
        bool interpolation;
    };
    for (const Case c : {Case{120, true}, Case{60, true}, Case{60, false}}) {
        const double frameTime = 1.0 / c.fps;
        SCOPED_TRACE(testing::Message() << c.fps << " fps, interpolation " << c.interpolation);
        loop.reset();
        world.reset();
        world = std::make_unique<engine::World>(1);
        loop = std::make_unique<GameLoop>(window, *world, renderer, ui, console);
        loop->SyncScreenSize();
        world->GetOrAddSystem<engine::RenderScene>().SetInterpolation(c.interpolation);
        GameManager::OverrideFirstLevel(0);
        ASSERT_NE(throng::LoadSceneFile("scenes/game.json"), nullptr);

        Advance advance;
        glm::vec2 last(0.0f);
        float lastMember = 0.0f;
        const auto before = [&](engine::World& w, double time) {
            engine::RenderScene& scene = w.GetOrAddSystem<engine::RenderScene>();
            // The press on the start screen starts the run; held, it keeps it going.
            if (std::abs(time - 0.5) < 0.5 * frameTime) w.GetInput().PushPointerDown(135.0f, 100.0f);
            auto* leader = engine::FindObjectOfType<PlayerSystem>();
            if (leader == nullptr) return;
            scene.Track(*leader->GetTransform());
            glm::mat4 blended;
            // What the frame before this one drew.
            // The virtual camera as the renderer draws it, before the brain adds any shake.
            auto* vcam = engine::FindObjectOfType<engine::VirtualCamera>();
            if (vcam == nullptr) return;
            const glm::vec2 now(scene.DrawMatrix(*leader->GetTransform(), blended)[3].z,
                                scene.DrawMatrix(*vcam->GetTransform(), blended)[3].z);
            Player* member = GameManager::PlayersGame.empty() ? nullptr : GameManager::PlayersGame.front().Get();
            auto* body = member != nullptr ? member->GetComponentInChildren<engine::SkinnedMeshRenderer>() : nullptr;
            const float memberZ = body != nullptr ? scene.DrawMatrix(static_cast<const engine::Renderer&>(*body), blended)[3].z : 0.0f;
            if (time > 2.2) {
                advance.leader.push_back(now.x - last.x);
                advance.camera.push_back(now.y - last.y);
                advance.member.push_back(memberZ - lastMember);
            }
            last = now;
            lastMember = memberZ;
        };
        ASSERT_EQ(Drive(std::lround(3.2 / frameTime), c.fps, before), 0);

        for (const std::vector<float>* steps : {&advance.leader, &advance.camera}) {
            ASSERT_GT(steps->size(), 50u);
            double mean = 0.0;
            for (float d : *steps) mean += d;
            mean /= static_cast<double>(steps->size());
            EXPECT_GT(mean, 0.02) << "the run goes on";
            int still = 0;
            int uneven = 0;
            for (float d : *steps) {
                still += d <= 0.0f ? 1 : 0;
                uneven += std::abs(d - mean) > 0.1 * mean ? 1 : 0;
            }
            if (c.interpolation) {
                EXPECT_EQ(still, 0) << (steps == &advance.leader ? "leader" : "camera");
                EXPECT_EQ(uneven, 0) << (steps == &advance.leader ? "leader" : "camera");
            } else {
                EXPECT_GT(still, 5) << "the fault the blend mends shows without it";
            }
        }
        // Members are pulled and jostled, so their pace varies, but they too move every frame.
        int memberStill = 0;
        for (float d : advance.member) memberStill += d <= 0.0f ? 1 : 0;
        if (c.interpolation) {
            EXPECT_EQ(memberStill, 0);
        } else {
            EXPECT_GT(memberStill, 5);
        }
    }
}
