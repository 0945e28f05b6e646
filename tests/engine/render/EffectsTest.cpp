#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderScene.h"
#include "engine/render/TrailRenderer.h"

using namespace engine;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// A hit effect: one burst of 12 that lives half a second, off until played.
ParticleSystem* HitFX(const char* name = "HitFX")
{
    GameObject* g = GameObject::Create(name);
    g->GetTransform()->SetPosition(Vector3(1, 2, 3));
    g->GetTransform()->SetRotation(Quat::Euler(-90, 0, 0));  // forward = up
    g->SetActive(false);
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->burstCount = 12;
    ps->lifetime = 0.5f;
    ps->duration = 0.2f;
    ps->startSpeed = 4.0f;
    ps->endSize = 0.0f;
    g->SetActive(true);
    return ps;
}

void Frames(World& world, int n)
{
    for (int i = 0; i < n; ++i) world.Tick(FRAME);
}

}  // namespace

TEST(ParticleSystem, BurstSpawnsFliesUpFallsAndDies)
{
    World world;
    ParticleSystem* ps = HitFX();
    ps->Play();
    ASSERT_EQ(ps->ParticleCount(), 12u);
    EXPECT_TRUE(ps->IsPlaying());
    ps->Play();  // already emitting: no second burst
    EXPECT_EQ(ps->ParticleCount(), 12u);

    Frames(world, 6);  // 0.1 s
    ASSERT_EQ(ps->ParticleCount(), 12u);
    for (const Particle& p : ps->Particles()) {
        EXPECT_GT(p.position.y, 2.0f);                             // thrown along forward (up)
        EXPECT_LT(p.velocity.y, 4.0f - 9.81f * 0.1f + 1e-3f);      // gravity pulls it back
        EXPECT_NEAR(p.size, ps->startSize * (1.0f - p.age / 0.5f), 1e-5f);
    }

    Frames(world, 25);  // 0.517 s: all dead, emission over
    EXPECT_EQ(ps->ParticleCount(), 0u);
    EXPECT_FALSE(ps->IsPlaying());
}

TEST(ParticleSystem, SameRunGivesTheSameSparks)
{
    std::vector<Vector3> first;
    for (int run = 0; run < 2; ++run) {
        World world(run == 0 ? 1u : 99u);  // the game's seed does not matter
        ParticleSystem* ps = HitFX();
        ps->shapeAngle = 60.0f;
        ps->Play();
        Frames(world, 3);
        std::vector<Vector3> positions;
        for (const Particle& p : ps->Particles()) positions.push_back(p.position);
        if (run == 0) first = positions;
        else EXPECT_EQ(positions, first);
    }
}

TEST(ParticleSystem, ClearStopLoopRateAndChildren)
{
    World world;
    ParticleSystem* ps = HitFX();
    auto* child = GameObject::Create("Sparks", ps->GetTransform())->AddComponent<ParticleSystem>();
    child->Stop();
    child->Clear();
    child->playOnAwake = false;
    child->burstCount = 3;

    ps->Play();  // plays the child too
    EXPECT_EQ(child->ParticleCount(), 3u);
    ps->Clear();  // clears both, keeps emitting
    EXPECT_EQ(ps->ParticleCount(), 0u);
    EXPECT_EQ(child->ParticleCount(), 0u);
    EXPECT_TRUE(ps->IsEmitting());
    ps->Stop();
    EXPECT_FALSE(child->IsEmitting());

    // Looping with a rate: a burst of 2 per 0.5 s cycle plus 10 per second.
    ParticleSystem* rain = HitFX("Rain");
    rain->burstCount = 2;
    rain->duration = 0.5f;
    rain->loop = true;
    rain->emissionRate = 10.0f;
    rain->lifetime = 5.0f;
    rain->Play();
    Frames(world, 63);  // 1.05 s: two more cycles begun, 10.5 particles' worth of rate
    EXPECT_EQ(rain->ParticleCount(), 2u + 2u * 2u + 10u);
}

TEST(ParticleSystem, OneShotWithDestroyActionRemovesItsObject)
{
    World world;
    ParticleSystem* ps = HitFX();
    ps->stopAction = ParticleStopAction::Destroy;
    Ref<GameObject> object = ps->GetGameObject();
    ps->Play();
    Frames(world, 20);
    EXPECT_TRUE(object);
    Frames(world, 15);
    EXPECT_FALSE(object);
    EXPECT_TRUE(RenderScene::Find()->ParticleSystems().empty());
}

TEST(ParticleSystem, PlayOnAwakeStartsWhenTheObjectIsSwitchedOn)
{
    World world;
    GameObject* fx = GameObject::Create("Explosion");
    fx->SetActive(false);
    auto* ps = fx->AddComponent<ParticleSystem>();
    EXPECT_FALSE(ps->IsPlaying());
    fx->SetActive(true);
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_EQ(ps->ParticleCount(), 10u);
    fx->SetActive(false);  // switched off: nothing left to draw
    EXPECT_EQ(ps->ParticleCount(), 0u);
}

TEST(TrailRenderer, NegativeTimeClearsAndHidesUntilSetAgain)
{
    World world;
    GameObject* ball = GameObject::Create("Ball");
    auto* trail = ball->AddComponent<TrailRenderer>();
    trail->SetTime(0.4f);
    for (int i = 0; i < 10; ++i) {
        ball->GetTransform()->Translate(Vector3(0, 0, 0.5f));
        world.Tick(FRAME);
    }
    EXPECT_EQ(trail->Points().size(), 10u);
    EXPECT_TRUE(trail->IsTrailVisible());

    trail->SetTime(-1.0f);
    EXPECT_TRUE(trail->Points().empty());
    for (int i = 0; i < 5; ++i) {
        ball->GetTransform()->Translate(Vector3(0, 0, 0.5f));
        world.Tick(FRAME);
    }
    EXPECT_TRUE(trail->Points().empty());
    EXPECT_FALSE(trail->IsTrailVisible());

    trail->SetTime(0.4f);
    world.Tick(FRAME);
    ASSERT_EQ(trail->Points().size(), 1u);
    EXPECT_EQ(trail->Points()[0].position, ball->GetTransform()->GetPosition());

    // Standing still records nothing new; the old point expires after 0.4 s.
    world.Simulate(0.35f);
    EXPECT_EQ(trail->Points().size(), 1u);
    world.Simulate(0.1f);
    EXPECT_TRUE(trail->Points().empty());
}

// Only playing systems are simulated and drawn: they are listed from Play (also one played
// while disabled, once enabled) until their last particle dies or they are disabled, in the
// order of all the enabled ones; played again, an idle one runs as before.
TEST(ParticleSystem, PlayingOnesAreListedInTheSceneOrderUntilTheyFinish)
{
    World world;
    ParticleSystem* ps[4];
    for (auto*& p : ps) p = HitFX();
    const RenderScene& scene = *RenderScene::Find();
    auto playingInSceneOrder = [&] {
        std::vector<ParticleSystem*> expected;
        for (ParticleSystem* p : scene.ParticleSystems()) {
            if (p->IsPlaying()) expected.push_back(p);
        }
        return expected;
    };
    EXPECT_TRUE(scene.PlayingParticleSystems().empty());
    ps[3]->Play();
    ps[1]->Play();
    ps[2]->GetGameObject()->SetActive(false);
    ps[2]->Play();  // while disabled: nothing listed yet
    EXPECT_EQ(scene.PlayingParticleSystems(), (std::vector<ParticleSystem*>{ps[1], ps[3]}));
    Frames(world, 5);
    ps[0]->GetGameObject()->SetActive(false);  // the last enabled one takes its place
    ps[2]->GetGameObject()->SetActive(true);
    ps[2]->Play();
    EXPECT_EQ(scene.PlayingParticleSystems(), playingInSceneOrder());
    EXPECT_EQ(scene.PlayingParticleSystems().size(), 3u);
    const float age = ps[1]->Particles()[0].age;
    Frames(world, 1);
    EXPECT_FLOAT_EQ(ps[1]->Particles()[0].age, age + FRAME) << "simulated";

    ps[3]->GetGameObject()->SetActive(false);
    EXPECT_EQ(scene.PlayingParticleSystems(), playingInSceneOrder());
    Frames(world, 40);  // 0.67 s: every burst has died
    EXPECT_TRUE(scene.PlayingParticleSystems().empty());
    EXPECT_FALSE(ps[1]->IsPlaying());

    ps[1]->Play();
    EXPECT_EQ(scene.PlayingParticleSystems(), std::vector<ParticleSystem*>{ps[1]});
    Frames(world, 1);
    EXPECT_EQ(ps[1]->ParticleCount(), 12u);
    EXPECT_GT(ps[1]->Particles()[0].age, 0.0f);
}
