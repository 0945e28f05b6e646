#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Component;
struct TimeState;

/// The routine scheduler of one World: starts routines, parks them on their waits and
/// resumes them at the frame's points. Engine code reaches it through WorldInternal.
class WorldRoutines {
public:
    explicit WorldRoutines(const TimeState& time) : _time(time) {}
    WorldRoutines(const WorldRoutines&) = delete;
    WorldRoutines& operator=(const WorldRoutines&) = delete;

    /// Runs the routine at once up to its first wait; it ends with its owner.
    std::shared_ptr<RoutineState> Start(Component* owner, Routine routine);
    void Stop(const std::shared_ptr<RoutineState>& state);
    void StopAllOf(const Component* owner);

    /// Parks the routine of h (the awaitables call these from await_suspend).
    void Suspend(Routine::Handle h, RoutineWait wait, double seconds);
    void SuspendUntil(Routine::Handle h, std::function<bool()> predicate);
    void SuspendOn(Routine::Handle h, const std::shared_ptr<RoutineState>& awaited);

    /// Resumes the routines whose wait is over: FixedStep and EndOfFrame resume those waits,
    /// NextFrame every wait on the frame's clocks.
    void Resume(RoutineWait kind);
    /// Forgets finished routines; between frames.
    void Sweep();
    /// Ends every routine where it stands (the World goes).
    void DestroyAll();

private:
    void ResumeOne(const std::shared_ptr<RoutineState>& state);
    void Finish(const std::shared_ptr<RoutineState>& state);

    const TimeState& _time;
    std::vector<std::shared_ptr<RoutineState>> _routines;
    RoutineState* _running = nullptr;
    bool _dirty = false;
};

}  // namespace engine
