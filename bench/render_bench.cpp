// CPU time of one rendered frame (gathering the scene and submitting the draws, not the GPU's
// work) with N animated characters on screen, on a road under the sun with its shadow map,
// with the scenery the game builds along the road in view and every character moved by the
// physics steps, so that each is drawn blended between two steps as in the game.
// The time is the renderer's own measure of its CPU work in Render(); the animation step and
// the wait for the GPU (glFinish, so that queued frames do not pile up) are left out.
//
// Needs an OpenGL 3.3 context: it uses SDL's offscreen driver (Mesa's software GL here).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include <epoxy/gl.h>

#include "backend/Renderer.h"
#include "backend/SceneBatcher.h"
#include "backend/Window.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/Time.h"
#include "engine/math/Quat.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderScene.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/Scenery.h"

using namespace engine;
using GlRenderer = throng::backend::Renderer;
using throng::backend::Window;

namespace {

constexpr int WIDTH = 540;
constexpr int HEIGHT = 960;

// Sways along the road in the physics steps, as a running member moves: drawn blended.
class Sway : public Component {
public:
    void FixedUpdate() override
    {
        Transform* t = GetTransform();
        if (!_started) {
            _base = t->GetPosition();
            _started = true;
        }
        _phase += Time::DeltaTime();
        t->SetPosition(_base + Vector3(0.0f, 0.0f, 0.3f * std::sin(_phase * 2.0f)));
    }

private:
    Vector3 _base{0.0f};
    float _phase = 0.0f;
    bool _started = false;
};

GameObject* Object(const char* name, const Vector3& position)
{
    GameObject* g = GameObject::Create(name);
    g->GetTransform()->SetPosition(position);
    return g;
}

// A crowd of n in a square block seen from above and behind, as the game's camera sees a
// big crowd; every member animated by the member controller, a third of them mid-fade.
void BuildCrowd(int n)
{
    // Narrower than deep, as a portrait screen sees a crowd running away from it.
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n) * 0.45f))));
    const float spacing = 0.45f;
    const float width = static_cast<float>(columns) * spacing;
    const float depth = std::ceil(static_cast<float>(n) / static_cast<float>(columns)) * spacing;
    GameObject* cam = Object("Camera", Vector3(0, 4.0f + depth * 0.75f, -2.0f - depth * 0.3f));
    cam->SetTag("MainCamera");
    cam->GetTransform()->SetRotation(Quat::Euler(55, 0, 0));
    cam->AddComponent<Camera>();
    Object("Sun", Vector3(0.0f))->AddComponent<Light>()->GetTransform()->SetRotation(Quat::Euler(50, -30, 0));
    GameObject* road = Object("Road", Vector3(0, -0.5f, depth * 0.5f));
    road->GetTransform()->SetLocalScale(Vector3(width + 4, 1, depth + 20));
    road->AddComponent<MeshRenderer>()->SetColor(Color{0.85f, 0.86f, 0.88f, 1});
    road->SetLayer(LayerMask::NameToLayer("Road"));
    road->AddComponent<BoxCollider>();
    Object("Scenery", Vector3(0.0f))->AddComponent<Scenery>();

    const auto controller = Assets::Load<AnimatorController>("controllers/member.json");
    for (int i = 0; i < n; ++i) {
        const float x = (static_cast<float>(i % columns) - 0.5f * static_cast<float>(columns - 1)) * spacing;
        const float z = static_cast<float>(i / columns) * spacing;
        GameObject* m = Object("Member", Vector3(x, 0, z));
        m->GetTransform()->SetLocalScale(Vector3(0.6f));
        m->AddComponent<Animator>()->SetController(controller);
        m->AddComponent<Sway>();
        auto* skin = m->AddComponent<SkinnedMeshRenderer>();
        if (i % 3 == 0) {
            MaterialPropertyBlock block;
            block.SetFloat("_Active", 0.5f);
            skin->SetPropertyBlock(block);
        }
    }
}

struct Gl {
    Window window;
    GlRenderer renderer;
    bool ok = false;
    std::string error;

    Gl()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Window::Settings settings;
        settings.width = WIDTH;
        settings.height = HEIGHT;
        settings.vsync = false;
        settings.allowOffscreen = true;
        ok = window.Open(settings, error) && renderer.Init(error);
    }
};

Gl& Context()
{
    static Gl gl;  // one context for the whole program
    return gl;
}

void BM_RenderCrowd(benchmark::State& state)
{
    Gl& gl = Context();
    if (!gl.ok) {
        state.SkipWithError(("no OpenGL 3.3 context: " + gl.error).c_str());
        return;
    }
    const int n = static_cast<int>(state.range(0));
    World world(1);
    BuildCrowd(n);
    int width = 0, height = 0;
    gl.window.GetDrawableSize(width, height);
    for (int i = 0; i < 30; ++i) {  // animators started, buffers grown to size
        world.Tick(1.0f / 60.0f);
        gl.renderer.Render(width, height);
        glFinish();
    }
    for (auto _ : state) {
        world.Tick(1.0f / 60.0f);
        gl.renderer.Render(width, height);
        state.SetIterationTime(gl.renderer.LastStats().cpuMilliseconds / 1000.0);
        glFinish();
    }
    const GlRenderer::Stats& stats = gl.renderer.LastStats();
    state.counters["characters"] = stats.characters;
    state.counters["draw_calls"] = stats.drawCalls;
}
BENCHMARK(BM_RenderCrowd)->Arg(100)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The renderer's CPU work that is the same on every driver: culling the scene and filling the
// instance and bone lists that the draws upload (no GL). Under a software GL the GL calls of
// BM_RenderCrowd also wait for the rasterizer, which a GPU does on its own.
void BM_GatherCrowd(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    World world(1);
    BuildCrowd(n);
    for (int i = 0; i < 30; ++i) world.Tick(1.0f / 60.0f);
    const RenderScene* scene = RenderScene::Find();
    Camera* camera = Camera::Main();
    if (scene == nullptr || camera == nullptr) {
        state.SkipWithError("no scene or camera");
        return;
    }
    const Transform* t = camera->GetTransform();
    const float pixelsPerUnit = static_cast<float>(HEIGHT) / (2.0f * std::tan(glm::radians(camera->GetFieldOfView()) * 0.5f));
    throng::backend::SceneBatcher batcher;
    for (auto _ : state) {
        state.PauseTiming();
        world.Tick(1.0f / 60.0f);
        state.ResumeTiming();
        batcher.Gather(*scene, camera->CullingMatrix(), t->GetPosition(), t->Forward(), pixelsPerUnit);
        benchmark::DoNotOptimize(batcher.CharacterCount());
    }
    state.counters["characters"] = static_cast<double>(batcher.CharacterCount());
    state.counters["instances"] = static_cast<double>(batcher.InstanceCount());
}
BENCHMARK(BM_GatherCrowd)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
