/*
 * Loads a clip of transform curves and named float channels from JSON. The field codecs first read
 * the file into plain structs, whose optional members keep "absent" apart from a given value;
 * FromJson then turns these into curves, filling in the clip's interpolation and length. Errors go
 * to the load context, whose nested scopes say where in the file they are. Reading carries on
 * after an error so that one load can report several, but a clip with an error is not returned.
 */
#include "engine/anim/TransformClip.h"

#include <algorithm>
#include <optional>
#include <span>

#include "engine/assets/Assets.h"
#include "engine/assets/FieldList.h"
#include "engine/assets/FieldObject.h"

namespace engine {

// Gives the words that stand for the enum in JSON. A specialisation has to be declared before the
// first use that would instantiate it, so these come ahead of the structs with enum fields.
template <> struct EnumTraits<CurveInterpolation> {
    static std::span<const EnumName<CurveInterpolation>> Names()
    {
        // Static because the returned span only points at the array.
        static constexpr EnumName<CurveInterpolation> NAMES[] = {
            {CurveInterpolation::Linear, "linear"}, {CurveInterpolation::Smooth, "smooth"}, {CurveInterpolation::Step, "step"}};
        return NAMES;
    }
};

template <> struct EnumTraits<ClipProperty> {
    static std::span<const EnumName<ClipProperty>> Names()
    {
        static constexpr EnumName<ClipProperty> NAMES[] = {
            {ClipProperty::Position, "position"}, {ClipProperty::Rotation, "rotation"}, {ClipProperty::Scale, "scale"}};
        return NAMES;
    }
};

namespace {

/// Keys written [[time, value], ...]; times must not go backwards so that a typo shows.
template <class V> struct KeyList {
    std::vector<Keyframe<V>> keys;
};

bool ReadValue(const nlohmann::json& j, Vector3& v, LoadContext& ctx)
{
    // The size is tested before the elements, since indexing a const array past its end is
    // undefined in nlohmann::json, and the types before get, which throws on a non-number.
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number()) {
        return ctx.Expected("[x, y, z]", j);
    }
    v = Vector3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    return true;
}
bool ReadValue(const nlohmann::json& j, float& v, LoadContext& ctx)
{
    if (!j.is_number()) return ctx.Expected("a number", j);
    v = j.get<float>();
    return true;
}

}  // namespace

// Stands outside the unnamed namespace because a specialisation must be declared in a namespace
// that encloses its template.
template <class V> struct FieldCodec<KeyList<V>> {
    static bool Read(const nlohmann::json& j, KeyList<V>& out, LoadContext& ctx)
    {
        if (!j.is_array() || j.empty()) return ctx.Expected("a non-empty array of [time, value] keys", j);
        auto& keys = out.keys;
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i) {
            LoadContext::Scope s(ctx, i);
            const auto& k = j[i];
            if (!k.is_array() || k.size() != 2 || !k[0].is_number()) {
                ok = ctx.Expected("[time, value]", k);
                // The bad key is dropped and the loop goes on, so later keys are still checked; ok
                // remembers the failure.
                continue;
            }
            Keyframe<V> key;
            key.time = k[0].get<float>();
            {
                // Points errors at element 1 of the pair, the value. The type V picks the
                // ReadValue overload.
                LoadContext::Scope v(ctx, 1);
                if (!ReadValue(k[1], key.value, ctx)) {
                    ok = false;
                    continue;
                }
            }
            // Equal times pass, which lets a curve jump: with keys at 0, 1, 1 and 2 the later key
            // at 1 takes over from time 1. The comparison is with the last key accepted, so times
            // 0, 2, 1, 1.5 report both 1 and 1.5.
            if (!keys.empty() && key.time < keys.back().time) {
                ok = ctx.Fail("key times must not decrease");
                continue;
            }
            keys.push_back(key);
        }
        return ok;
    }
    static nlohmann::json Write(const KeyList<V>& list, SaveContext& ctx)
    {
        nlohmann::json out = nlohmann::json::array();
        // The first element is a number, not a string, so the braces make a [time, value] array
        // and not an object member.
        for (const auto& k : list.keys) out.push_back({k.time, FieldCodec<V>::Write(k.value, ctx)});
        return out;
    }
};

namespace {

// A curve's keys and its own interpolation (else the clip's).
template <class V> struct CurveJson {
    std::optional<KeyList<V>> keys;
    std::optional<CurveInterpolation> interpolation;

    // Reports missing keys and still leaves out as a valid, empty curve, whose EndTime of 0 does
    // not affect the clip's length.
    bool Build(CurveInterpolation clipInterpolation, KeyframeCurve<V>& out, LoadContext& ctx) const
    {
        bool ok = true;
        if (!keys) {
            LoadContext::Scope s(ctx, "keys");
            ok = ctx.Expected("a non-empty array of [time, value] keys", nlohmann::json());
        }
        out = KeyframeCurve<V>(keys ? keys->keys : std::vector<Keyframe<V>>{}, interpolation.value_or(clipInterpolation));
        return ok;
    }
};

struct TransformCurveJson : CurveJson<Vector3> {
    static constexpr const char* JSON_WHAT = "a curve object";
    static constexpr const char* JSON_PLURAL = "curves";
    std::string path;
    // Optional so that FromJson can report a missing property instead of taking some default for
    // it.
    std::optional<ClipProperty> property;
    static void Reflect(FieldList<TransformCurveJson>& f)
    {
        f.Field("path", &TransformCurveJson::path)
            .Field("property", &TransformCurveJson::property)
            .Field("keys", &TransformCurveJson::keys)
            .Field("interpolation", &TransformCurveJson::interpolation);
    }
};

struct FloatChannelJson : CurveJson<float> {
    static constexpr const char* JSON_WHAT = "a float channel object";
    static constexpr const char* JSON_PLURAL = "float channels";
    std::optional<std::string> name;
    static void Reflect(FieldList<FloatChannelJson>& f)
    {
        f.Field("name", &FloatChannelJson::name)
            .Field("keys", &FloatChannelJson::keys)
            .Field("interpolation", &FloatChannelJson::interpolation);
    }
};

struct ClipJson {
    static constexpr const char* JSON_WHAT = "a clip object";
    // When absent, the time of the latest key is used.
    std::optional<float> length;
    bool loop = true;
    CurveInterpolation interpolation = CurveInterpolation::Linear;
    FieldEntries<TransformCurveJson> curves;
    FieldEntries<FloatChannelJson> floats;
    static void Reflect(FieldList<ClipJson>& f)
    {
        f.Field("length", &ClipJson::length)
            .Field("loop", &ClipJson::loop)
            .Field("interpolation", &ClipJson::interpolation)
            .Field("curves", &ClipJson::curves)
            .Field("floats", &ClipJson::floats);
    }
};

}  // namespace

std::shared_ptr<TransformClip> TransformClip::FromJson(const nlohmann::json& json, LoadContext& ctx)
{
    ClipJson file;
    // A failed read does not end the load at once: the entries that were read well are still
    // checked below.
    bool ok = FieldCodec<ClipJson>::Read(json, file, ctx);
    if (!json.is_object()) return nullptr;
    auto clip = std::make_shared<TransformClip>();
    clip->name = ctx.File();
    clip->loop = file.loop;

    float lastKey = 0.0f;
    for (std::size_t i = 0; i < file.curves.items.size(); ++i) {
        const TransformCurveJson& c = file.curves.items[i];
        LoadContext::Scope list(ctx, "curves");
        LoadContext::Scope entry(ctx, i);
        // The flags in fine run parallel to items, so i must index both.
        if (!file.curves.fine[i]) continue;  // said while reading
        TransformCurve curve;
        curve.path = c.path;
        if (c.property) {
            curve.property = *c.property;
        } else {
            LoadContext::Scope sp(ctx, "property");
            // The curve is still built after this, so that errors in its keys show in the same
            // load.
            ok = ctx.Fail("missing; expected position, rotation or scale");
        }
        // Build stands left of && so that it runs even when ok is already false.
        ok = c.Build(file.interpolation, curve.curve, ctx) && ok;
        lastKey = std::max(lastKey, curve.curve.EndTime());
        clip->curves.push_back(std::move(curve));
    }
    for (std::size_t i = 0; i < file.floats.items.size(); ++i) {
        const FloatChannelJson& f = file.floats.items[i];
        LoadContext::Scope list(ctx, "floats");
        LoadContext::Scope entry(ctx, i);
        if (!file.floats.fine[i]) continue;
        if (!f.name) {
            // items keeps the positions of the JSON array, so the same i finds the source entry to
            // quote. Unlike a curve without a property, a channel without a name is skipped.
            ok = ctx.Expected("{\"name\": ..., \"keys\": [...]}", json["floats"][i]);
            continue;
        }
        FloatChannel channel;
        channel.name = *f.name;
        ok = f.Build(file.interpolation, channel.curve, ctx) && ok;
        lastKey = std::max(lastKey, channel.curve.EndTime());
        clip->floats.push_back(std::move(channel));
    }

    // Curves ending at 1.5 and 2 give a length of 2. A given length wins even if keys lie beyond
    // it.
    clip->length = file.length.value_or(lastKey);
    // Checked only while all is well, since dropped entries could make the length 0 and add a
    // misleading second error. The negated comparison also rejects NaN.
    if (ok && !(clip->length > 0.0f)) {
        LoadContext::Scope s(ctx, "length");
        ok = ctx.Fail("a clip needs a length above 0 seconds (give \"length\" or keys after time 0)");
    }
    return ok ? clip : nullptr;
}

THRONG_REGISTER_LOADER(TransformClip)

}  // namespace engine
