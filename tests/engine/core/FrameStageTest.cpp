#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorSystem.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystem.h"
#include "engine/render/RenderScene.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UINavigation.h"
#include "engine/vcam/VirtualCameraSystem.h"

using namespace engine;

namespace {

std::vector<std::string> g_calls;

class StagedSystem final : public WorldSystem {
public:
    StagedSystem(std::string name, FrameStage stage) : _name(std::move(name)), _stage(stage) {}
    void OnFrameStart(float) override { g_calls.push_back(_name + ".start"); }
    void OnLateFrame(float) override { g_calls.push_back(_name + ".late"); }
    void OnEndOfFrame() override { g_calls.push_back(_name + ".end"); }
    FrameStage Stage() const override { return _stage; }

private:
    std::string _name;
    FrameStage _stage;
};

}  // namespace

// Every hook of the frame calls the systems stage by stage; within a stage they keep the
// order they were added in, wherever they were added.
TEST(FrameStage, SystemsRunByStageThenInTheOrderAdded)
{
    g_calls.clear();
    World world;
    world.AddSystem(std::make_unique<StagedSystem>("scenes", FrameStage::SceneSwitch));
    world.AddSystem(std::make_unique<StagedSystem>("physics", FrameStage::Simulation));
    world.AddSystem(std::make_unique<StagedSystem>("trace", FrameStage::Trace));
    world.AddSystem(std::make_unique<StagedSystem>("ui", FrameStage::UIEvents));
    world.AddSystem(std::make_unique<StagedSystem>("audio", FrameStage::Simulation));
    world.Tick(0.0f);
    const std::vector<std::string> order = {"ui", "physics", "audio", "trace", "scenes"};
    std::vector<std::string> expected;
    for (const char* hook : {".start", ".late", ".end"}) {
        for (const std::string& name : order) expected.push_back(name + hook);
    }
    EXPECT_EQ(g_calls, expected);
}

// The engine's own systems in the order a frame needs them: pointer events before
// navigation, physics before the animators, the posed rigs before the camera brain, the final
// camera before the render scene gathers what is drawn, scene switches last.
TEST(FrameStage, EngineSystemsRunInTheFramesOrder)
{
    World world;
    const std::vector<FrameStage> stages = {
        UIEventSystem().Stage(),       UINavigation().Stage(), WorldSystem().Stage(),
        AnimatorSystem().Stage(),      VirtualCameraSystem().Stage(), RenderScene().Stage(),
        FrameStage::Draw,              FrameStage::Trace,      SceneManager().Stage(),
    };
    for (std::size_t i = 1; i < stages.size(); ++i) {
        EXPECT_LT(static_cast<int>(stages[i - 1]), static_cast<int>(stages[i])) << "at " << i;
    }
}
