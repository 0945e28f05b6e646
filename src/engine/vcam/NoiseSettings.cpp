/*
 * Turns a noise time into a positional and a rotational shake, and reads and writes the settings
 * as JSON. Evaluate samples six channels of one Perlin plane, three for the offset and three for
 * the turn, then scales them by the amplitudes and the gain. It keeps no state, so the caller owns
 * the clock.
 */
#include "engine/vcam/NoiseSettings.h"

#include "engine/math/Mathf.h"

namespace engine {

namespace {
// Each of the six channels reads its own row of the noise plane, far from the others and off
// the lattice, so they move independently and none starts pinned at the lattice's 0.5.
constexpr float ROWS[6] = {0.37f, 17.61f, 33.13f, 51.87f, 70.29f, 88.53f};
constexpr float PHASES[6] = {0.11f, 5.73f, 11.29f, 3.41f, 7.97f, 13.53f};

float Channel(int i, float t)
{
    return (Mathf::PerlinNoise(t + PHASES[i], ROWS[i]) - 0.5f) * 2.0f;
}
}  // namespace

void NoiseSettings::Evaluate(float time, Vector3& position, Vector3& rotationDegrees) const
{
    // frequencyGain is left out because the caller's clock already runs at it; multiplying here
    // would apply it twice.
    const float t = time * frequency;
    const float g = amplitudeGain;
    position = Vector3(Channel(0, t), Channel(1, t), Channel(2, t)) * positionAmplitude * g;
    rotationDegrees = Vector3(Channel(3, t), Channel(4, t), Channel(5, t)) * rotationAmplitude * g;
}

bool FieldCodec<NoiseSettings>::Read(const nlohmann::json& j, NoiseSettings& v, LoadContext& ctx)
{
    if (!j.is_object()) return ctx.Expected("a noise object", j);
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        LoadContext::Scope s(ctx, it.key());
        const std::string& k = it.key();
        // The read stands before "&& ok", so the remaining keys are still read after a failure
        // while the result stays false. Keys that are absent leave their fields in v as they were.
        if (k == "amplitudeGain") ok = FieldCodec<float>::Read(it.value(), v.amplitudeGain, ctx) && ok;
        else if (k == "frequencyGain") ok = FieldCodec<float>::Read(it.value(), v.frequencyGain, ctx) && ok;
        else if (k == "positionAmplitude") ok = FieldCodec<Vector3>::Read(it.value(), v.positionAmplitude, ctx) && ok;
        else if (k == "rotationAmplitude") ok = FieldCodec<Vector3>::Read(it.value(), v.rotationAmplitude, ctx) && ok;
        else if (k == "frequency") ok = FieldCodec<float>::Read(it.value(), v.frequency, ctx) && ok;
        else {
            ok = ctx.Fail("unknown key \"" + k +
                          "\" (amplitudeGain, frequencyGain, positionAmplitude, rotationAmplitude, frequency)");
        }
    }
    return ok;
}

nlohmann::json FieldCodec<NoiseSettings>::Write(const NoiseSettings& v, SaveContext& ctx)
{
    return {{"amplitudeGain", v.amplitudeGain},
            {"frequencyGain", v.frequencyGain},
            {"positionAmplitude", FieldCodec<Vector3>::Write(v.positionAmplitude, ctx)},
            {"rotationAmplitude", FieldCodec<Vector3>::Write(v.rotationAmplitude, ctx)},
            {"frequency", v.frequency}};
}

}  // namespace engine
