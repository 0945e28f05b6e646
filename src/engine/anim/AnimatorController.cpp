#include "engine/anim/AnimatorController.h"

#include <cfloat>
#include <set>

#include "engine/assets/Assets.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/Log.h"

namespace engine {

float AnimatorState::Length() const
{
    if (clip && clip->length > 0.0f) return clip->length;
    if (motion != HumanoidMotion::None) return HumanoidPose::CycleLength(motion);
    return 1.0f;
}

namespace {

// The building calls report through one sink so that JSON loading can route the same
// checks into its LoadContext while code-built controllers log them.
struct ErrorSink {
    LoadContext* ctx = nullptr;
    bool Fail(const std::string& message) const
    {
        if (ctx) ctx->Fail(message);
        else Log::Error("AnimatorController: " + message);
        return false;
    }
};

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
    if (_defaultState < 0) _defaultState = 0;
    return static_cast<int>(_states.size()) - 1;
}

int AnimatorController::AddTransition(std::string_view from, std::string_view to, float duration)
{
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
    return static_cast<int>(_transitions.size()) - 1;
}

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
// JSON

namespace {

bool CheckKeys(const nlohmann::json& obj, std::initializer_list<const char*> allowed, LoadContext& ctx)
{
    bool ok = true;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = false;
        for (const char* a : allowed) known = known || it.key() == a;
        if (!known) {
            LoadContext::Scope s(ctx, it.key());
            std::string list;
            for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
            ok = ctx.Fail("unknown key \"" + it.key() + "\" (expected " + list + ")");
        }
    }
    return ok;
}

bool ReadNumber(const nlohmann::json& obj, const char* key, float& out, LoadContext& ctx)
{
    if (!obj.contains(key)) return true;
    LoadContext::Scope s(ctx, key);
    // FieldCodec's reader: finite and within a float, or refused with the value.
    double d = 0.0;
    if (!detail::ReadNumber(obj[key], d, -FLT_MAX, FLT_MAX, false, ctx)) return false;
    out = static_cast<float>(d);
    return true;
}

bool ReadBool(const nlohmann::json& obj, const char* key, bool& out, LoadContext& ctx)
{
    if (!obj.contains(key)) return true;
    LoadContext::Scope s(ctx, key);
    if (!obj[key].is_boolean()) return ctx.Expected("a boolean", obj[key]);
    out = obj[key].get<bool>();
    return true;
}

bool ReadString(const nlohmann::json& obj, const char* key, std::string& out, LoadContext& ctx, bool required)
{
    if (!obj.contains(key)) {
        if (!required) return true;
        return ctx.Fail(std::string("missing \"") + key + "\"");
    }
    LoadContext::Scope s(ctx, key);
    if (!obj[key].is_string()) return ctx.Expected("a string", obj[key]);
    out = obj[key].get<std::string>();
    return true;
}

// Names that were refused, or found missing, with a line of their own: a later reference to
// one of them is no second fault, so it adds no line.
using RefusedNames = std::set<std::string>;  // "" stands for an entry whose name was unreadable

bool Refused(const RefusedNames& names, const std::string& name) { return names.count(name) != 0 || names.count("") != 0; }

bool ReadParameters(const nlohmann::json& arr, std::vector<AnimatorParameter>& out, LoadContext& ctx,
                    RefusedNames& refused)
{
    if (!arr.is_array()) return ctx.Expected("an array of parameters", arr);
    bool ok = true;
    for (std::size_t i = 0; i < arr.size(); ++i) {
        LoadContext::Scope s(ctx, i);
        const auto& p = arr[i];
        if (!p.is_object()) {
            ok = ctx.Expected("a parameter object", p);
            refused.insert("");
            continue;
        }
        ok = CheckKeys(p, {"name", "type", "default"}, ctx) && ok;
        std::string name;
        std::string type = "float";
        if (!ReadString(p, "name", name, ctx, true)) {
            refused.insert("");  // a parameter without a name: any unknown name may be it
            ok = false;
            continue;
        }
        if (!ReadString(p, "type", type, ctx, false)) {
            refused.insert(name);
            ok = false;
            continue;
        }
        AnimatorParameterType t;
        if (type == "float") t = AnimatorParameterType::Float;
        else if (type == "bool") t = AnimatorParameterType::Bool;
        else if (type == "trigger") t = AnimatorParameterType::Trigger;
        else {
            LoadContext::Scope st(ctx, "type");
            ok = ctx.Fail("expected one of float, bool, trigger, got \"" + type + "\"");
            refused.insert(name);
            continue;
        }
        float def = 0.0f;
        if (p.contains("default")) {
            LoadContext::Scope sd(ctx, "default");
            const auto& d = p["default"];
            if (t == AnimatorParameterType::Float && d.is_number()) def = d.get<float>();
            else if (t != AnimatorParameterType::Float && d.is_boolean()) def = d.get<bool>() ? 1.0f : 0.0f;
            else {
                ok = ctx.Expected(t == AnimatorParameterType::Float ? "a number" : "a boolean", d);
                refused.insert(name);
                continue;
            }
        }
        ErrorSink sink{&ctx};
        ok = AddParameterTo(out, name, t, def, sink) >= 0 && ok;
    }
    return ok;
}

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& json, LoadContext& ctx)
{
    if (!json.is_object()) {
        ctx.Expected("a controller object", json);
        return nullptr;
    }
    auto c = std::make_shared<AnimatorController>();
    bool ok = CheckKeys(json, {"parameters", "clips", "states", "defaultState", "transitions"}, ctx);
    RefusedNames refusedParameters, refusedClips, refusedStates;

    if (json.contains("parameters")) {
        LoadContext::Scope s(ctx, "parameters");
        ok = ReadParameters(json["parameters"], c->_parameters, ctx, refusedParameters) && ok;
    }

    std::map<std::string, std::shared_ptr<TransformClip>> clips;
    if (json.contains("clips")) {
        LoadContext::Scope s(ctx, "clips");
        const auto& cj = json["clips"];
        if (!cj.is_object()) {
            ok = ctx.Expected("an object of named clips", cj);
        } else {
            for (auto it = cj.begin(); it != cj.end(); ++it) {
                LoadContext::Scope sc(ctx, it.key());
                std::shared_ptr<TransformClip> clip;
                if (it.value().is_string()) {
                    clip = Assets::Load<TransformClip>(it.value().get<std::string>(), ctx);
                } else {
                    clip = TransformClip::FromJson(it.value(), ctx);
                    if (clip) clip->name = it.key();
                }
                if (clip) clips[it.key()] = clip;
                else ok = false, refusedClips.insert(it.key());
            }
        }
    }

    {
        LoadContext::Scope s(ctx, "states");
        if (!json.contains("states") || !json["states"].is_array() || json["states"].empty()) {
            ok = ctx.Fail("a controller needs a non-empty \"states\" array");
        } else {
            const auto& states = json["states"];
            for (std::size_t i = 0; i < states.size(); ++i) {
                LoadContext::Scope si(ctx, i);
                const auto& sj = states[i];
                if (!sj.is_object()) {
                    ok = ctx.Expected("a state object", sj);
                    refusedStates.insert("");  // a state without a name: any unknown name may be it
                    continue;
                }
                ok = CheckKeys(sj, {"name", "motion", "clip", "speed", "speedParameter", "loop"}, ctx) && ok;
                AnimatorState st;
                if (!ReadString(sj, "name", st.name, ctx, true)) {
                    refusedStates.insert("");
                    ok = false;
                    continue;
                }
                std::string motion;
                ok = ReadString(sj, "motion", motion, ctx, false) && ok;
                if (!motion.empty() && !HumanoidPose::ParseMotion(motion, st.motion)) {
                    LoadContext::Scope sm(ctx, "motion");
                    ok = ctx.Fail("expected one of Run, Idle, Fight, IdleFight, Dance, Dead, None, got \"" + motion + "\"");
                }
                std::string clipName;
                ok = ReadString(sj, "clip", clipName, ctx, false) && ok;
                if (!clipName.empty()) {
                    auto found = clips.find(clipName);
                    if (found != clips.end()) {
                        st.clip = found->second;
                    } else if (refusedClips.count(clipName) != 0) {
                        ok = false;
                    } else {
                        LoadContext::Scope sc(ctx, "clip");
                        refusedClips.insert(clipName);
                        ok = ctx.Fail("no clip named \"" + clipName + "\" in \"clips\"");
                    }
                }
                st.loop = st.clip ? st.clip->loop : true;
                ok = ReadNumber(sj, "speed", st.speed, ctx) && ok;
                ok = ReadBool(sj, "loop", st.loop, ctx) && ok;
                std::string speedParam;
                ok = ReadString(sj, "speedParameter", speedParam, ctx, false) && ok;
                if (!speedParam.empty()) {
                    st.speedParameter = c->FindParameter(speedParam);
                    if (st.speedParameter < 0 ||
                        c->_parameters[static_cast<std::size_t>(st.speedParameter)].type != AnimatorParameterType::Float) {
                        LoadContext::Scope sp(ctx, "speedParameter");
                        ok = ctx.Fail("\"" + speedParam + "\" is not a float parameter");
                    }
                }
                if (c->FindState(st.name) >= 0) {
                    LoadContext::Scope sn(ctx, "name");
                    ok = ctx.Fail("state \"" + st.name + "\" is declared twice");
                    continue;
                }
                c->_states.push_back(std::move(st));
            }
            if (!c->_states.empty()) c->_defaultState = 0;
        }
    }

    if (json.contains("defaultState")) {
        LoadContext::Scope s(ctx, "defaultState");
        const auto& d = json["defaultState"];
        const int index = d.is_string() ? c->FindState(d.get<std::string>()) : -1;
        if (index >= 0) c->_defaultState = index;
        else if (d.is_string() && Refused(refusedStates, d.get<std::string>())) ok = false;
        else {
            ok = ctx.Expected("the name of a declared state", d);
            if (d.is_string()) refusedStates.insert(d.get<std::string>());  // said: later uses add no line
        }
    }

    ok = ctx.ForEachObject(json, "transitions", "transitions", "transition", [&](const nlohmann::json& tj) {
        bool fine =
            CheckKeys(tj, {"from", "to", "duration", "offset", "exitTime", "conditions", "canTransitionToSelf"}, ctx);
        AnimatorTransition t;
        std::string from;
        std::string to;
        if (!ReadString(tj, "from", from, ctx, true) || !ReadString(tj, "to", to, ctx, true)) return false;
        t.from = from == "*" ? -1 : c->FindState(from);
        t.to = c->FindState(to);
        if ((from != "*" && t.from < 0 && Refused(refusedStates, from)) || (t.to < 0 && Refused(refusedStates, to))) {
            return false;
        }
        if (from != "*" && t.from < 0) {
            LoadContext::Scope sf(ctx, "from");
            refusedStates.insert(from);
            return ctx.Fail("no state named \"" + from + "\" (use \"*\" for any state)");
        }
        if (t.to < 0) {
            LoadContext::Scope st(ctx, "to");
            refusedStates.insert(to);
            return ctx.Fail("no state named \"" + to + "\"");
        }
        fine = ReadNumber(tj, "duration", t.duration, ctx) && fine;
        fine = ReadNumber(tj, "offset", t.offset, ctx) && fine;
        fine = ReadBool(tj, "canTransitionToSelf", t.canTransitionToSelf, ctx) && fine;
        if (tj.contains("exitTime")) {
            t.hasExitTime = true;
            fine = ReadNumber(tj, "exitTime", t.exitTime, ctx) && fine;
        }
        const bool conditionsRead = ctx.ForEachObject(tj, "conditions", "conditions", "condition", [&](const nlohmann::json& cj) {
            const bool keysFine = CheckKeys(cj, {"parameter", "equals", "greater", "less"}, ctx);
            std::string pname;
            if (!ReadString(cj, "parameter", pname, ctx, true)) return false;
            AnimatorCondition cond;
            cond.parameter = c->FindParameter(pname);
            if (cond.parameter < 0 && Refused(refusedParameters, pname)) return false;
            if (cond.parameter < 0) {
                LoadContext::Scope sp(ctx, "parameter");
                refusedParameters.insert(pname);
                return ctx.Fail("no parameter named \"" + pname + "\"");
            }
            bool read = true;
            if (cj.contains("equals")) {
                LoadContext::Scope se(ctx, "equals");
                if (!cj["equals"].is_boolean()) return ctx.Expected("a boolean", cj["equals"]);
                cond.mode = cj["equals"].get<bool>() ? AnimatorConditionMode::If : AnimatorConditionMode::IfNot;
            } else if (cj.contains("greater")) {
                cond.mode = AnimatorConditionMode::Greater;
                read = ReadNumber(cj, "greater", cond.threshold, ctx);
            } else if (cj.contains("less")) {
                cond.mode = AnimatorConditionMode::Less;
                read = ReadNumber(cj, "less", cond.threshold, ctx);
            }
            const auto type = c->_parameters[static_cast<std::size_t>(cond.parameter)].type;
            if (!ConditionFits(type, cond.mode)) {
                return ctx.Fail(std::string("a \"") + ModeName(cond.mode) + "\" condition does not fit parameter \"" +
                                pname + "\"");
            }
            t.conditions.push_back(cond);
            return keysFine && read;
        });
        fine = conditionsRead && fine;
        // A refused condition was said already: its transition is not also "without conditions".
        if (t.conditions.empty() && !t.hasExitTime) {
            return conditionsRead ? ctx.Fail("a transition needs conditions or an exit time") : false;
        }
        c->_transitions.push_back(std::move(t));
        return fine;
    }) && ok;
    return ok ? c : nullptr;
}

namespace {
[[maybe_unused]] const bool g_controllerLoader = [] {
    Assets::RegisterLoader<AnimatorController>([](const nlohmann::json& j, LoadContext& ctx) {
        return AnimatorController::FromJson(j, ctx);
    });
    return true;
}();
}  // namespace

}  // namespace engine
