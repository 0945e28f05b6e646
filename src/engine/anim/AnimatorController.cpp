/*
 * Builds the state graph that animators run, either call by call from code or in one pass from
 * JSON, and flattens it into a list of candidate transitions per state. Names are resolved to
 * indices as they come in, so parameters and states must exist before the transitions and
 * conditions that use them. A building call that finds a fault logs it and leaves the graph as it
 * was. The JSON path reports into the load context instead, reads on to gather further faults, and
 * hands out a controller only when there were none.
 */
#include "engine/anim/AnimatorController.h"

#include <atomic>
#include <map>
#include <optional>
#include <set>

#include "engine/assets/Assets.h"
#include "engine/assets/FieldList.h"
#include "engine/assets/FieldObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// The building calls report through one sink so that JSON loading can route the same
// checks into its LoadContext while code-built controllers log them.
struct ErrorSink {
    LoadContext* ctx = nullptr;
    // The result is false in both routes, so a caller can pass it on as its own failure.
    bool Fail(const std::string& message) const
    {
        if (ctx) ctx->Fail(message);
        else Log::Error("AnimatorController: " + message);
        return false;
    }
};

// Appends a parameter and gives its index, or reports and gives -1 when the name is taken.
// Conditions and speedParameter store that index, so entries must not be removed or reordered once
// something refers to them.
int AddParameterTo(std::vector<AnimatorParameter>& params, std::string name, AnimatorParameterType type,
                   float defaultValue, const ErrorSink& sink)
{
    for (const auto& p : params) {
        if (p.name == name) {
            sink.Fail("parameter \"" + name + "\" is declared twice");
            return -1;
        }
    }
    params.push_back(AnimatorParameter{std::move(name), type, defaultValue});
    return static_cast<int>(params.size()) - 1;
}

// Bools take If and IfNot, triggers only If, floats only the two thresholds. Example: "equals":
// false on a trigger becomes IfNot and is refused, while "equals": true becomes If and passes.
// Only a value outside the enum reaches the last return.
bool ConditionFits(AnimatorParameterType type, AnimatorConditionMode mode)
{
    switch (mode) {
    case AnimatorConditionMode::If: return type != AnimatorParameterType::Float;
    case AnimatorConditionMode::IfNot: return type == AnimatorParameterType::Bool;
    case AnimatorConditionMode::Greater:
    case AnimatorConditionMode::Less: return type == AnimatorParameterType::Float;
    }
    return false;
}

const char* ModeName(AnimatorConditionMode mode)
{
    switch (mode) {
    case AnimatorConditionMode::If: return "if";
    case AnimatorConditionMode::IfNot: return "ifNot";
    case AnimatorConditionMode::Greater: return "greater";
    case AnimatorConditionMode::Less: return "less";
    }
    return "?";
}

}  // namespace

// Counts from 1 because an AnimatorParameterKey uses 0 for "no place found yet". Relaxed order is
// enough: callers need distinct numbers, and no other data is published through the counter.
std::uint64_t AnimatorController::SerialNumber::Next()
{
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// Lists for each state the transitions that apply while it is current. The runs are packed into
// _candidates, that of state s being [_candidateStart[s], _candidateStart[s + 1]). Any-state
// transitions come first, then the state's own, each group in stored order. Example: with two
// states, transition 0 from any state to state 1 and transition 1 from state 0 to state 1, state 0
// gets 0 and 1, state 1 gets none, and the starts are 0, 2, 2.
void AnimatorController::BuildTable() const
{
    _candidates.clear();
    // One entry more than there are states, so that the last run has an end too and a state
    // without candidates is simply an empty run.
    _candidateStart.assign(_states.size() + 1, 0);
    for (std::size_t s = 0; s < _states.size(); ++s) {
        _candidateStart[s] = _candidates.size();
        const int state = static_cast<int>(s);
        for (std::size_t t = 0; t < _transitions.size(); ++t) {
            const AnimatorTransition& tr = _transitions[t];
            // While its own destination is current, an any-state transition is left out unless it
            // may lead to itself; otherwise a condition that stays true could restart the state
            // over and over.
            if (tr.from == -1 && (tr.to != state || tr.canTransitionToSelf)) _candidates.push_back(static_cast<int>(t));
        }
        for (std::size_t t = 0; t < _transitions.size(); ++t) {
            if (_transitions[t].from == state) _candidates.push_back(static_cast<int>(t));
        }
    }
    _candidateStart[_states.size()] = _candidates.size();
    _tableStale = false;
}

int AnimatorController::AddParameter(std::string name, AnimatorParameterType type, float defaultValue)
{
    return AddParameterTo(_parameters, std::move(name), type, defaultValue, ErrorSink{});
}

int AnimatorController::AddState(AnimatorState state)
{
    if (FindState(state.name) >= 0) {
        Log::Error("AnimatorController: state \"" + state.name + "\" is declared twice");
        return -1;
    }
    _states.push_back(std::move(state));
    // A new state changes the table even without a new transition: it needs a run of its own, and
    // the existing any-state transitions apply to it as well.
    _tableStale = true;
    // The first state added is the default until SetDefaultState names another.
    if (_defaultState < 0) _defaultState = 0;
    return static_cast<int>(_states.size()) - 1;
}

int AnimatorController::AddTransition(std::string_view from, std::string_view to, float duration)
{
    // -1 means "any state" in a transition but "not found" from FindState. The check below
    // therefore looks at the text of from as well as the index, while a negative destination is an
    // error whatever the source.
    const int fromIndex = (from == "*") ? -1 : FindState(from);
    const int toIndex = FindState(to);
    if ((from != "*" && fromIndex < 0) || toIndex < 0) {
        Log::Error("AnimatorController: transition \"" + std::string(from) + "\" -> \"" + std::string(to) +
                   "\" names an unknown state");
        return -1;
    }
    AnimatorTransition t;
    t.from = fromIndex;
    t.to = toIndex;
    t.duration = duration;
    _transitions.push_back(std::move(t));
    _tableStale = true;
    return static_cast<int>(_transitions.size()) - 1;
}

// Every check comes before the append, so a refused condition leaves the transition untouched. The
// parameter's type decides which modes are allowed, so the parameter has to be declared first.
bool AnimatorController::AddCondition(int transition, std::string_view parameter, AnimatorConditionMode mode,
                                      float threshold)
{
    if (transition < 0 || transition >= static_cast<int>(_transitions.size())) {
        Log::Error("AnimatorController: AddCondition on an unknown transition");
        return false;
    }
    const int p = FindParameter(parameter);
    if (p < 0) {
        Log::Error("AnimatorController: condition on unknown parameter \"" + std::string(parameter) + "\"");
        return false;
    }
    if (!ConditionFits(_parameters[static_cast<std::size_t>(p)].type, mode)) {
        Log::Error("AnimatorController: condition \"" + std::string(ModeName(mode)) + "\" does not fit parameter \"" +
                   std::string(parameter) + "\"");
        return false;
    }
    // The candidate table stays valid here: it holds transition indices and depends on their ends
    // and canTransitionToSelf, not on their conditions.
    _transitions[static_cast<std::size_t>(transition)].conditions.push_back(AnimatorCondition{p, mode, threshold});
    return true;
}

bool AnimatorController::SetDefaultState(std::string_view name)
{
    const int s = FindState(name);
    if (s < 0) {
        Log::Error("AnimatorController: default state \"" + std::string(name) + "\" is unknown");
        return false;
    }
    _defaultState = s;
    return true;
}

// Exact, case-sensitive search from the front; -1 when nothing matches, also with no states.
// Duplicates are refused on the way in, so the first match is the only one.
int AnimatorController::FindState(std::string_view name) const
{
    for (std::size_t i = 0; i < _states.size(); ++i) {
        if (_states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const
{
    for (std::size_t i = 0; i < _parameters.size(); ++i) {
        if (_parameters[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// ---------------------------------------------------------------------------------------
// JSON: the file's shape as reflected structs, read by the field codecs; names are then
// resolved to indices here.

namespace {

// In this and the following structs an optional field tells an absent key from a given value. That
// lets the code below report a missing name, or fall back on something other than a fixed default.
struct ParameterJson {
    static constexpr const char* JSON_WHAT = "a parameter object";
    static constexpr const char* JSON_PLURAL = "parameters";
    std::optional<std::string> name;
    std::string type = "float";
    std::optional<nlohmann::json> defaultValue;  // a number or a boolean, by type
    static void Reflect(FieldList<ParameterJson>& f)
    {
        f.Field("name", &ParameterJson::name).Field("type", &ParameterJson::type).Field("default", &ParameterJson::defaultValue);
    }
};

struct StateJson {
    static constexpr const char* JSON_WHAT = "a state object";
    static constexpr const char* JSON_PLURAL = "states";
    std::optional<std::string> name;
    std::string motion;
    std::string clip;
    float speed = 1.0f;
    std::string speedParameter;
    // Left empty when the file says nothing, so that the clip's own setting can be used instead.
    std::optional<bool> loop;
    static void Reflect(FieldList<StateJson>& f)
    {
        f.Field("name", &StateJson::name)
            .Field("motion", &StateJson::motion)
            .Field("clip", &StateJson::clip)
            .Field("speed", &StateJson::speed)
            .Field("speedParameter", &StateJson::speedParameter)
            .Field("loop", &StateJson::loop);
    }
};

// One entry makes one test: the optional fields are looked at in the order equals, greater, less,
// and the first one present sets the mode.
struct ConditionJson {
    static constexpr const char* JSON_WHAT = "a condition object";
    static constexpr const char* JSON_PLURAL = "conditions";
    std::optional<std::string> parameter;
    std::optional<bool> equals;
    std::optional<float> greater;
    std::optional<float> less;
    static void Reflect(FieldList<ConditionJson>& f)
    {
        f.Field("parameter", &ConditionJson::parameter)
            .Field("equals", &ConditionJson::equals)
            .Field("greater", &ConditionJson::greater)
            .Field("less", &ConditionJson::less);
    }
};

struct TransitionJson {
    static constexpr const char* JSON_WHAT = "a transition object";
    static constexpr const char* JSON_PLURAL = "transitions";
    std::optional<std::string> from;
    std::optional<std::string> to;
    float duration = 0.25f;
    float offset = 0.0f;
    // Optional because 0 is a usable exit time and must not read as "no exit time".
    std::optional<float> exitTime;
    FieldEntries<ConditionJson> conditions;
    bool canTransitionToSelf = false;
    static void Reflect(FieldList<TransitionJson>& f)
    {
        f.Field("from", &TransitionJson::from)
            .Field("to", &TransitionJson::to)
            .Field("duration", &TransitionJson::duration)
            .Field("offset", &TransitionJson::offset)
            .Field("exitTime", &TransitionJson::exitTime)
            .Field("conditions", &TransitionJson::conditions)
            .Field("canTransitionToSelf", &TransitionJson::canTransitionToSelf);
    }
};

/// "clips": named clips, each inline or the asset path of a clip file.
struct ClipTable {
    // Holds the clips that loaded, by the name states use for them; names that failed go into
    // refused, so that a state using one adds no second error.
    std::map<std::string, std::shared_ptr<TransformClip>> clips;
    std::set<std::string> refused;
};

}  // namespace

// Stands outside the unnamed namespace because a template may only be specialised in a namespace
// that encloses it, and ahead of ControllerJson, whose fields make use of it.
template <> struct FieldCodec<ClipTable> {
    static bool Read(const nlohmann::json& j, ClipTable& table, LoadContext& ctx)
    {
        if (!j.is_object()) return ctx.Expected("an object of named clips", j);
        // A clip that fails marks the table as failed but does not stop the loop, so each faulty
        // clip gets its own report.
        bool ok = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            LoadContext::Scope s(ctx, it.key());
            std::shared_ptr<TransformClip> clip;
            // A string is an asset path and the loaded clip keeps the name it came with; anything
            // else is read as an inline clip, which takes its key as its name.
            if (it.value().is_string()) {
                clip = Assets::Load<TransformClip>(it.value().get<std::string>(), ctx);
            } else {
                clip = TransformClip::FromJson(it.value(), ctx);
                if (clip) clip->name = it.key();
            }
            if (clip) table.clips[it.key()] = clip;
            else ok = false, table.refused.insert(it.key());
        }
        return ok;
    }
    static nlohmann::json Write(const ClipTable& table, SaveContext&)
    {
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [name, clip] : table.clips) out[name] = Assets::PathOf(clip.get());
        return out;
    }
};

namespace {

struct ControllerJson {
    static constexpr const char* JSON_WHAT = "a controller object";
    FieldEntries<ParameterJson> parameters;
    ClipTable clips;
    FieldEntries<StateJson> states;
    // Kept as raw JSON so that a value of the wrong type gets the message about declared states
    // further down.
    std::optional<nlohmann::json> defaultState;
    FieldEntries<TransitionJson> transitions;
    static void Reflect(FieldList<ControllerJson>& f)
    {
        f.Field("parameters", &ControllerJson::parameters)
            .Field("clips", &ControllerJson::clips)
            .Field("states", &ControllerJson::states)
            .Field("defaultState", &ControllerJson::defaultState)
            .Field("transitions", &ControllerJson::transitions);
    }
};

// Names that were refused, or found missing, with a line of their own: a later reference to
// one of them is no second fault, so it adds no line.
using RefusedNames = std::set<std::string>;  // "" stands for an entry whose name was unreadable

// Ask this only after a lookup has failed. Once one entry had no readable name, it answers true
// for every name, including declared ones, because the unknown name may belong to that entry.
bool Refused(const RefusedNames& names, const std::string& name) { return names.count(name) != 0 || names.count("") != 0; }

bool Missing(LoadContext& ctx, const char* key) { return ctx.Fail(std::string("missing \"") + key + "\""); }

// Turns the file's parameters into runtime ones. A faulty entry is skipped and its name, if it has
// one, goes into refused, so that conditions on it stay silent later. A repeated name is reported
// but not refused: the first declaration stays and references find it.
bool AddParameters(const FieldEntries<ParameterJson>& list, std::vector<AnimatorParameter>& out, LoadContext& ctx,
                   RefusedNames& refused)
{
    bool ok = true;
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        EntryScope at(ctx, "parameters", i);
        const ParameterJson& p = list.items[i];
        if (!p.name) {
            // A parameter without a name: any unknown name may be it.
            if (list.fine[i]) Missing(ctx, "name");
            refused.insert("");
            ok = false;
            continue;
        }
        if (!list.fine[i]) {
            refused.insert(*p.name);
            ok = false;
            continue;
        }
        AnimatorParameterType t;
        if (p.type == "float") t = AnimatorParameterType::Float;
        else if (p.type == "bool") t = AnimatorParameterType::Bool;
        else if (p.type == "trigger") t = AnimatorParameterType::Trigger;
        else {
            LoadContext::Scope st(ctx, "type");
            ok = ctx.Fail("expected one of float, bool, trigger, got \"" + p.type + "\"");
            refused.insert(*p.name);
            continue;
        }
        // Values are held as floats for all three types: a bool or trigger default of true becomes
        // 1, false or an absent default 0. A number for a bool, or a boolean for a float, is
        // refused, not converted.
        float def = 0.0f;
        if (p.defaultValue) {
            LoadContext::Scope sd(ctx, "default");
            const auto& d = *p.defaultValue;
            if (t == AnimatorParameterType::Float && d.is_number()) def = d.get<float>();
            else if (t != AnimatorParameterType::Float && d.is_boolean()) def = d.get<bool>() ? 1.0f : 0.0f;
            else {
                ok = ctx.Expected(t == AnimatorParameterType::Float ? "a number" : "a boolean", d);
                refused.insert(*p.name);
                continue;
            }
        }
        ErrorSink sink{&ctx};
        // The call stands left of && so that it runs even after an earlier fault; the other way
        // round, later parameters would be missing and conditions on them would be reported
        // wrongly.
        ok = AddParameterTo(out, *p.name, t, def, sink) >= 0 && ok;
    }
    return ok;
}

}  // namespace

// Resolves the file in order of dependence: parameters, states, default state, transitions. After
// a fault it goes on with what could be read, so one load reports as much as possible; the partly
// built controller is dropped at the end.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& json, LoadContext& ctx)
{
    ControllerJson file;
    if (!json.is_object()) {
        ctx.Expected("a controller object", json);
        return nullptr;
    }
    bool ok = FieldCodec<ControllerJson>::Read(json, file, ctx);
    auto c = std::make_shared<AnimatorController>();
    RefusedNames refusedParameters, refusedStates;
    RefusedNames& refusedClips = file.clips.refused;

    ok = AddParameters(file.parameters, c->_parameters, ctx, refusedParameters) && ok;

    // Covers both an absent key and an empty array. The present test also guards the lookup in
    // json below, since a const nlohmann object must not be indexed with a key it lacks.
    if (!file.states.present || file.states.items.empty()) {
        LoadContext::Scope s(ctx, "states");
        // A value that is no array was said already.
        if (!file.states.present || json["states"].is_array()) {
            ok = ctx.Fail("a controller needs a non-empty \"states\" array");
        }
    }
    for (std::size_t i = 0; i < file.states.items.size(); ++i) {
        EntryScope at(ctx, "states", i);
        const StateJson& sj = file.states.items[i];
        if (!sj.name) {
            if (file.states.fine[i]) Missing(ctx, "name");
            refusedStates.insert("");  // a state without a name: any unknown name may be it
            ok = false;
            continue;
        }
        // A state with a faulty field is still added under its name. The load fails anyway, but
        // transitions to the state resolve and cause no follow-up errors.
        ok = file.states.fine[i] && ok;
        AnimatorState st;
        st.name = *sj.name;
        if (!sj.motion.empty() && !HumanoidPose::ParseMotion(sj.motion, st.motion)) {
            LoadContext::Scope sm(ctx, "motion");
            ok = ctx.Fail("expected one of Run, Idle, Fight, IdleFight, Dance, Dead, None, got \"" + sj.motion + "\"");
        }
        if (!sj.clip.empty()) {
            auto found = file.clips.clips.find(sj.clip);
            if (found != file.clips.clips.end()) {
                st.clip = found->second;
            } else if (refusedClips.count(sj.clip) != 0) {
                ok = false;
            } else {
                LoadContext::Scope sc(ctx, "clip");
                // Remembered as refused, so several states naming the same missing clip give one
                // line in total.
                refusedClips.insert(sj.clip);
                ok = ctx.Fail("no clip named \"" + sj.clip + "\" in \"clips\"");
            }
        }
        // The state's own setting wins, then the clip's, then true. Example: without "loop", a
        // state whose clip has loop false plays once, and a state without a clip repeats.
        st.loop = sj.loop.value_or(st.clip ? st.clip->loop : true);
        st.speed = sj.speed;
        if (!sj.speedParameter.empty()) {
            // Needs the parameters already in place. The index is checked for -1 before it is used
            // to look up the type.
            st.speedParameter = c->FindParameter(sj.speedParameter);
            if (st.speedParameter < 0 ||
                c->_parameters[static_cast<std::size_t>(st.speedParameter)].type != AnimatorParameterType::Float) {
                LoadContext::Scope sp(ctx, "speedParameter");
                ok = ctx.Fail("\"" + sj.speedParameter + "\" is not a float parameter");
            }
        }
        if (c->FindState(st.name) >= 0) {
            LoadContext::Scope sn(ctx, "name");
            ok = ctx.Fail("state \"" + st.name + "\" is declared twice");
            continue;
        }
        c->_states.push_back(std::move(st));
    }
    // The first state that was accepted is the default unless defaultState names another.
    if (!c->_states.empty()) c->_defaultState = 0;

    if (file.defaultState) {
        LoadContext::Scope s(ctx, "defaultState");
        const auto& d = *file.defaultState;
        // A value that is not a string counts as not found and goes to the error below; the
        // refused names are consulted for strings only.
        const int index = d.is_string() ? c->FindState(d.get<std::string>()) : -1;
        if (index >= 0) c->_defaultState = index;
        else if (d.is_string() && Refused(refusedStates, d.get<std::string>())) ok = false;
        else {
            ok = ctx.Expected("the name of a declared state", d);
            if (d.is_string()) refusedStates.insert(d.get<std::string>());  // said: later uses add no line
        }
    }

    for (std::size_t i = 0; i < file.transitions.items.size(); ++i) {
        EntryScope at(ctx, "transitions", i);
        const TransitionJson& tj = file.transitions.items[i];
        bool fine = file.transitions.fine[i];
        ok = fine && ok;
        if (!tj.from || !tj.to) {
            if (fine) ok = Missing(ctx, tj.from ? "to" : "from");
            continue;
        }
        const std::string& from = *tj.from;
        const std::string& to = *tj.to;
        AnimatorTransition t;
        t.from = from == "*" ? -1 : c->FindState(from);
        t.to = c->FindState(to);
        // Comes before the two reports below: if either end fails on a name already reported, the
        // transition is dropped without a new line, even when the other end is unknown too.
        if ((from != "*" && t.from < 0 && Refused(refusedStates, from)) || (t.to < 0 && Refused(refusedStates, to))) {
            ok = false;
            continue;
        }
        if (from != "*" && t.from < 0) {
            LoadContext::Scope sf(ctx, "from");
            refusedStates.insert(from);
            ok = ctx.Fail("no state named \"" + from + "\" (use \"*\" for any state)");
            continue;
        }
        if (t.to < 0) {
            LoadContext::Scope st(ctx, "to");
            refusedStates.insert(to);
            ok = ctx.Fail("no state named \"" + to + "\"");
            continue;
        }
        t.duration = tj.duration;
        t.offset = tj.offset;
        t.canTransitionToSelf = tj.canTransitionToSelf;
        t.hasExitTime = tj.exitTime.has_value();
        // Without an exit time the struct's own default stays; hasExitTime is what tells the two
        // cases apart.
        t.exitTime = tj.exitTime.value_or(t.exitTime);
        bool conditionsRead = true;
        for (std::size_t k = 0; k < tj.conditions.items.size(); ++k) {
            EntryScope ca(ctx, "conditions", k);
            const ConditionJson& cj = tj.conditions.items[k];
            // A refused value was said; the condition is left out without a second line.
            if (!tj.conditions.fine[k] || !cj.parameter) {
                if (tj.conditions.fine[k]) Missing(ctx, "parameter");
                conditionsRead = false;
                continue;
            }
            AnimatorCondition cond;
            cond.parameter = c->FindParameter(*cj.parameter);
            if (cond.parameter < 0) {
                if (!Refused(refusedParameters, *cj.parameter)) {
                    LoadContext::Scope sp(ctx, "parameter");
                    refusedParameters.insert(*cj.parameter);
                    ctx.Fail("no parameter named \"" + *cj.parameter + "\"");
                }
                conditionsRead = false;
                continue;
            }
            // "equals": true gives If and false gives IfNot, with no threshold; "greater": 0.1
            // gives Greater with threshold 0.1. Whether the mode suits the parameter is checked
            // next.
            if (cj.equals) cond.mode = *cj.equals ? AnimatorConditionMode::If : AnimatorConditionMode::IfNot;
            else if (cj.greater) cond.mode = AnimatorConditionMode::Greater, cond.threshold = *cj.greater;
            else if (cj.less) cond.mode = AnimatorConditionMode::Less, cond.threshold = *cj.less;
            const auto type = c->_parameters[static_cast<std::size_t>(cond.parameter)].type;
            if (!ConditionFits(type, cond.mode)) {
                ctx.Fail(std::string("a \"") + ModeName(cond.mode) + "\" condition does not fit parameter \"" +
                         *cj.parameter + "\"");
                conditionsRead = false;
                continue;
            }
            t.conditions.push_back(cond);
        }
        ok = conditionsRead && ok;
        // A refused condition was said already: its transition is not also "without conditions".
        if (t.conditions.empty() && !t.hasExitTime) {
            // The message is given only when the transition and its conditions read well, so the
            // lack of conditions is the file's own. Otherwise the cause has been reported and only
            // the failure is recorded. A transition with an exit time needs no conditions.
            ok = (conditionsRead && fine ? ctx.Fail("a transition needs conditions or an exit time") : false) && ok;
            continue;
        }
        // File order is kept, and BuildTable keeps it within each of its two groups, so moving
        // entries in the file changes the order of the candidates.
        c->_transitions.push_back(std::move(t));
    }
    // One fault anywhere gives null, so a caller never gets a controller with states, conditions
    // or transitions left out.
    return ok ? c : nullptr;
}

THRONG_REGISTER_LOADER(AnimatorController)

}  // namespace engine
