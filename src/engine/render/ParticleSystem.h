#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/math/Color.h"
#include "engine/math/MathTypes.h"

namespace engine {

/// One live particle, in world space.
struct Particle {
    Vector3 position{0.0f};
    Vector3 velocity{0.0f};  // units per second
    float age = 0.0f;        // seconds since birth
    float lifetime = 1.0f;   // seconds it lives
    float size = 0.1f;       // current diameter, units
    Color color;             // current colour
};

/// What a system does once it has finished (stopped and no particle left).
enum class ParticleStopAction { None, Disable, Destroy };

template <> struct EnumTraits<ParticleStopAction> {
    static std::span<const EnumName<ParticleStopAction>> Names()
    {
        static constexpr EnumName<ParticleStopAction> NAMES[] = {
            {ParticleStopAction::None, "None"},
            {ParticleStopAction::Disable, "Disable"},
            {ParticleStopAction::Destroy, "Destroy"},
        };
        return NAMES;
    }
};

/// A CPU particle effect (hit sparks, punches, the blink flash). Particles are emitted from
/// the object's position in a cone around its forward axis, fall with gravity, shrink and
/// fade from the start to the end values, and die at their lifetime. The simulation runs
/// once per frame after the animators and the camera (RenderScene) and is deterministic:
/// it draws from its own generator, seeded from randomSeed, the play count and the place
/// it plays at, never from the game's Random.
///
/// Play, Stop and Clear act on the systems of child objects too, as an effect made of
/// several systems expects.
class ParticleSystem : public Component {
    THRONG_COMPONENT(ParticleSystem)

public:
    ParticleSystem();
    ~ParticleSystem() override;

    /// Starts emitting (a burst at once, then the rate) unless already emitting.
    void Play();
    /// Stops emitting; live particles run out their lives.
    void Stop();
    /// Removes every live particle; emission is unchanged.
    void Clear();
    /// True from Play until it is stopped (or its duration ran out) and no particle is left.
    bool IsPlaying() const { return _playing; }
    bool IsEmitting() const { return _emitting; }

    /// Live particles after the last simulation step.
    std::span<const Particle> Particles() const { return _particles; }
    std::size_t ParticleCount() const { return _particles.size(); }

    /// Advances the effect by deltaTime seconds. The RenderScene calls this every frame.
    void Simulate(float deltaTime);

    // Settings (also the serialized fields).
    bool playOnAwake = true;          // play whenever the object is enabled
    bool loop = false;                // repeat the cycle (with its burst) forever
    float duration = 1.0f;            // seconds of one emission cycle
    int burstCount = 10;              // particles emitted at the start of each cycle
    float emissionRate = 0.0f;        // particles per second while emitting
    float lifetime = 1.0f;            // seconds
    float startSpeed = 2.0f;          // units per second
    float speedRandomness = 0.5f;     // 0..1: speeds spread down to (1 - this) of startSpeed
    float startSize = 0.2f;           // diameter at birth
    float endSize = 0.0f;             // diameter at death
    Color startColor = Color::White();
    Color endColor = Color{1, 1, 1, 0};
    float gravity = 1.0f;             // multiple of 9.81 units/s^2 downward
    float shapeAngle = 25.0f;         // cone half-angle around forward, degrees (180: all around)
    float shapeRadius = 0.0f;         // particles start inside a ball of this radius
    int maxParticles = 200;           // cap; storage is reserved once
    ParticleStopAction stopAction = ParticleStopAction::None;
    std::uint32_t randomSeed = 1;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderScene;
    void PlaySelf();
    void StopSelf();
    void ClearSelf();
    void Emit(int count);
    // Applies fn to this system and the systems below it, without allocating.
    template <class F> void ForTree(F&& fn);

    std::vector<Particle> _particles;
    RandomState _random;
    bool _playing = false;
    bool _emitting = false;
    float _time = 0.0f;
    float _emitDebt = 0.0f;
    std::uint32_t _playCount = 0;
    int _slot = -1;
    bool _awake = false;  // in the RenderScene's playing list
};

}  // namespace engine
