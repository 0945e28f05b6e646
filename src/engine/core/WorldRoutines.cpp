/*
 * Keeps component-owned coroutines going across frames. A routine runs at once up to its first
 * wait; the awaitables at the bottom record on its RoutineState what it waits for, and Resume,
 * called by World::Tick at three points of the frame, continues those whose wait is over. A
 * finished or stopped routine loses its coroutine frame immediately, but its entry stays in
 * _routines until Sweep, so passes over the list can run while routines start and end others.
 */
#include "engine/core/WorldRoutines.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/core/WorldInternal.h"

namespace engine {

std::shared_ptr<RoutineState> WorldRoutines::Start(Component* owner, Routine routine)
{
    // The promise gets its raw state pointer before the first resume, because Suspend finds the
    // state through it. A routine without a handle comes back already done and never enters the
    // list.
    auto state = std::make_shared<RoutineState>();
    Routine::Handle h = routine.Release();
    if (!h) {
        state->done = true;
        return state;
    }
    state->handle = h;
    state->owner = owner;
    h.promise().state = state.get();
    _routines.push_back(state);
    ResumeOne(state);
    return state;
}

void WorldRoutines::ResumeOne(const std::shared_ptr<RoutineState>& state)
{
    if (state->done || state->running) return;
    // A routine whose owner is gone ends here instead of running on.
    if (state->stopped || !state->owner) {
        state->stopped = true;
        Finish(state);
        return;
    }
    // Resumes nest: a body may start another routine, and Finish may resume a waiting one, so the
    // outer _running is put back afterwards.
    RoutineState* previous = _running;
    _running = state.get();
    state->running = true;
    state->wait = RoutineWait::None;
    state->awaited.reset();
    state->handle.resume();
    state->running = false;
    _running = previous;
    // The running flag must be cleared first, since Finish ignores a running routine. This also
    // completes a Stop that came while the body ran.
    if (state->stopped || state->handle.done()) Finish(state);
}

void WorldRoutines::Finish(const std::shared_ptr<RoutineState>& state)
{
    if (state->done || state->running) return;
    // Set before the frame is destroyed, so a destructor in it that stops this routine again finds
    // it done.
    state->done = true;
    if (state->handle) state->handle.destroy();
    state->handle = nullptr;
    state->predicate = nullptr;
    _dirty = true;
    // A routine that awaited this one carries on in the same frame.
    if (auto parent = state->awaitedBy.lock()) {
        if (parent->wait == RoutineWait::Routine && parent->awaited == state) ResumeOne(parent);
    }
}

void WorldRoutines::Stop(const std::shared_ptr<RoutineState>& state)
{
    if (state->done) return;
    state->stopped = true;
    // A running body cannot have its frame destroyed under it; the flag makes ResumeOne finish it
    // at its next suspension.
    if (!state->running) Finish(state);
}

void WorldRoutines::StopAllOf(const Component* owner)
{
    // By index and with a copied pointer: a stop can resume an awaiting routine, which may start
    // new ones and reallocate the list.
    for (std::size_t i = 0; i < _routines.size(); ++i) {
        std::shared_ptr<RoutineState> st = _routines[i];
        if (!st->done && st->owner.Get() == owner) Stop(st);
    }
}

void WorldRoutines::Suspend(Routine::Handle h, RoutineWait wait, double seconds)
{
    RoutineState* st = h.promise().state;
    if (st == nullptr) return;
    st->wait = wait;
    st->frame = _time.frameCount;
    st->fixedStep = _time.fixedStepCount;
    // Counts from the clock in use: a 0.5 s wait begun in a fixed step at fixedTime 2.0 is due at
    // 2.5, which Resume compares with the frame's time.
    if (wait == RoutineWait::Seconds) st->until = (_time.inFixedStep ? _time.fixedTime : _time.time) + seconds;
    if (wait == RoutineWait::SecondsRealtime) st->until = _time.unscaledTime + seconds;
}

void WorldRoutines::SuspendUntil(Routine::Handle h, std::function<bool()> predicate)
{
    Suspend(h, RoutineWait::Until, 0.0);
    if (RoutineState* st = h.promise().state) st->predicate = std::move(predicate);
}

void WorldRoutines::SuspendOn(Routine::Handle h, const std::shared_ptr<RoutineState>& awaited)
{
    Suspend(h, RoutineWait::Routine, 0.0);
    RoutineState* st = h.promise().state;
    if (st == nullptr) return;
    st->awaited = awaited;
    // The promise holds only a raw pointer, so the list supplies the shared one to link back to.
    // There is one awaitedBy: a later waiter replaces an earlier one, which Resume then picks up
    // by polling.
    for (const auto& s : _routines) {
        if (s.get() == st) awaited->awaitedBy = s;
    }
}

void WorldRoutines::Resume(RoutineWait kind)
{
    // Routines started during this pass have already run to their first wait and are left for a
    // later pass.
    const std::size_t count = _routines.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<RoutineState> st = _routines[i];
        if (st->done || st->running) continue;
        if (!st->owner || st->stopped) {
            Stop(st);
            continue;
        }
        bool ready = false;
        switch (kind) {
        case RoutineWait::FixedStep:
            // The counter must have moved on: a wait begun in step 7 ends in step 8, not in the
            // same one.
            ready = st->wait == RoutineWait::FixedStep && _time.fixedStepCount > st->fixedStep;
            break;
        case RoutineWait::EndOfFrame:
            ready = st->wait == RoutineWait::EndOfFrame;
            break;
        default:
            switch (st->wait) {
            case RoutineWait::NextFrame: ready = _time.frameCount > st->frame; break;
            case RoutineWait::Seconds: ready = _time.time + WORLD_TIME_EPSILON >= st->until; break;
            case RoutineWait::SecondsRealtime: ready = _time.unscaledTime + WORLD_TIME_EPSILON >= st->until; break;
            case RoutineWait::Until: ready = _time.frameCount > st->frame && st->predicate && st->predicate(); break;
            case RoutineWait::Routine: ready = !st->awaited || st->awaited->done; break;
            default: break;
            }
        }
        if (ready) ResumeOne(st);
    }
}

void WorldRoutines::Sweep()
{
    if (!_dirty) return;
    std::erase_if(_routines, [](const std::shared_ptr<RoutineState>& s) { return s->done; });
    _dirty = false;
}

// Drops the frames without Finish, so no awaiting routine is resumed during the teardown.
void WorldRoutines::DestroyAll()
{
    for (auto& st : _routines) {
        if (st->handle) st->handle.destroy();
        st->handle = nullptr;
        st->done = true;
    }
    _routines.clear();
}

// ---------------------------------------------------------------------------------------
// Awaitables: they park the running routine on the current World's scheduler.

namespace detail {
void Suspend(Routine::Handle h, RoutineWait wait, double seconds)
{
    if (World* w = World::Current()) WorldInternal::Routines(*w).Suspend(h, wait, seconds);
}
}  // namespace detail

void WaitUntil::await_suspend(Routine::Handle h) const
{
    // Takes ownership of the predicate, so it is freed even when there is no current World.
    std::unique_ptr<std::function<bool()>> owned(_predicate);
    if (World* w = World::Current()) WorldInternal::Routines(*w).SuspendUntil(h, std::move(*owned));
}

void Coroutine::await_suspend(Routine::Handle h) const
{
    if (World* w = World::Current()) WorldInternal::Routines(*w).SuspendOn(h, _state);
}

}  // namespace engine
