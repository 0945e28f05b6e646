/*
 * Converts one segment between JSON and its struct, and binds the tuning asset's members to their
 * field names. Reading walks the keys the object holds and goes on past a failure, then checks
 * that the required keys appeared. Writing puts out the same three keys.
 */
#include "game/LevelSegments.h"

#include "engine/assets/FieldList.h"

bool engine::FieldCodec<LevelSegment>::Read(const nlohmann::json& j, LevelSegment& v, LoadContext& ctx)
{
    if (!j.is_object()) return ctx.Expected("a segment object {\"template\", \"length\", \"difficulty\"}", j);
    bool ok = true;
    bool hasTemplate = false, hasLength = false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        LoadContext::Scope s(ctx, it.key());
        if (it.key() == "template") {
            hasTemplate = true;
            // The read stands before && so that it still runs after an earlier failure; with ok
            // first, this field would be skipped and its errors lost.
            ok = FieldCodec<std::shared_ptr<engine::Prefab>>::Read(it.value(), v.segment, ctx) && ok;
            // Write puts out this path, since it does not derive one from the loaded prefab.
            if (it.value().is_string()) v.path = it.value().get<std::string>();
        } else if (it.key() == "length") {
            hasLength = true;
            if (!FieldCodec<float>::Read(it.value(), v.length, ctx)) {
                ok = false;
            } else if (!(v.length > 0.0f && v.length < 10000.0f)) {
                ok = ctx.Fail("a segment's length must be above 0 and below 10000 units") && ok;
            }
        } else if (it.key() == "difficulty") {
            if (!FieldCodec<int>::Read(it.value(), v.difficulty, ctx)) {
                ok = false;
            } else if (v.difficulty < 1 || v.difficulty > 10) {
                ok = ctx.Fail("a segment's difficulty must be 1 to 10") && ok;
            }
        } else {
            ok = ctx.Fail("unknown key \"" + it.key() + "\" of a segment (template, length, difficulty)") && ok;
        }
    }
    // The flag records that the key was present, not that its value was good, so a bad template is
    // not also called missing. A left-out difficulty keeps the value v came with.
    if (!hasTemplate) ok = ctx.Fail("a segment needs its \"template\"") && ok;
    if (!hasLength) ok = ctx.Fail("a segment needs its \"length\"") && ok;
    return ok;
}

nlohmann::json engine::FieldCodec<LevelSegment>::Write(const LevelSegment& v, SaveContext&)
{
    return {{"template", v.path}, {"length", v.length}, {"difficulty", v.difficulty}};
}

void LevelSegments::Reflect(engine::FieldList<LevelSegments>& f)
{
    f.Field("_openings", &LevelSegments::_openings)
        .Field("_trials", &LevelSegments::_trials)
        .Field("_middles", &LevelSegments::_middles)
        .Field("_finals", &LevelSegments::_finals)
        .Field("_startDifficulty", &LevelSegments::_startDifficulty)
        .Field("_levelsPerStep", &LevelSegments::_levelsPerStep)
        .Field("_maxDifficulty", &LevelSegments::_maxDifficulty)
        .Field("_minMiddles", &LevelSegments::_minMiddles)
        .Field("_maxMiddles", &LevelSegments::_maxMiddles);
}

THRONG_REGISTER_ASSET(LevelSegments, "LevelSegments")
