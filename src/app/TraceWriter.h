#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"
#include "engine/core/Log.h"

class FightManager;
class Player;
class PlayerSubject;
class PlayerSystem;
namespace engine {
class DebugConsole;
class GameObject;
}
namespace Modules::UI {
class UI;
}

namespace throng {

/// Writes a run as JSON lines while it goes: one "step" record per fixed step and one
/// record per game event as it happens (see the README for the fields). Add it to the World
/// before the first scene loads; it follows the leader, the fight manager and the panel
/// manager as they come and go. With a null file it only watches for the stop event and
/// feeds the console. The console, when given one, gets every event record but the log's
/// (the console has the log already), so its Game events tab shows what the trace holds.
class TraceWriter final : public engine::WorldSystem {
public:
    explicit TraceWriter(std::FILE* out);
    ~TraceWriter() override;
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    /// The run should stop at the first event with this name ("win", "lose", "fight-end", ...).
    void StopAt(std::string eventName) { _stopAt = std::move(eventName); }
    /// Also hands each event record to console (null: none). It must outlive this writer.
    void ShowInConsole(engine::DebugConsole* console) { _console = console; }
    /// The StopAt event has happened.
    bool StopReached() const { return _stopReached; }
    /// Fixed steps recorded so far.
    long long Steps() const { return _step; }

    void OnFixedStep(float fixedDeltaTime) override;
    /// After the UI's and the game's systems, so the step sees the frame's changes.
    engine::FrameStage Stage() const override { return engine::FrameStage::Trace; }

private:
    void Follow();
    void Begin(const char* eventName);
    void End();
    void Event(const char* eventName);
    void OnPanel(int id);
    void OnSubject(const char* kind, engine::GameObject* object, int added);
    void OnHit(Player* member, engine::GameObject* hazard);
    void OnDeath(Player* member);
    void OnFightStart();
    void OnFightEnd();
    void OnLog(const std::string& text, engine::LogType type);
    void AppendNumber(double value);
    void AppendVector(const glm::vec3& v);
    void AppendString(std::string_view text);
    void Key(const char* key);
    const char* HazardName(engine::GameObject* object) const;

    std::FILE* _out;
    engine::DebugConsole* _console = nullptr;
    std::string _line;
    const char* _lineEvent = nullptr;  // the event of the line being built; null for a step
    std::string _stopAt;
    bool _stopReached = false;
    long long _step = 0;
    int _deaths = 0;
    bool _inLog = false;
    bool _inFight = false;
    long long _fightEndStep = -1;
    glm::vec3 _lastLeader{0.0f};
    bool _hasLastLeader = false;

    engine::Ref<PlayerSystem> _leader;
    engine::Ref<FightManager> _fight;
    engine::Ref<Modules::UI::UI> _ui;
    engine::Ref<engine::GameObject> _level;
    std::vector<engine::Ref<PlayerSubject>> _pickups;
    std::vector<std::pair<Player*, std::string>> _hits;  // hazard each member touched last

    // Last, so they go first: no handler runs on a half-destroyed writer. The followed
    // objects' subscriptions are remade when Follow() sees a new one.
    std::vector<engine::Subscription> _subscriptions;
    engine::Subscription _deadSubscription;
    engine::Subscription _fightSubscription;
    engine::Subscription _panelSubscription;
};

}  // namespace throng
