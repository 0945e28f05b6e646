/*
 * Converts one camera pose to and from a JSON object, and names the keys under which the tuning
 * asset's own fields are stored. Reading is strict: a misspelled key makes the load fail instead
 * of leaving a setting silently at its old value.
 */
#include "camera/GameCameraSettings.h"

#include "engine/assets/FieldList.h"

bool engine::FieldCodec<CameraPositionState>::Read(const nlohmann::json& j, CameraPositionState& v, LoadContext& ctx)
{
    if (!j.is_object()) return ctx.Expected("a camera pose object", j);
    bool ok = true;
    // A key that is absent leaves its member as the caller passed it in. Each codec call stands to
    // the left of && ok, so it still runs after an earlier failure and a later bad key is reported
    // as well.
    for (auto it = j.begin(); it != j.end(); ++it) {
        LoadContext::Scope s(ctx, it.key());
        if (it.key() == "StatePosition") ok = FieldCodec<State>::Read(it.value(), v.StatePosition, ctx) && ok;
        else if (it.key() == "Position") ok = FieldCodec<glm::vec3>::Read(it.value(), v.Position, ctx) && ok;
        else if (it.key() == "Rotation") ok = FieldCodec<glm::vec3>::Read(it.value(), v.Rotation, ctx) && ok;
        else if (it.key() == "DampSpeed") ok = FieldCodec<float>::Read(it.value(), v.DampSpeed, ctx) && ok;
        else ok = ctx.Fail("unknown key \"" + it.key() + "\" of a camera pose (StatePosition, Position, Rotation, DampSpeed)") && ok;
    }
    return ok;
}

nlohmann::json engine::FieldCodec<CameraPositionState>::Write(const CameraPositionState& v, SaveContext& ctx)
{
    // These keys must match the ones Read accepts, or a saved pose would not load again.
    return {{"StatePosition", FieldCodec<State>::Write(v.StatePosition, ctx)},
            {"Position", FieldCodec<glm::vec3>::Write(v.Position, ctx)},
            {"Rotation", FieldCodec<glm::vec3>::Write(v.Rotation, ctx)},
            {"DampSpeed", v.DampSpeed}};
}

void GameCameraSettings::Reflect(engine::FieldList<GameCameraSettings>& f)
{
    f.Field("_dampSpeed", &GameCameraSettings::_dampSpeed)
        .Field("_dampSpeedRotation", &GameCameraSettings::_dampSpeedRotation)
        .Field("_fovCamera", &GameCameraSettings::_fovCamera)
        .Field("_cameraPositionStates", &GameCameraSettings::_cameraPositionStates);
}

THRONG_REGISTER_ASSET(GameCameraSettings, "GameCameraSettings")
