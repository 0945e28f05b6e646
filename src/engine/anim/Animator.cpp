/*
 * Plays an AnimatorController's states and writes the result to a humanoid pose, to the local
 * transforms of bound children and to float values. Evaluate drives a step: it advances the
 * playing states, ends or starts a transition, then calls Apply. Play, CrossFade and the parameter
 * setters change only the state Evaluate works from, so their effect shows at its next call.
 * Runtime arrays are indexed in the controller's own order, so they are rebuilt by Initialise when
 * the controller changes, and by Bind for child paths.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/anim/AnimatorSystem.h"
#include "engine/anim/SharedPoses.h"
#include "engine/assets/Assets.h"
#include "engine/assets/FieldList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"

THRONG_REGISTER_COMPONENT(engine::Animator, "Animator")

namespace engine {

namespace {

// Gives the getters that return a reference something lasting to refer to when there is no name.
const std::string EMPTY;

constexpr std::uint8_t Bit(ClipProperty p) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(p)); }

// Wraps looping states into their cycle and holds others at their ends.
float Phase(const AnimatorState& s, float normalizedTime)
{
    // 1.25 gives 0.25 and -0.25 gives 0.75; exactly 1 gives 0, the start of the next cycle.
    if (s.loop) return normalizedTime - std::floor(normalizedTime);
    return Mathf::Clamp01(normalizedTime);
}

}  // namespace

void Animator::Reflect(FieldList<Animator>& fields)
{
    fields.Field("controller", &Animator::_controller)
        .Field("speed", &Animator::_speed)
        .Field("detailByDistance", &Animator::_detailByDistance);
}

Animator::Animator() = default;
Animator::~Animator() = default;

// Restarts playback even when given the controller already held, since Initialise runs regardless.
// Clearing _posed makes the next Apply compute a pose even if none is due.
void Animator::SetController(std::shared_ptr<AnimatorController> controller)
{
    _controller = std::move(controller);
    _posed = false;
    Initialise();
}

// The loader writes _controller directly, so the runtime state is (re)built lazily whenever
// the controller it was built for is no longer the one held.
bool Animator::Ready()
{
    if (_initialised != _controller.get()) Initialise();
    if (!_controller || _controller->States().empty()) return false;
    EnterDefaultIfNeeded();
    return true;
}

// Puts all runtime state back to the controller's defaults. The clearing comes before the null
// check, so a null controller leaves an empty animator and no indices into the old one.
void Animator::Initialise()
{
    _initialised = _controller.get();
    _bound = false;
    _values.Reset(0);
    _extraNames.clear();
    _extraValues.clear();
    _current = Slot{};
    _next = Slot{};
    _inTransition = false;
    _fromSnapshot = false;
    _transitionDuration = 0.0f;
    _transitionElapsed = 0.0f;
    _pose = HumanoidPose::Rest();
    _blendRun = _blendDead = -1;
    _hasHumanoid = false;
    _bindings.clear();
    _curveBindings.clear();
    _floatTargets.clear();
    if (!_controller) return;

    const auto& parameters = _controller->Parameters();
    _values.Reset(parameters.size());
    for (std::size_t p = 0; p < parameters.size(); ++p) _values[p] = parameters[p].defaultValue;
    // Gives -1 for a name that is missing or not a float. StateRate and PoseOf then fall back to 1
    // for BlendRun and 0 for BlendDead.
    auto floatParam = [&](const char* name) {
        const int i = _controller->FindParameter(name);
        return (i >= 0 && _controller->Parameters()[static_cast<std::size_t>(i)].type == AnimatorParameterType::Float)
                   ? i
                   : -1;
    };
    _blendRun = floatParam("BlendRun");
    _blendDead = floatParam("BlendDead");
    for (const auto& s : _controller->States()) _hasHumanoid = _hasHumanoid || s.motion != HumanoidMotion::None;

    // Float channels of clips resolve once: to a parameter of that name or to a value of
    // their own, so that GetFloat reads both the same way.
    const auto& states = _controller->States();
    // Runs parallel to each clip's floats: ApplyFloats uses the same index for both, so every
    // float must push exactly one target, in order.
    _floatTargets.resize(states.size());
    for (std::size_t s = 0; s < states.size(); ++s) {
        if (!states[s].clip) continue;
        for (const auto& f : states[s].clip->floats) {
            FloatTarget t;
            const int p = _controller->FindParameter(f.name);
            if (p >= 0 && _controller->Parameters()[static_cast<std::size_t>(p)].type == AnimatorParameterType::Float) {
                t.index = p;
            } else {
                t.extra = true;
                // Clips that share a channel name share one extra value, so changing state
                // continues from the value the last clip left.
                for (std::size_t e = 0; e < _extraNames.size(); ++e) {
                    if (_extraNames[e] == f.name) t.index = static_cast<int>(e);
                }
                if (t.index < 0) {
                    _extraNames.push_back(f.name);
                    // Starting from the first key lets GetFloat return a sensible value before the
                    // clip has been applied.
                    _extraValues.push_back(f.curve.Empty() ? 0.0f : f.curve.Keys().front().value);
                    t.index = static_cast<int>(_extraNames.size()) - 1;
                }
            }
            _floatTargets[s].push_back(t);
        }
    }
}

// Looks the child paths up again, for use after the hierarchy changed. The transforms' present
// values become the new rest pose, while the playing state and parameters are kept.
void Animator::Rebind()
{
    _bound = false;
    if (Ready()) Bind();
}

// Resolves each distinct curve path to one binding, shared by all states, and records in
// _curveBindings which binding each curve drives. Needs the controller's states; the sample
// buffers are sized here and SampleBindings relies on that.
void Animator::Bind()
{
    _bound = true;
    _bindings.clear();
    _curveBindings.clear();
    if (!_controller || GetGameObject() == nullptr) return;
    const auto& states = _controller->States();
    _curveBindings.resize(states.size());
    for (std::size_t s = 0; s < states.size(); ++s) {
        if (!states[s].clip) continue;
        for (const auto& curve : states[s].clip->curves) {
            int index = -1;
            for (std::size_t b = 0; b < _bindings.size(); ++b) {
                if (_bindings[b].path == curve.path) index = static_cast<int>(b);
            }
            if (index < 0) {
                Binding b;
                b.path = curve.path;
                // An empty path means the animator's own transform.
                Transform* t = curve.path.empty() ? GetTransform() : GetTransform()->Find(curve.path);
                // The binding is kept with no target: curve indices stay aligned, Apply skips it,
                // and the path is warned about once per Bind instead of once per curve.
                if (t == nullptr) {
                    Log::Warning("Animator on '" + GetName() + "': clip '" + states[s].clip->name +
                                 "' animates a missing child '" + curve.path + "'");
                } else {
                    b.target = t;
                    b.rest.position = t->GetLocalPosition();
                    b.rest.rotation = t->GetLocalRotation();
                    b.rest.scale = t->GetLocalScale();
                    b.wantedRotation = b.heldRotation = b.rest.rotation;
                }
                _bindings.push_back(std::move(b));
                index = static_cast<int>(_bindings.size()) - 1;
            }
            // Channels gather over all states. A property that one state animates is therefore
            // also written in the others, which brings it back to rest there.
            _bindings[static_cast<std::size_t>(index)].channels |= Bit(curve.property);
            _curveBindings[s].push_back(index);
        }
    }
    _sampleA.assign(_bindings.size(), Sample{});
    _sampleB.assign(_bindings.size(), Sample{});
    _snapshot.assign(_bindings.size(), Sample{});
    _applied.resize(_bindings.size());
    // Until Apply has run, the values on screen are the rest values, and StartTransition may copy
    // them as its snapshot.
    for (std::size_t b = 0; b < _bindings.size(); ++b) _applied[b] = _bindings[b].rest;
}

void Animator::EnterDefaultIfNeeded()
{
    if (_current.state >= 0) return;
    _current.state = _controller->DefaultState();
    _current.time = 0.0f;
}

int Animator::FindStateOrLog(std::string_view state, const char* call) const
{
    const int s = _controller ? _controller->FindState(state) : -1;
    if (s < 0) {
        Log::Error(std::string("Animator.") + call + " on '" + GetName() + "': state \"" + std::string(state) +
                   "\" does not exist");
    }
    return s;
}

// Remembers names only, not the kind of problem, so a name is reported once per animator;
// Initialise does not clear the list, so a new controller does not bring the warning back.
void Animator::WarnOnce(std::string_view name, const char* what) const
{
    for (const auto& w : _warned) {
        if (w == name) return;
    }
    _warned.emplace_back(name);
    Log::Warning("Animator on '" + GetName() + "': " + what + " \"" + std::string(name) + "\" does not exist");
}

// All parameter types live in _values as floats, with bools and triggers as 0 or 1. The pointer is
// for immediate use: a rebuild by Initialise may invalidate it.
float* Animator::ParameterValue(std::string_view name, AnimatorParameterType type)
{
    if (!Ready()) {
        WarnOnce(name, "parameter (no controller)");
        return nullptr;
    }
    const int p = _controller->FindParameter(name);
    // A parameter of another type is treated like a missing one.
    if (p < 0 || _controller->Parameters()[static_cast<std::size_t>(p)].type != type) {
        WarnOnce(name, type == AnimatorParameterType::Float ? "float parameter"
                       : type == AnimatorParameterType::Bool ? "bool parameter"
                                                             : "trigger");
        return nullptr;
    }
    return &_values[static_cast<std::size_t>(p)];
}

// Being const, it cannot build the runtime state, so before that it answers with the controller's
// default. It does not check the type, and it also finds values that exist only as clip channels.
const float* Animator::ParameterValueConst(std::string_view name) const
{
    if (_controller == nullptr) return nullptr;
    const int p = _controller->FindParameter(name);
    if (p >= 0) {
        // Not yet built for this controller (set by the loader, nothing called since).
        if (_initialised != _controller.get()) return &_controller->Parameters()[static_cast<std::size_t>(p)].defaultValue;
        return &_values[static_cast<std::size_t>(p)];
    }
    if (_initialised != _controller.get()) return nullptr;
    for (std::size_t e = 0; e < _extraNames.size(); ++e) {
        if (_extraNames[e] == name) return &_extraValues[e];
    }
    return nullptr;
}

// The trigger stays set until a transition that tests it fires or ResetTrigger is called, so it
// can be raised before the state that waits for it is reached.
void Animator::SetTrigger(std::string_view name)
{
    if (float* v = ParameterValue(name, AnimatorParameterType::Trigger)) *v = 1.0f;
}

void Animator::ResetTrigger(std::string_view name)
{
    if (float* v = ParameterValue(name, AnimatorParameterType::Trigger)) *v = 0.0f;
}

void Animator::SetBool(std::string_view name, bool value)
{
    if (float* v = ParameterValue(name, AnimatorParameterType::Bool)) *v = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(std::string_view name) const
{
    const float* v = ParameterValueConst(name);
    return v != nullptr && *v != 0.0f;
}

void Animator::SetFloat(std::string_view name, float value)
{
    if (float* v = ParameterValue(name, AnimatorParameterType::Float)) *v = value;
}

void Animator::SetFloat(const AnimatorParameterKey& key, float value)
{
    // Fast path without a name lookup. The stored index means something only for the controller
    // with the same serial; otherwise the name is looked up and the key updated below. A failed
    // lookup leaves the key as it was.
    if (Running() && _controller != nullptr && key._controller == _controller->Serial()) {
        _values[static_cast<std::size_t>(key._index)] = value;
        return;
    }
    float* v = ParameterValue(key._name, AnimatorParameterType::Float);
    if (v == nullptr) return;
    *v = value;
    key._controller = _controller->Serial();
    key._index = _controller->FindParameter(key._name);
}

float Animator::GetFloat(std::string_view name) const
{
    const float* v = ParameterValueConst(name);
    return v ? *v : 0.0f;
}

bool Animator::HasParameter(std::string_view name) const { return _controller && _controller->FindParameter(name) >= 0; }

const std::string& Animator::GetCurrentStateName() const
{
    if (!_controller) return EMPTY;
    // Before the first entry the default state is reported, as that is the one that will be
    // entered.
    const bool fresh = _initialised != _controller.get() || _current.state < 0;
    const int s = fresh ? _controller->DefaultState() : _current.state;
    return s >= 0 ? _controller->States()[static_cast<std::size_t>(s)].name : EMPTY;
}

// The empty check matters because the current name is itself empty when there is no state;
// otherwise "" would match.
bool Animator::IsInState(std::string_view name) const { return !name.empty() && GetCurrentStateName() == name; }

const std::string& Animator::GetNextStateName() const
{
    if (!_inTransition || !_controller) return EMPTY;
    return _controller->States()[static_cast<std::size_t>(_next.state)].name;
}

// Without a transition this is 0, so Apply picks the full weight of 1 for that case itself.
float Animator::GetTransitionProgress() const
{
    if (!_inTransition || _transitionDuration <= 0.0f) return 0.0f;
    return Mathf::Clamp01(_transitionElapsed / _transitionDuration);
}

// Jumps straight to the state, dropping a running transition and its snapshot. normalizedTime
// counts cycles: 0.5 starts halfway through.
void Animator::Play(std::string_view state, int layer, float normalizedTime)
{
    if (layer > 0) {
        Log::Error("Animator.Play on '" + GetName() + "': only layer 0 exists");
        return;
    }
    if (!Ready()) {
        // Called for its error message alone, as there is nothing to play.
        FindStateOrLog(state, "Play");
        return;
    }
    const int s = FindStateOrLog(state, "Play");
    if (s < 0) return;
    _current = Slot{s, normalizedTime};
    _inTransition = false;
    _fromSnapshot = false;
}

void Animator::CrossFade(std::string_view state, float normalizedDuration, int layer, float normalizedOffset,
                         float normalizedTransitionTime)
{
    if (layer > 0) {
        Log::Error("Animator.CrossFade on '" + GetName() + "': only layer 0 exists");
        return;
    }
    if (!Ready()) {
        FindStateOrLog(state, "CrossFade");
        return;
    }
    const int s = FindStateOrLog(state, "CrossFade");
    if (s < 0) return;
    StartTransition(s, normalizedDuration, normalizedOffset, normalizedTransitionTime);
}

void Animator::StartTransition(int destination, float normalizedDuration, float normalizedOffset, float transitionTime)
{
    if (_inTransition) {
        // Interrupted: fade from what is on screen now, so that nothing pops.
        _snapshotPose = _pose;
        _snapshot = _applied;
        _fromSnapshot = true;
        // The interrupted destination becomes the source. Its length sets the new duration below,
        // though the picture fades from the snapshot.
        _current = _next;
    }
    const auto& states = _controller->States();
    const float sourceLength = states[static_cast<std::size_t>(_current.state)].Length();
    _next = Slot{destination, normalizedOffset};
    // The duration is a fraction of the source state's length: 0.25 of a 2 s state fades for 0.5
    // s, and a transitionTime of 0.5 begins 0.25 s into that.
    _transitionDuration = std::max(0.0f, normalizedDuration) * sourceLength;
    _transitionElapsed = Mathf::Clamp01(transitionTime) * _transitionDuration;
    _inTransition = true;
    // A zero duration switches at once, which also keeps GetTransitionProgress from dividing by
    // zero.
    if (_transitionDuration <= 0.0f || transitionTime >= 1.0f) FinishTransition();
}

// The destination keeps the time it reached during the fade, so its motion runs on without a jump.
void Animator::FinishTransition()
{
    _current = _next;
    _next = Slot{};
    _inTransition = false;
    _fromSnapshot = false;
    _transitionElapsed = 0.0f;
    _transitionDuration = 0.0f;
}

// Multiplies the state's own speed, its speed parameter and, for a humanoid motion, that motion's
// rate: a clip state with speed 1.5 and parameter 2 advances at 3.
float Animator::StateRate(int state) const
{
    const AnimatorState& s = _controller->States()[static_cast<std::size_t>(state)];
    float rate = s.speed;
    if (s.speedParameter >= 0) rate *= _values[static_cast<std::size_t>(s.speedParameter)];
    if (s.motion != HumanoidMotion::None) {
        rate *= HumanoidPose::Rate(s.motion, _blendRun >= 0 ? _values[static_cast<std::size_t>(_blendRun)] : 1.0f);
    }
    return rate;
}

// All conditions must hold, and an empty list holds, which is how a transition can depend on exit
// time alone. Greater and Less are strict: a value equal to the threshold satisfies neither.
bool Animator::ConditionsHold(const AnimatorTransition& t) const
{
    for (const auto& c : t.conditions) {
        const float v = _values[static_cast<std::size_t>(c.parameter)];
        switch (c.mode) {
        case AnimatorConditionMode::If:
            if (v == 0.0f) return false;
            break;
        case AnimatorConditionMode::IfNot:
            if (v != 0.0f) return false;
            break;
        case AnimatorConditionMode::Greater:
            if (!(v > c.threshold)) return false;
            break;
        case AnimatorConditionMode::Less:
            if (!(v < c.threshold)) return false;
            break;
        }
    }
    return true;
}

void Animator::CheckTransitions()
{
    const auto& transitions = _controller->Transitions();
    const auto& params = _controller->Parameters();
    // The first that holds fires: the controller lists a state's candidates in precedence.
    const AnimatorTransition* fire = nullptr;
    const auto candidates = _controller->TransitionsFrom(_current.state);
    for (const int* i = candidates.begin; i != candidates.end; ++i) {
        const AnimatorTransition& t = transitions[static_cast<std::size_t>(*i)];
        // The time is not wrapped, so a looping state that has passed exit time 0.9 still
        // qualifies at 1.2, although its phase is then 0.2.
        if (t.hasExitTime && _current.time < t.exitTime) continue;
        if (!ConditionsHold(t)) continue;
        fire = &t;
        break;
    }
    if (fire == nullptr) return;
    // Only the triggers of the transition that fires are used up; others stay set for later
    // states.
    for (const auto& c : fire->conditions) {
        if (params[static_cast<std::size_t>(c.parameter)].type == AnimatorParameterType::Trigger) {
            _values[static_cast<std::size_t>(c.parameter)] = 0.0f;
        }
    }
    StartTransition(fire->to, fire->duration, fire->offset, 0.0f);
}

void Animator::Evaluate(float deltaTime)
{
    if (!Running() && !Ready()) return;
    if (!_bound) Bind();

    const float step = deltaTime * _speed;
    const auto& states = _controller->States();
    // State time counts cycles, not seconds: a step of 0.5 s at rate 1 in a 2 s state adds 0.25.
    _current.time += step * StateRate(_current.state) / states[static_cast<std::size_t>(_current.state)].Length();
    if (_inTransition) {
        _next.time += step * StateRate(_next.state) / states[static_cast<std::size_t>(_next.state)].Length();
        // The fade follows the animator's speed but not the states' rates, so a speed of 0 freezes
        // it as well.
        _transitionElapsed += step;
        if (_transitionElapsed >= _transitionDuration) FinishTransition();
    }
    // Conditions are not tested during a fade; only Play or CrossFade can cut in. When a fade has
    // just ended, the next one may begin in the same call, and its first frame then has weight 0.
    if (!_inTransition) CheckTransitions();
    Apply();
}

void Animator::PoseOf(const Slot& slot, HumanoidPose& out) const
{
    const AnimatorState& s = _controller->States()[static_cast<std::size_t>(slot.state)];
    if (s.motion == HumanoidMotion::None) {
        out = HumanoidPose::Rest();
        return;
    }
    const float run = _blendRun >= 0 ? _values[static_cast<std::size_t>(_blendRun)] : 1.0f;
    const float dead = _blendDead >= 0 ? _values[static_cast<std::size_t>(_blendDead)] : 0.0f;
    // With a shared source set, the pose is fetched from it; otherwise it is computed for this
    // animator, which is also the path that uses _stride.
    if (_shared != nullptr) out = _shared->Get(s.motion, Phase(s, slot.time), run, dead);
    else HumanoidPose::Compute(s.motion, Phase(s, slot.time), run, dead, out, _stride);
}

// Starts from rest so that whatever this clip does not animate has a defined value; in a fade,
// such a property then blends to or from rest.
void Animator::SampleBindings(const Slot& slot, std::vector<Sample>& out) const
{
    for (std::size_t b = 0; b < _bindings.size(); ++b) out[b] = _bindings[b].rest;
    const AnimatorState& s = _controller->States()[static_cast<std::size_t>(slot.state)];
    if (!s.clip) return;
    const float t = Phase(s, slot.time) * s.clip->length;
    const auto& map = _curveBindings[static_cast<std::size_t>(slot.state)];
    for (std::size_t i = 0; i < s.clip->curves.size(); ++i) {
        const auto& curve = s.clip->curves[i];
        Sample& o = out[static_cast<std::size_t>(map[i])];
        const Vector3 v = curve.curve.Evaluate(t);
        switch (curve.property) {
        case ClipProperty::Position: o.position = v; break;
        case ClipProperty::Rotation: o.rotation = Quat::Euler(v); break;
        case ClipProperty::Scale: o.scale = v; break;
        }
    }
}

// Moves each float channel of the slot's clip from its present value towards the curve by weight.
// Apply calls it with 1 for the current state and then with the fade weight for the next, so a
// shared channel at 2 and 4 with weight 0.25 ends at 2.5.
void Animator::ApplyFloats(const Slot& slot, float weight)
{
    const AnimatorState& s = _controller->States()[static_cast<std::size_t>(slot.state)];
    if (!s.clip || s.clip->floats.empty()) return;
    const float t = Phase(s, slot.time) * s.clip->length;
    const auto& targets = _floatTargets[static_cast<std::size_t>(slot.state)];
    for (std::size_t i = 0; i < s.clip->floats.size(); ++i) {
        const FloatTarget& ft = targets[i];
        float& value = ft.extra ? _extraValues[static_cast<std::size_t>(ft.index)] : _values[static_cast<std::size_t>(ft.index)];
        value = Mathf::LerpUnclamped(value, s.clip->floats[i].curve.Evaluate(t), weight);
    }
}

void Animator::Apply()
{
    const float w = _inTransition ? GetTransitionProgress() : 1.0f;

    // When no pose is due, the old one stays, but the floats and child transforms below are still
    // updated. _posed makes sure the first pose is computed in any case.
    if (_hasHumanoid && (_poseDue || !_posed)) {
        _posed = true;
        if (!_inTransition) {
            // Written in place: most of a crowd is not fading, and a pose is a few cache lines.
            if (_fromSnapshot) _pose = _snapshotPose;
            else PoseOf(_current, _pose);
        } else {
            HumanoidPose from;
            if (_fromSnapshot) from = _snapshotPose;
            else PoseOf(_current, from);
            HumanoidPose to;
            PoseOf(_next, to);
            _pose = HumanoidPose::Blend(from, to, w);
        }
    }

    ApplyFloats(_current, 1.0f);
    if (_inTransition) ApplyFloats(_next, w);

    if (_bindings.empty()) return;
    if (_fromSnapshot) _sampleA = _snapshot;
    else SampleBindings(_current, _sampleA);
    if (_inTransition) {
        SampleBindings(_next, _sampleB);
        for (std::size_t b = 0; b < _bindings.size(); ++b) {
            Sample& a = _sampleA[b];
            const Sample& n = _sampleB[b];
            a.position = a.position + (n.position - a.position) * w;
            a.rotation = Quat::Slerp(a.rotation, n.rotation, w);
            a.scale = a.scale + (n.scale - a.scale) * w;
        }
    }
    // Only changed values are written: a write bumps the transform's version, which makes
    // physics move the colliders below it.
    for (std::size_t b = 0; b < _bindings.size(); ++b) {
        Transform* t = _bindings[b].target.Get();
        if (t == nullptr) continue;
        const std::uint8_t ch = _bindings[b].channels;
        const Sample& s = _sampleA[b];
        Sample& last = _applied[b];
        // Compared with the transform itself, not the last sample, so a position changed from
        // outside is overwritten again.
        const bool pos = (ch & Bit(ClipProperty::Position)) && s.position != t->GetLocalPosition();
        // The transform normalises what it is given, so a rotation counts as unchanged when
        // the wanted value is the one written last and the transform still holds its result.
        Binding& bind = _bindings[b];
        const bool rot = (ch & Bit(ClipProperty::Rotation)) &&
                         (s.rotation != bind.wantedRotation || t->GetLocalRotation() != bind.heldRotation);
        if (pos && rot) t->SetLocalPositionAndRotation(s.position, s.rotation);
        else if (pos) t->SetLocalPosition(s.position);
        else if (rot) t->SetLocalRotation(s.rotation);
        if (rot) {
            bind.wantedRotation = s.rotation;
            // Read back after the write, because the stored rotation may differ slightly from the
            // wanted one; comparing with the wanted one would cause a write on every call.
            bind.heldRotation = t->GetLocalRotation();
        }
        if ((ch & Bit(ClipProperty::Scale)) && s.scale != t->GetLocalScale()) t->SetLocalScale(s.scale);
        // Kept even when nothing was written, so that an interrupted fade starts from the values
        // now in force.
        last = s;
    }
}

void Animator::OnEnable()
{
    _detailPeriod = 0;  // measured again at once: it may come back somewhere else (a pooled member)
    if (World* w = World::Current()) w->GetOrAddSystem<AnimatorSystem>().Register(this);
}

void Animator::OnDisable()
{
    if (World* w = World::Current()) {
        // Uses GetSystem, which may return null, because leaving needs no system to be created.
        if (auto* system = w->GetSystem<AnimatorSystem>()) system->Unregister(this);
    }
}

}  // namespace engine
