#include "engine/anim/TransformClip.h"

#include "engine/assets/Assets.h"

namespace engine {

namespace {

bool ReadInterpolation(const nlohmann::json& j, CurveInterpolation& out, LoadContext& ctx)
{
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s == "linear") out = CurveInterpolation::Linear;
        else if (s == "smooth") out = CurveInterpolation::Smooth;
        else if (s == "step") out = CurveInterpolation::Step;
        else return ctx.Fail("expected one of linear, smooth, step, got \"" + s + "\"");
        return true;
    }
    return ctx.Expected("an interpolation name", j);
}

bool ReadProperty(const nlohmann::json& j, ClipProperty& out, LoadContext& ctx)
{
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s == "position") out = ClipProperty::Position;
        else if (s == "rotation") out = ClipProperty::Rotation;
        else if (s == "scale") out = ClipProperty::Scale;
        else return ctx.Fail("expected one of position, rotation, scale, got \"" + s + "\"");
        return true;
    }
    return ctx.Expected("a property name", j);
}

bool ReadVector(const nlohmann::json& j, Vector3& v, LoadContext& ctx)
{
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number()) {
        return ctx.Expected("[x, y, z]", j);
    }
    v = Vector3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    return true;
}

bool ReadValue(const nlohmann::json& j, Vector3& v, LoadContext& ctx) { return ReadVector(j, v, ctx); }
bool ReadValue(const nlohmann::json& j, float& v, LoadContext& ctx)
{
    if (!j.is_number()) return ctx.Expected("a number", j);
    v = j.get<float>();
    return true;
}

// Keys are [[time, value], ...]; times must not go backwards so that a typo shows.
template <class V>
bool ReadKeys(const nlohmann::json& j, std::vector<Keyframe<V>>& keys, LoadContext& ctx)
{
    if (!j.is_array() || j.empty()) return ctx.Expected("a non-empty array of [time, value] keys", j);
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
        LoadContext::Scope s(ctx, i);
        const auto& k = j[i];
        if (!k.is_array() || k.size() != 2 || !k[0].is_number()) {
            ok = ctx.Expected("[time, value]", k);
            continue;
        }
        Keyframe<V> key;
        key.time = k[0].get<float>();
        {
            LoadContext::Scope v(ctx, 1);
            if (!ReadValue(k[1], key.value, ctx)) {
                ok = false;
                continue;
            }
        }
        if (!keys.empty() && key.time < keys.back().time) {
            ok = ctx.Fail("key times must not decrease");
            continue;
        }
        keys.push_back(key);
    }
    return ok;
}

// A curve's "keys" and its own "interpolation" (else the clip's).
template <class V>
bool ReadCurve(const nlohmann::json& entry, CurveInterpolation interpolation, KeyframeCurve<V>& out, LoadContext& ctx)
{
    bool ok = true;
    if (entry.contains("interpolation")) {
        LoadContext::Scope s(ctx, "interpolation");
        ok = ReadInterpolation(entry["interpolation"], interpolation, ctx);
    }
    std::vector<Keyframe<V>> keys;
    {
        LoadContext::Scope s(ctx, "keys");
        ok = ReadKeys(entry.contains("keys") ? entry["keys"] : nlohmann::json(), keys, ctx) && ok;
    }
    out = KeyframeCurve<V>(std::move(keys), interpolation);
    return ok;
}

bool CheckKeys(const nlohmann::json& obj, std::initializer_list<const char*> allowed, LoadContext& ctx)
{
    bool ok = true;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = false;
        for (const char* a : allowed) known = known || it.key() == a;
        if (!known) {
            LoadContext::Scope s(ctx, it.key());
            ok = ctx.Fail("unknown key \"" + it.key() + "\"");
        }
    }
    return ok;
}

}  // namespace

std::shared_ptr<TransformClip> TransformClip::FromJson(const nlohmann::json& json, LoadContext& ctx)
{
    if (!json.is_object()) {
        ctx.Expected("a clip object", json);
        return nullptr;
    }
    bool ok = CheckKeys(json, {"length", "loop", "interpolation", "curves", "floats"}, ctx);
    auto clip = std::make_shared<TransformClip>();
    clip->name = ctx.File();

    CurveInterpolation interpolation = CurveInterpolation::Linear;
    if (json.contains("interpolation")) {
        LoadContext::Scope s(ctx, "interpolation");
        ok = ReadInterpolation(json["interpolation"], interpolation, ctx) && ok;
    }
    if (json.contains("loop")) {
        LoadContext::Scope s(ctx, "loop");
        if (json["loop"].is_boolean()) clip->loop = json["loop"].get<bool>();
        else ok = ctx.Expected("a boolean", json["loop"]);
    }

    float lastKey = 0.0f;
    ok = ctx.ForEachObject(json, "curves", "curves", "curve", [&](const nlohmann::json& c) {
        bool fine = CheckKeys(c, {"path", "property", "keys", "interpolation"}, ctx);
        TransformCurve curve;
        if (c.contains("path")) {
            LoadContext::Scope sp(ctx, "path");
            if (c["path"].is_string()) curve.path = c["path"].get<std::string>();
            else fine = ctx.Expected("a child path", c["path"]);
        }
        {
            LoadContext::Scope sp(ctx, "property");
            if (!c.contains("property")) fine = ctx.Fail("missing; expected position, rotation or scale");
            else fine = ReadProperty(c["property"], curve.property, ctx) && fine;
        }
        fine = ReadCurve(c, interpolation, curve.curve, ctx) && fine;
        lastKey = std::max(lastKey, curve.curve.EndTime());
        clip->curves.push_back(std::move(curve));
        return fine;
    }) && ok;
    ok = ctx.ForEachObject(json, "floats", "float channels", "float channel", [&](const nlohmann::json& f) {
        if (!f.contains("name") || !f["name"].is_string()) return ctx.Expected("{\"name\": ..., \"keys\": [...]}", f);
        bool fine = CheckKeys(f, {"name", "keys", "interpolation"}, ctx);
        FloatChannel channel;
        channel.name = f["name"].get<std::string>();
        fine = ReadCurve(f, interpolation, channel.curve, ctx) && fine;
        lastKey = std::max(lastKey, channel.curve.EndTime());
        clip->floats.push_back(std::move(channel));
        return fine;
    }) && ok;

    clip->length = lastKey;
    if (json.contains("length")) {
        LoadContext::Scope s(ctx, "length");
        if (json["length"].is_number()) clip->length = json["length"].get<float>();
        else ok = ctx.Expected("a number of seconds", json["length"]);
    }
    if (ok && !(clip->length > 0.0f)) {
        LoadContext::Scope s(ctx, "length");
        ok = ctx.Fail("a clip needs a length above 0 seconds (give \"length\" or keys after time 0)");
    }
    return ok ? clip : nullptr;
}

namespace {
[[maybe_unused]] const bool g_clipLoader = [] {
    Assets::RegisterLoader<TransformClip>([](const nlohmann::json& j, LoadContext& ctx) {
        return TransformClip::FromJson(j, ctx);
    });
    return true;
}();
}  // namespace

}  // namespace engine
