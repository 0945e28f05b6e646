#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "crowd/PlayerSystem.h"
#include "crowd/PortalObstacle.h"
#include "engine/audio/Audio.h"
#include "engine/audio/MixerAudio.h"
#include "engine/core/GameObject.h"
#include "game/GameManager.h"
#include "game/GameSounds.h"
#include "game/RunObserver.h"
#include "game/SoundSource.h"
#include "saves/FreshPrefs.h"
#include "support/SceneTest.h"
#include "ui/settings/GameSettings.h"

using engine::GameObject;

namespace {

constexpr int FRAME_SAMPLES = 44100 / 50;  // SceneTest frames are 0.02 s

// A leader on the test road, the game's sounds made for a mixer that the test renders
// frame by frame, the music off so that only the run's sounds are heard.
class GameSoundsMix : public FreshPrefs {
protected:
    std::unique_ptr<SceneTest> t;
    engine::MixerAudio mixer;
    PlayerSystem* leader = nullptr;

    void SetUp() override
    {
        FreshPrefs::SetUp();
        engine::Audio::SetOutput(&mixer);
        t = std::make_unique<SceneTest>();
        auto* gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
        gm->SetEnabled(false);
        GameObject::Create("Sounds")->AddComponent<GameSounds>();
        engine::Audio::StopMusic();
        t->Spawn("levels/test_straight.json");
        leader = t->SpawnLeader();
        t->Step();
        leader->SetState(State::Move);
    }
    void TearDown() override
    {
        t.reset();
        engine::Audio::StopAll();
        engine::Audio::SetEnabled(true);
        engine::Audio::SetOutput(nullptr);
        FreshPrefs::TearDown();
    }
    // Steps one frame and mixes that frame's audio; returns its loudest sample.
    float StepAndMix()
    {
        t->Step();
        std::vector<float> out(FRAME_SAMPLES, 0.0f);
        mixer.Render(out.data(), FRAME_SAMPLES);
        float peak = 0.0f;
        for (float s : out) peak = std::max(peak, std::fabs(s));
        return peak;
    }
    PortalObstacle* Gate()
    {
        auto* gate = t->Spawn("templates/pickups/gate_plus.json", {0, 0, 10})->GetComponent<PortalObstacle>();
        gate->AddPlayer(20);
        t->Step();
        return gate;
    }
};

}  // namespace

TEST_F(GameSoundsMix, GateSoundsInTheFrameItIsTakenAndNotWithSoundSwitchedOff)
{
    for (bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn);
        GameSettings::SetSound(soundOn);
        PortalObstacle* gate = Gate();
        EXPECT_EQ(StepAndMix(), 0.0f);  // silence before the gate
        int gates = 0;
        const auto handle = RunObserver::OnSubjectTaken.Add([&](const char*, GameObject*, int) { ++gates; });
        GameObject* toucher = GameObject::Create("Toucher");
        toucher->GetTransform()->SetPosition({0, 0, 9});
        gate->TakeSubject(toucher->GetTransform(), leader->GetTransform());
        const float peak = StepAndMix();
        RunObserver::OnSubjectTaken.Remove(handle);
        ASSERT_EQ(gates, 1);
        if (soundOn) {
            EXPECT_GT(peak, 0.1f);
        } else {
            EXPECT_EQ(peak, 0.0f);
        }
        for (int i = 0; i < 30; ++i) StepAndMix();  // let it ring out
    }
    EXPECT_EQ(engine::Audio::IsEnabled(), false);
}

TEST_F(GameSoundsMix, TwoHundredMembersDownInOneStepStayWithinFullScaleAndTheVoiceCap)
{
    GameObject* saw = t->Spawn("templates/hazards/saw.json", {0, 0, 30});
    ASSERT_NE(SoundSource::Find(saw), nullptr);
    std::vector<Player*> members;
    for (int i = 0; i < 200; ++i) members.push_back(t->SpawnMember(leader, {-2.0f + 0.02f * i, 0, 2.0f + 0.01f * i}));
    StepAndMix();
    // Knocked out by the saw and by an unnamed obstacle in the same step.
    GameObject* plain = GameObject::Create("Block");
    for (std::size_t i = 0; i < members.size(); ++i) RunObserver::OnMemberHit.Invoke(members[i], i % 2 ? saw : plain);
    float peak = 0.0f;
    for (int i = 0; i < 20; ++i) peak = std::max(peak, StepAndMix());
    EXPECT_GT(peak, 0.2f);
    EXPECT_LE(peak, 1.0f);
    EXPECT_LE(mixer.PeakVoices(), 2);  // one burst of each of the two sounds
}
