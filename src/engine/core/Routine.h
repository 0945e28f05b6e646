#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/core/Ref.h"

namespace engine {

class Component;
struct RoutineState;

/// What a suspended routine waits for.
enum class RoutineWait { None, NextFrame, Seconds, SecondsRealtime, Until, FixedStep, EndOfFrame, Routine };

/// Return type of a routine: `Routine Foo() { co_await WaitForSeconds{0.2f}; }`.
/// Start it with Component::StartCoroutine; a Routine that is never started does nothing.
class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Hands the coroutine frame over to the scheduler.
    Handle Release()
    {
        Handle h = _handle;
        _handle = nullptr;
        return h;
    }

private:
    Handle _handle = nullptr;
};

/// Scheduler record of a started routine.
struct RoutineState {
    Routine::Handle handle = nullptr;
    Ref<Component> owner;
    RoutineWait wait = RoutineWait::None;
    double until = 0.0;            // Seconds / SecondsRealtime: resume when the clock reaches it
    long long frame = 0;           // frame of suspension (NextFrame, Until, EndOfFrame)
    long long fixedStep = 0;       // fixed step of suspension (FixedStep)
    std::function<bool()> predicate;
    std::shared_ptr<RoutineState> awaited;
    std::weak_ptr<RoutineState> awaitedBy;
    bool done = false;
    bool running = false;
    bool stopped = false;
};

/// Handle to a started routine: await it from another routine, stop it, ask if it is done.
class Coroutine {
public:
    Coroutine() = default;
    explicit Coroutine(std::shared_ptr<RoutineState> state) : _state(std::move(state)) {}
    bool IsDone() const { return !_state || _state->done; }
    const std::shared_ptr<RoutineState>& State() const { return _state; }

    bool await_ready() const noexcept { return IsDone(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}

private:
    std::shared_ptr<RoutineState> _state;
};

namespace detail {
void Suspend(Routine::Handle h, RoutineWait wait, double seconds);
}

/// Resumes in the next frame, after Update.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::Suspend(h, RoutineWait::NextFrame, 0.0); }
    void await_resume() const noexcept {}
};

/// Resumes once `seconds` of scaled game time have passed (stretches with timeScale).
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::Suspend(h, RoutineWait::Seconds, seconds); }
    void await_resume() const noexcept {}
};

/// Resumes once `seconds` of unscaled time have passed (ignores timeScale).
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::Suspend(h, RoutineWait::SecondsRealtime, seconds); }
    void await_resume() const noexcept {}
};

/// Resumes in the first frame after this one, after Update, in which the predicate holds.
/// A predicate that captures anything with a destructor (a Ref, a shared_ptr) must be a
/// named variable: `auto done = [op] { return op->IsDone(); }; co_await WaitUntil{done};`.
struct WaitUntil {
    // GCC 12 destroys a lambda temporary written inside a co_await expression twice, so a
    // capturing temporary is refused at compile time. The predicate lives on the heap and
    // the scheduler takes it over on suspension, so the awaiter owns nothing.
    template <class F>
    WaitUntil(F&& predicate) : _predicate(new std::function<bool()>(std::forward<F>(predicate)))
    {
        static_assert(std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_reference_t<F>>,
                      "name a capturing predicate before co_await WaitUntil{...}: GCC 12 destroys such "
                      "temporaries twice");
    }
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}

private:
    std::function<bool()>* _predicate;
};

/// Resumes after the next physics step (and its contact callbacks).
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::Suspend(h, RoutineWait::FixedStep, 0.0); }
    void await_resume() const noexcept {}
};

/// Resumes at the end of the current frame, after rendering, before deferred destroys.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::Suspend(h, RoutineWait::EndOfFrame, 0.0); }
    void await_resume() const noexcept {}
};

}  // namespace engine
