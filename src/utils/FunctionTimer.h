#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Brisklane {

/// Runs an action once after a delay of scaled (or unscaled) frame time. Each pending timer
/// has a scene object of its own in the current scene, so timers die with their scene.
class FunctionTimer {
public:
    /// Drives one timer: invokes OnUpdate every frame.
    class FrameHook : public engine::Component {
    public:
        std::function<void()> OnUpdate;
        void Update() override
        {
            if (OnUpdate) OnUpdate();
        }
    };

    /// A countdown driven by its owner's own per-frame code; in no list, no scene object.
    class FunctionTimerObject {
    public:
        FunctionTimerObject(std::function<void()> callback, float timer) : timer(timer), callback(std::move(callback)) {}
        /// Counts down by the frame time.
        void Tick();
        /// Counts down by deltaTime; at 0 or below invokes the callback (again on every later call).
        void Tick(float deltaTime);

        float timer;
        std::function<void()> callback;
    };

    static std::shared_ptr<FunctionTimer> Create(std::function<void()> action, float timer)
    {
        return Create(std::move(action), timer, "", false, false);
    }
    static std::shared_ptr<FunctionTimer> Create(std::function<void()> action, float timer, const std::string& functionName)
    {
        return Create(std::move(action), timer, functionName, false, false);
    }
    static std::shared_ptr<FunctionTimer> Create(std::function<void()> action, float timer, const std::string& functionName,
                                                 bool useUnscaledDeltaTime)
    {
        return Create(std::move(action), timer, functionName, useUnscaledDeltaTime, false);
    }
    /// The full form: with stopAllWithSameName, earlier timers of that name are cancelled first.
    static std::shared_ptr<FunctionTimer> Create(std::function<void()> action, float timer, const std::string& functionName,
                                                 bool useUnscaledDeltaTime, bool stopAllWithSameName);

    /// Cancels every pending timer with that name.
    static void StopAllTimersWithName(const std::string& functionName);
    /// Cancels the earliest-created pending timer with that name, if any.
    static void StopFirstTimerWithName(const std::string& functionName);
    static std::shared_ptr<FunctionTimerObject> CreateObject(std::function<void()> callback, float timer)
    {
        return std::make_shared<FunctionTimerObject>(std::move(callback), timer);
    }

    /// Pending timers, in creation order (tests read it).
    static const std::vector<std::shared_ptr<FunctionTimer>>& PendingTimers() { return timerList; }
    const std::string& FunctionName() const { return functionName; }

    FunctionTimer(engine::GameObject* timerObject, std::function<void()> action, float timer, std::string functionName,
                  bool useUnscaledDeltaTime);

private:
    static void InitIfNeeded();
    static void RemoveTimer(FunctionTimer* funcTimer);
    void Tick();
    void DestroySelf();

    static std::vector<std::shared_ptr<FunctionTimer>> timerList;
    static engine::Ref<engine::GameObject> holderObject;

    engine::Ref<engine::GameObject> timerObject;
    float timer;
    std::string functionName;
    bool useUnscaledDeltaTime;
    std::function<void()> action;
    bool _finished = false;
};

}  // namespace Brisklane
