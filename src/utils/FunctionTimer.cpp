/*
 * Runs delayed actions by giving each timer a scene object whose FrameHook calls Tick every frame.
 * Create adds the timer to the shared timerList; expiry and cancelling both end in DestroySelf,
 * which unlists it and destroys its object. The holder object stands for the current scene: once
 * it is gone, the next call through InitIfNeeded makes a new one and starts an empty list.
 */
#include "utils/FunctionTimer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace Brisklane {

std::vector<std::shared_ptr<FunctionTimer>> FunctionTimer::timerList;
engine::Ref<engine::GameObject> FunctionTimer::holderObject;

FunctionTimer::FunctionTimer(engine::GameObject* timerObject, std::function<void()> action, float timer,
                             std::string functionName, bool useUnscaledDeltaTime)
    : timerObject(timerObject),
      timer(timer),
      functionName(std::move(functionName)),
      useUnscaledDeltaTime(useUnscaledDeltaTime),
      action(std::move(action))
{
}

void FunctionTimer::InitIfNeeded()
{
    if (!holderObject) {
        holderObject = engine::GameObject::Create("FunctionTimer_Global");
        // Timers of an unloaded scene are dropped without running.
        timerList = {};
    }
}

std::shared_ptr<FunctionTimer> FunctionTimer::Create(std::function<void()> action, float timer,
                                                     const std::string& functionName, bool useUnscaledDeltaTime,
                                                     bool stopAllWithSameName)
{
    InitIfNeeded();
    // Runs before the new timer is listed, or it would cancel that one too.
    if (stopAllWithSameName) StopAllTimersWithName(functionName);
    engine::GameObject* object = engine::GameObject::Create("FunctionTimer Object " + functionName);
    auto* hook = object->AddComponent<FrameHook>();
    auto functionTimer =
        std::make_shared<FunctionTimer>(object, std::move(action), timer, functionName, useUnscaledDeltaTime);
    // The hook shares ownership, so erasing the list entry during Tick does not free the running
    // timer.
    hook->OnUpdate = [functionTimer] { functionTimer->Tick(); };
    timerList.push_back(functionTimer);
    return functionTimer;
}

void FunctionTimer::Tick()
{
    if (_finished) return;
    timer -= useUnscaledDeltaTime ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime();
    // A delay of 0.05 with frames of 0.02 leaves 0.03, 0.01, then -0.01 and fires on the third
    // tick; zero or less fires on the first.
    if (timer > 0.0f) return;
    _finished = true;
    // The timer is still listed here, so its action may cancel it by name; the DestroySelf below
    // then finds no entry to erase.
    if (action) action();
    DestroySelf();
}

void FunctionTimer::DestroySelf()
{
    _finished = true;
    RemoveTimer(this);
    if (timerObject) engine::Object::Destroy(timerObject.Get());
}

void FunctionTimer::RemoveTimer(FunctionTimer* funcTimer)
{
    InitIfNeeded();
    for (auto it = timerList.begin(); it != timerList.end(); ++it) {
        if (it->get() == funcTimer) {
            timerList.erase(it);
            return;
        }
    }
}

void FunctionTimer::StopAllTimersWithName(const std::string& functionName)
{
    InitIfNeeded();
    for (std::size_t i = 0; i < timerList.size(); ++i) {
        if (timerList[i]->functionName == functionName) {
            // Keep the timer alive while it removes itself from the list.
            auto doomed = timerList[i];
            doomed->DestroySelf();
            // The erase moved the next timer into slot i. At i = 0 the unsigned index wraps, and
            // the loop's ++i brings it back to 0.
            --i;
        }
    }
}

void FunctionTimer::StopFirstTimerWithName(const std::string& functionName)
{
    InitIfNeeded();
    for (std::size_t i = 0; i < timerList.size(); ++i) {
        if (timerList[i]->functionName == functionName) {
            auto doomed = timerList[i];
            doomed->DestroySelf();
            return;
        }
    }
}

void FunctionTimer::FunctionTimerObject::Tick() { Tick(engine::Time::DeltaTime()); }

void FunctionTimer::FunctionTimerObject::Tick(float deltaTime)
{
    timer -= deltaTime;
    if (timer <= 0.0f && callback) callback();
}

}  // namespace Brisklane
