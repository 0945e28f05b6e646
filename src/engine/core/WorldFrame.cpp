#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

#include "engine/core/WorldInternal.h"

namespace engine {

// The frame driver: one frame of input, fixed steps, per-frame hooks, systems and destroys.

void World::Tick(float frameDt)
{
    if (!(frameDt >= 0.0f)) frameDt = 0.0f;
    TimeState& t = _time;
    WorldLifecycle& life = *_lifecycle;
    WorldRoutines& routines = *_routines;
    _inFrame = true;
    ++t.frameCount;
    t.unscaledDeltaTime = frameDt;
    t.unscaledTime += frameDt;
    const float scaled = std::min(frameDt, t.maximumDeltaTime) * t.timeScale;

    _input.BeginFrame(t.unscaledTime);
    for (std::size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnFrameStart(scaled);

    // Fixed steps on the accumulated scaled time.
    t.fixedTime = std::max(t.fixedTime, 0.0);
    double target = t.time + scaled;
    t.inFixedStep = true;
    while (t.fixedTime + t.fixedDeltaTime <= target + WORLD_TIME_EPSILON) {
        t.fixedTime += t.fixedDeltaTime;
        ++t.fixedStepCount;
        t.deltaTime = t.fixedDeltaTime;
        _input.BeginFixedStep();
        for (std::size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnFixedStepBegin();
        life.RunStarts();
        life.RunFixedUpdates();
        for (std::size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnFixedStep(t.fixedDeltaTime);
        routines.Resume(RoutineWait::FixedStep);
        // The step is over: its poses are final and its presses have been seen.
        for (std::size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnFixedStepEnd();
        _input.EndFixedStep();
    }
    t.inFixedStep = false;

    t.time = target;
    t.deltaTime = scaled;
    life.RunStarts();
    life.RunUpdates();
    routines.Resume(RoutineWait::NextFrame);
    life.RunLateUpdates();
    for (std::size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnLateFrame(scaled);
    for (std::size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnRender();
    routines.Resume(RoutineWait::EndOfFrame);
    life.ProcessDestroys();
    CloseRootHoles();
    for (std::size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnEndOfFrame();

    _input.EndFrame();
    _inFrame = false;
    life.CompactLive();
    routines.Sweep();
}

void World::Simulate(float seconds, float frameDt)
{
    const long long frames = std::max(1LL, std::llround(seconds / frameDt));
    for (long long i = 0; i < frames; ++i) Tick(frameDt);
}

void World::AddSystem(std::unique_ptr<WorldSystem> system)
{
    _systemCache.clear();  // the first match of a type may change with the order
    _systems.push_back(std::move(system));
    // Stable: systems of one stage keep the order they were added in.
    std::stable_sort(_systems.begin(), _systems.end(),
                     [](const auto& a, const auto& b) { return a->Stage() < b->Stage(); });
}

}  // namespace engine
