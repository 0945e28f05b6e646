// Counts the heap allocations of whole windowed frames once a scene has settled: gathering,
// drawing, the canvas and the loop must reuse their storage. Built from engine components
// only, so what is counted is the front end's work.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/WindowPresenter.h"
#include "backend/DebugConsoleView.h"
#include "backend/GameLoop.h"
#include "backend/Renderer.h"
#include "backend/UiRenderer.h"
#include "backend/Window.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/CountingNew.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace engine;
using namespace throng::backend;

namespace {

GameObject* Object(const char* name, const Vector3& position, Transform* parent = nullptr)
{
    GameObject* g = GameObject::Create(name, parent);
    g->GetTransform()->SetPosition(position);
    return g;
}

// Puts the different kinds of drawable into one scene: solid and see-through meshes, world text,
// skinned characters, particles, a trail, and canvas text and images. An allocation in the path of
// one of them then shows in the count. ASSERT_TRUE below requires the function to return void.
void BuildScene()
{
    GameObject* cam = Object("Camera", Vector3(0, 8.5f, -7.5f));
    cam->SetTag("MainCamera");
    cam->GetTransform()->SetRotation(Quat::Euler(40, 0, 0));
    cam->AddComponent<Camera>();
    Object("Sun", Vector3(0.0f))->AddComponent<Light>()->GetTransform()->SetRotation(Quat::Euler(50, -30, 0));

    GameObject* road = Object("Road", Vector3(0, -0.5f, 10));
    road->GetTransform()->SetLocalScale(Vector3(5, 1, 40));
    road->AddComponent<MeshRenderer>()->SetColor(Color{0.85f, 0.86f, 0.88f, 1});
    GameObject* gate = Object("Gate", Vector3(0, 1.2f, 8));
    gate->GetTransform()->SetLocalScale(Vector3(2.3f, 2.4f, 1));
    auto* panel = gate->AddComponent<MeshRenderer>();
    panel->SetMesh(PrimitiveMesh::Quad);
    // An alpha below 1 makes the panel see-through, unlike the solid road.
    panel->SetColor(Color{0.2f, 0.8f, 0.45f, 0.55f});
    auto* label = Object("Label", Vector3(0, 1.3f, 7.9f))->AddComponent<TextMesh>();
    label->SetText("+10");

    const auto controller = Assets::Load<AnimatorController>("controllers/member.json");
    ASSERT_TRUE(controller);
    // Members stand in rows of eight, half a unit apart: i = 59 is column 3 of row 7, at x -0.5
    // and z 3.5. They share one controller, and their number must match the character count the
    // test expects.
    for (int i = 0; i < 60; ++i) {
        GameObject* m = Object("Member", Vector3(static_cast<float>(i % 8) * 0.5f - 2.0f, 0, static_cast<float>(i / 8) * 0.5f));
        m->GetTransform()->SetLocalScale(Vector3(0.6f));
        m->AddComponent<Animator>()->SetController(controller);
        m->AddComponent<SkinnedMeshRenderer>();
    }
    auto* sparks = Object("Sparks", Vector3(0, 1, 8))->AddComponent<ParticleSystem>();
    // Looping keeps sparks coming, so particles are still being updated and drawn during the
    // measured frames.
    sparks->loop = true;
    sparks->emissionRate = 40.0f;
    sparks->Play();
    Object("Ball", Vector3(1, 1, 6))->AddComponent<TrailRenderer>();

    GameObject* canvas = Object("Canvas", Vector3(0.0f));
    canvas->AddComponent<Canvas>();
    GameObject* title = Object("Title", Vector3(0.0f), canvas->GetTransform());
    auto* rt = title->AddComponent<RectTransform>();
    rt->SetSizeDelta(Vector2(800, 120));
    auto* text = title->AddComponent<Text>();
    // The colour tag and the line break bring markup and multi-line layout into the measured
    // frames.
    text->SetText("LEVEL <color=#FFD23F>1</color>\nTAP TO PLAY");
    text->SetFontSize(80);
    GameObject* timer = Object("Timer", Vector3(0.0f), canvas->GetTransform());
    timer->AddComponent<RectTransform>()->SetAnchoredPosition(Vector2(0, -400));
    auto* pie = timer->AddComponent<Image>();
    pie->SetType(Image::Type::Filled);
    pie->SetFillMethod(Image::FillMethod::Radial360);
    // A part-filled radial image needs a pie shape rather than a plain rectangle.
    pie->SetFillAmount(0.7f);
    GameObject* coin = Object("Coin", Vector3(0.0f), canvas->GetTransform());
    coin->AddComponent<RectTransform>()->SetAnchoredPosition(Vector2(200, -400));
    coin->AddComponent<Image>()->SetSprite("Coin");
}

}  // namespace

// Drives the same settled scene twice with the same settings. The first run may allocate as much
// as it needs; the second is measured as the difference between two readings of a running total.
TEST(WindowFrames, DoNotAllocateOnceSettled)
{
    // Has to be set before the window opens, because SDL reads it when its video system starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Window window;
    Window::Settings settings;
    settings.width = 270;
    settings.height = 480;
    settings.allowOffscreen = true;
    settings.vsync = false;
    std::string error;
#if defined(__SANITIZE_ADDRESS__)
    // The GL driver keeps allocations for the life of the process and unloads the code that
    // made them; this test counts allocations, it does not look for leaks.
    __lsan::ScopedDisabler driverAllocations;
#endif
    // A machine without a usable OpenGL context skips the test. Once the window is open, a failing
    // Init below is a real failure.
    if (!window.Open(settings, error)) GTEST_SKIP() << "no OpenGL 3.3 context can be made here: " << error;
    // Declared after the window, as the renderer is, so both are destroyed before the window they
    // draw to.
    UiRenderer ui;
    ASSERT_TRUE(ui.Init(window, error)) << error;
    throng::backend::Renderer renderer;
    ASSERT_TRUE(renderer.Init(error)) << error;
    DebugConsoleView console;
    {
        // The inner scope ends the driver, loop and world before the renderer, UI and window. The
        // loop is built from references to these, so they have to outlive it.
        World world(1);
        GameLoop loop(window, world, renderer, ui, console);
        loop.SyncScreenSize();
        BuildScene();
        GameLoop::Settings run;
        run.holdRate = false;
        throng::FrameDriver driver(world);
        throng::FrameDriver::Settings frames;
        frames.frames = 90;
        ASSERT_EQ(throng::DriveWindow(driver, loop, run, frames), 0);  // settle: buffers grow, animators start
        // Proves that the characters really were drawn; an empty scene could pass the allocation
        // check without testing anything.
        EXPECT_EQ(renderer.LastStats().characters, 60);
        // Read after the scene is built and settled, so neither is part of the difference.
        const long long before = counting_new::allocations.load();
        ASSERT_GT(before, 0);  // the counting hook is live
        // This check lies between the two readings and is counted too, so anything added here must
        // not allocate.
        ASSERT_EQ(throng::DriveWindow(driver, loop, run, frames), 0);
        // There is no allowance: a single allocation anywhere in the second run fails the test.
        EXPECT_EQ(counting_new::allocations.load() - before, 0);
    }
}
