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
    std::vector<Sample> update;
    void FixedUpdate() override { fixed.push_back(Read()); }
    void Update() override { update.push_back(Read()); }

private:
    static Sample Read()
    {
        return {Time::FrameCount(), Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0)};
    }
};

int Count(const std::vector<Sample>& samples, bool Sample::*edge)
{
    int n = 0;
    for (const Sample& s : samples) n += s.*edge ? 1 : 0;
    return n;
}

}  // namespace

TEST(FrameInput, AFrameOfSeveralStepsShowsItsPressToTheFirstAndTheHoldToAll)
{
    World world;
    ScriptedInputSource script;
    // Frames of 0.05 s run two or three fixed steps each.
    script.At(0.04).PointerDown(540, 1500).At(0.14).PointerUp();
    world.GetInput().SetSource(&script);
    auto* reader = GameObject::Create("r")->AddComponent<PointerReader>();
    for (int i = 0; i < 4; ++i) world.Tick(0.05f);

    bool firstOfFrame = true;
    long long frame = 0;
    for (const Sample& s : reader->fixed) {
        firstOfFrame = s.frame != frame;
        frame = s.frame;
        if (s.frame == 1) {
            EXPECT_EQ(s.down, firstOfFrame);
            EXPECT_TRUE(s.held);
        }
        if (s.frame == 2) {
            EXPECT_TRUE(!s.down && s.held && !s.up);
        }
        if (s.frame == 3) {
            EXPECT_EQ(s.up, firstOfFrame);
            EXPECT_FALSE(s.held);
        }
        if (s.frame == 4) {
            EXPECT_TRUE(!s.down && !s.held && !s.up);
        }
    }
    EXPECT_GE(reader->fixed.size(), 8u);
    EXPECT_EQ(Count(reader->fixed, &Sample::down), 1);
    EXPECT_EQ(Count(reader->fixed, &Sample::up), 1);
}

TEST(FrameInput, AtSixtyFramesEveryPressAndReleaseReachesOneStepWhereverItFalls)
{
    // 60 frames against 50 steps a second: one frame in six runs no step. A tap starts in
    // each frame of the cycle in turn, so some presses and releases fall in a frame without
    // a step; the next step must still see each of them once. Update sees each in its frame.
    World world;
    ScriptedInputSource script;
    constexpr int TAPS = 12;
    for (int i = 0; i < TAPS; ++i) {
        const double start = (7.0 * i + 1.0) / 60.0;
        script.At(start).PointerDown(100.0f + 10.0f * i, 800).At(start + 3.0 / 60.0).PointerUp();
    }
    world.GetInput().SetSource(&script);
    auto* reader = GameObject::Create("r")->AddComponent<PointerReader>();
    world.Simulate(7.0f * TAPS / 60.0f + 0.2f);

    EXPECT_EQ(Count(reader->fixed, &Sample::down), TAPS);
    EXPECT_EQ(Count(reader->fixed, &Sample::up), TAPS);
    EXPECT_EQ(Count(reader->update, &Sample::down), TAPS);
    EXPECT_EQ(Count(reader->update, &Sample::up), TAPS);
    EXPECT_LT(reader->fixed.size(), reader->update.size()) << "some frames ran no step";
    for (const Sample& s : reader->fixed) {
        EXPECT_FALSE(s.down && !s.held) << "a tap of three frames is still held when its press is seen";
    }
}
