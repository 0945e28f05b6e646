#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"

using namespace engine;

namespace {

struct Sample {
    long long frame;
    bool down, held, up;
};

class PointerReader : public Component {
public:
    std::vector<Sample> fixed;
    void FixedUpdate() override
    {
        fixed.push_back({Time::FrameCount(), Input::GetMouseButtonDown(0), Input::GetMouseButton(0),
                         Input::GetMouseButtonUp(0)});
    }
};

}  // namespace

TEST(FrameInput, PressAndReleaseAreSeenByEveryFixedStepOfTheirFrame)
{
    World world;
    ScriptedInputSource script;
    // Frames of 0.05 s run two or three fixed steps each.
    script.At(0.04).PointerDown(540, 1500).At(0.14).PointerUp();
    world.GetInput().SetSource(&script);
    auto* reader = GameObject::Create("r")->AddComponent<PointerReader>();
    for (int i = 0; i < 4; ++i) world.Tick(0.05f);

    int downSteps = 0, upSteps = 0;
    for (const Sample& s : reader->fixed) {
        if (s.frame == 1) {
            EXPECT_TRUE(s.down && s.held);
        }
        if (s.frame == 2) {
            EXPECT_TRUE(!s.down && s.held && !s.up);
        }
        if (s.frame == 3) {
            EXPECT_TRUE(s.up && !s.held);
        }
        if (s.frame == 4) {
            EXPECT_TRUE(!s.down && !s.held && !s.up);
        }
        downSteps += s.down ? 1 : 0;
        upSteps += s.up ? 1 : 0;
    }
    EXPECT_GE(downSteps, 2);  // every step of frame 1, not only the first
    EXPECT_GE(upSteps, 2);
}
