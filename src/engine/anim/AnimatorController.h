#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/HumanoidPose.h"
#include "engine/anim/TransformClip.h"
#include "engine/assets/LoadContext.h"

namespace engine {

enum class AnimatorParameterType { Float, Bool, Trigger };

/// A parameter with its default (bools and triggers: 0 false, otherwise true).
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0.0f;
};

enum class AnimatorConditionMode {
    If,       // trigger set or bool true
    IfNot,    // bool false
    Greater,  // float above threshold
    Less,     // float below threshold
};

struct AnimatorCondition {
    int parameter = -1;  // index into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
};

/// One state: what it plays, how fast, whether it wraps.
struct AnimatorState {
    std::string name;
    /// Humanoid motion posing the procedural character (None: no pose of its own).
    HumanoidMotion motion = HumanoidMotion::None;
    /// Transform clip driving child transforms (may be null).
    std::shared_ptr<TransformClip> clip;
    /// Playback rate multiplier.
    float speed = 1.0f;
    /// Float parameter index multiplying the speed, or -1.
    int speedParameter = -1;
    /// Whether the state wraps past its end (otherwise it holds its last frame).
    bool loop = true;

    /// Seconds of one cycle at speed 1: the clip's length, else the motion's cycle, else 1.
    float Length() const
    {
        if (clip && clip->length > 0.0f) return clip->length;
        if (motion != HumanoidMotion::None) return HumanoidPose::CycleLength(motion);
        return 1.0f;
    }
};

/// A transition between states, tested every evaluation while the animator is not already
/// in a transition. from = -1 is "any state".
struct AnimatorTransition {
    int from = -1;
    int to = -1;
    std::vector<AnimatorCondition> conditions;
    /// Cross-fade duration as a fraction of the source state's length.
    float duration = 0.25f;
    /// Normalised time at which the destination starts.
    float offset = 0.0f;
    /// With exit time, the transition waits until the source's normalised time reaches
    /// exitTime (and its conditions, if any, hold).
    bool hasExitTime = false;
    float exitTime = 1.0f;
    /// An any-state transition may restart its own destination only when this is set.
    bool canTransitionToSelf = false;
};

/// An animation state machine asset: parameters, states and transitions, one layer. Built
/// in code or loaded from JSON (assets/controllers/*.json) and shared by reference.
///
/// JSON:
///   {"parameters": [{"name": "BlendRun", "type": "float", "default": 0},
///                   {"name": "isRun", "type": "bool", "default": true},
///                   {"name": "Dance", "type": "trigger"}],
///    "clips": {"sweep": {...TransformClip...}, "spin": "controllers/clips/spin.json"},
///    "states": [{"name": "Run", "motion": "Run", "speed": 1, "loop": true,
///                "speedParameter": "..."}, {"name": "Play", "clip": "sweep"}],
///    "defaultState": "Run",
///    "transitions": [{"from": "*", "to": "Dance", "duration": 0.25, "offset": 0,
///                     "conditions": [{"parameter": "Dance"}]},
///                    {"from": "Dance", "to": "Run",
///                     "conditions": [{"parameter": "isRun", "equals": true}]},
///                    {"from": "Hit", "to": "Run", "exitTime": 1},
///                    {"from": "Run", "to": "Idle",
///                     "conditions": [{"parameter": "BlendRun", "less": 0.1}]}]}
/// A condition with no comparison means "trigger set" or "bool true". "clips" values are
/// inline clips or asset paths of clip files. "defaultState" defaults to the first state.
class AnimatorController {
public:
    /// Adds a parameter; returns its index, or -1 (logged) when the name is taken.
    int AddParameter(std::string name, AnimatorParameterType type, float defaultValue = 0.0f);
    /// Adds a state; returns its index, or -1 (logged) when the name is taken. The first
    /// state added is the default state until SetDefaultState says otherwise.
    int AddState(AnimatorState state);
    /// Adds a transition from a state (or "*" for any state) to a state; returns its index,
    /// or -1 (logged) when a state is unknown.
    int AddTransition(std::string_view from, std::string_view to, float duration = 0.25f);
    /// Adds a condition on a parameter to transition t; false (logged) if the parameter is
    /// unknown or the mode does not fit its type.
    bool AddCondition(int transition, std::string_view parameter, AnimatorConditionMode mode, float threshold = 0.0f);
    bool SetDefaultState(std::string_view name);

    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;

    const std::vector<AnimatorParameter>& Parameters() const { return _parameters; }
    const std::vector<AnimatorState>& States() const { return _states; }
    /// For editing at once: what animators make of the states and transitions is worked out
    /// again at their next evaluation, so an edit kept for later through an old reference
    /// may go unseen.
    AnimatorState& State(int index)
    {
        _tableStale = true;
        return _states[static_cast<std::size_t>(index)];
    }
    const std::vector<AnimatorTransition>& Transitions() const { return _transitions; }
    AnimatorTransition& Transition(int index)
    {
        _tableStale = true;
        return _transitions[static_cast<std::size_t>(index)];
    }
    /// Index of the state entered first, or -1 when there are no states.
    int DefaultState() const { return _defaultState; }

    /// Transitions an animator in state tests, in their precedence: the any-state ones (but
    /// those that would restart state without canTransitionToSelf), then state's own, each in
    /// list order. A table worked out once after each edit: every animator asks every frame.
    struct Candidates {
        const int* begin;
        const int* end;
    };
    Candidates TransitionsFrom(int state) const
    {
        if (_tableStale) BuildTable();
        const auto s = static_cast<std::size_t>(state);
        return {_candidates.data() + _candidateStart[s], _candidates.data() + _candidateStart[s + 1]};
    }

    /// Never the same for two controllers alive or dead (copies get their own): a parameter's
    /// place kept with it stays valid, as parameters are only ever added.
    std::uint64_t Serial() const { return _serial.value; }

    /// Builds a controller from JSON; nullptr (errors in ctx) when malformed.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& json, LoadContext& ctx);

private:
    struct SerialNumber {
        std::uint64_t value = Next();
        SerialNumber() = default;
        SerialNumber(const SerialNumber&) : value(Next()) {}
        SerialNumber& operator=(const SerialNumber&)
        {
            value = Next();
            return *this;
        }
        static std::uint64_t Next();
    };

    void BuildTable() const;

    std::vector<AnimatorParameter> _parameters;
    std::vector<AnimatorState> _states;
    std::vector<AnimatorTransition> _transitions;
    int _defaultState = -1;
    SerialNumber _serial;
    mutable bool _tableStale = true;
    mutable std::vector<int> _candidates;          // transition indices, state after state
    mutable std::vector<std::size_t> _candidateStart;  // [state] .. [state + 1] in _candidates
};

}  // namespace engine
