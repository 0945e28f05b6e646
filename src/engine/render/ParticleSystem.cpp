/*
 * Emits, moves and retires the particles of one effect on the CPU. PlaySelf seeds the generator,
 * fires the first burst and wakes the system in the RenderScene, whose frame pass then calls
 * Simulate. Simulate emits what the rate and the cycle ask for, ages the particles in place, and
 * clears _playing once emission has ended and the last particle is gone. That flag is what lets
 * the scene drop the system and run its stop action.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/assets/FieldList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderScene.h"

THRONG_REGISTER_COMPONENT(engine::ParticleSystem, "ParticleSystem")

namespace engine {

namespace {
constexpr float GRAVITY = 9.81f;

// Folds v into h. The result depends on the order of the calls, so swapping two coordinates gives
// another seed.
std::uint32_t Mix(std::uint32_t h, std::uint32_t v)
{
    h ^= v + 0x9e3779b9u + (h << 6) + (h >> 2);
    return h;
}
}  // namespace

void ParticleSystem::Reflect(FieldList<ParticleSystem>& fields)
{
    fields.Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("loop", &ParticleSystem::loop)
        .Field("duration", &ParticleSystem::duration)
        .Field("burstCount", &ParticleSystem::burstCount)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("lifetime", &ParticleSystem::lifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("speedRandomness", &ParticleSystem::speedRandomness)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("endSize", &ParticleSystem::endSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("endColor", &ParticleSystem::endColor)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("shapeAngle", &ParticleSystem::shapeAngle)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("stopAction", &ParticleSystem::stopAction)
        .Field("randomSeed", &ParticleSystem::randomSeed);
}

ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

template <class F> void ParticleSystem::ForTree(F&& fn)
{
    fn(*this);
    // Systems below this one, depth first; inactive children are skipped as they do not draw.
    struct Walk {
        static void Down(Transform* t, F& f)
        {
            for (int i = 0; i < t->ChildCount(); ++i) {
                GameObject* child = t->GetChild(i)->GetGameObject();
                // Skips the whole subtree, not just this object.
                if (!child->ActiveInHierarchy()) continue;
                for (const auto& c : child->Components()) {
                    if (auto* ps = dynamic_cast<ParticleSystem*>(c.get())) f(*ps);
                }
                Down(child->GetTransform(), f);
            }
        }
    };
    // Without an object there is no transform to walk down from.
    if (GetGameObject() != nullptr) Walk::Down(GetTransform(), fn);
}

void ParticleSystem::Play()
{
    ForTree([](ParticleSystem& ps) { ps.PlaySelf(); });
}

void ParticleSystem::Stop()
{
    ForTree([](ParticleSystem& ps) { ps.StopSelf(); });
}

void ParticleSystem::Clear()
{
    ForTree([](ParticleSystem& ps) { ps.ClearSelf(); });
}

void ParticleSystem::PlaySelf()
{
    // A system that was stopped but still has live particles passes this check: it starts a new
    // cycle and keeps the old particles.
    if (_emitting) return;
    // With room for the full cap, Emit's push_back does not reallocate unless maxParticles is
    // raised while playing.
    if (_particles.capacity() < static_cast<std::size_t>(std::max(0, maxParticles))) {
        _particles.reserve(static_cast<std::size_t>(std::max(0, maxParticles)));
    }
    // Seeded by where and how often it plays, so two effects side by side differ while a
    // replay of the same run gives the same sparks.
    const Vector3 p = GetGameObject() ? GetTransform()->GetPosition() : Vector3(0.0f);
    // The count goes up before use, so playing again at the same place gives a different seed.
    std::uint32_t seed = Mix(randomSeed, ++_playCount);
    seed = Mix(seed, std::bit_cast<std::uint32_t>(p.x));
    seed = Mix(seed, std::bit_cast<std::uint32_t>(p.y));
    seed = Mix(seed, std::bit_cast<std::uint32_t>(p.z));
    _random.Seed(seed);
    _playing = true;
    _emitting = true;
    _time = 0.0f;
    _emitDebt = 0.0f;
    Emit(burstCount);
    // Before enabling, _slot is -1 and there is no list to wake in; RenderScene::Add wakes the
    // system later if it is playing by then.
    if (_slot >= 0) {
        if (RenderScene* scene = RenderScene::Find()) scene->Wake(this);
    }
}

void ParticleSystem::StopSelf() { _emitting = false; }

void ParticleSystem::ClearSelf() { _particles.clear(); }

// Adds up to count particles at the object's current place. Those over maxParticles are dropped,
// not owed to a later frame.
void ParticleSystem::Emit(int count)
{
    if (GetGameObject() == nullptr) return;
    const Transform* t = GetTransform();
    const Vector3 origin = t->GetPosition();
    const Quaternion rotation = t->GetRotation();
    const float cosMax = std::cos(Mathf::Clamp(shapeAngle, 0.0f, 180.0f) * Mathf::DEG2RAD);
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < maxParticles; ++i) {
        // Uniform over the spherical cap around +z, then into the object's frame.
        const float cosTheta = 1.0f - _random.NextFloat() * (1.0f - cosMax);
        const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        const float phi = _random.NextFloat() * 2.0f * Mathf::PI;
        const Vector3 dir = rotation * Vector3(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
        Vector3 offset(0.0f);
        if (shapeRadius > 0.0f) {
            // Volume grows with the cube of the radius, so the cube root spreads the points evenly
            // in the ball: a draw of 0.125 lands at half of shapeRadius.
            const float r = shapeRadius * std::cbrt(_random.NextFloat());
            const float cz = 2.0f * _random.NextFloat() - 1.0f;
            const float sz = std::sqrt(std::max(0.0f, 1.0f - cz * cz));
            const float a = _random.NextFloat() * 2.0f * Mathf::PI;
            offset = r * Vector3(sz * std::cos(a), sz * std::sin(a), cz);
        }
        // With startSpeed 2 and speedRandomness 0.5, a draw of 0.5 gives 2 * (1 - 0.25) = 1.5.
        const float speed = startSpeed * (1.0f - Mathf::Clamp01(speedRandomness) * _random.NextFloat());
        Particle particle;
        particle.position = origin + offset;
        particle.velocity = dir * speed;
        particle.age = 0.0f;
        // Keeps the lifetime that Simulate divides by above zero.
        particle.lifetime = std::max(lifetime, 1e-4f);
        particle.size = startSize;
        particle.color = startColor;
        _particles.push_back(particle);
    }
}

void ParticleSystem::Simulate(float deltaTime)
{
    if (deltaTime <= 0.0f && !_emitting) return;
    if (_emitting) {
        _time += deltaTime;
        if (emissionRate > 0.0f) {
            // Fractions of a particle carry over to the next frame. At 10 per second and frames of
            // 0.25 s, the debt of 2.5 emits 2 and keeps 0.5, then 3.0 emits 3.
            _emitDebt += emissionRate * deltaTime;
            const int n = static_cast<int>(_emitDebt);
            _emitDebt -= static_cast<float>(n);
            Emit(n);
        }
        // A duration of 0 or less never ends the cycle, so the system emits until it is stopped.
        if (duration > 0.0f && _time >= duration) {
            if (loop) {
                // Keeps the overshoot so that cycles do not drift: with a duration of 1, a _time
                // of 1.25 goes on from 0.25.
                _time = std::fmod(_time, duration);
                Emit(burstCount);
            } else {
                _emitting = false;
            }
        }
    }

    // Computed once, as it is the same for all particles. Those emitted just above go through the
    // loop too and age by this whole deltaTime.
    const Vector3 fall(0.0f, -gravity * GRAVITY * deltaTime, 0.0f);
    for (std::size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.age += deltaTime;
        if (p.age >= p.lifetime) {
            // Order does not matter for drawing: fill the gap with the last one.
            p = _particles.back();
            _particles.pop_back();
            // i stays put, so the particle moved into the gap is aged in this pass as well.
            continue;
        }
        p.velocity += fall;
        p.position += p.velocity * deltaTime;
        // The age is below the lifetime here, so f stays under 1 and the unclamped blends do not
        // pass the end values. At age 0.5 of 2 s, a size going from 0.2 to 0 is 0.15.
        const float f = p.age / p.lifetime;
        p.size = Mathf::LerpUnclamped(startSize, endSize, f);
        p.color = Color::LerpUnclamped(startColor, endColor, f);
        ++i;
    }
    if (!_emitting && _particles.empty()) _playing = false;
}

void ParticleSystem::OnEnable()
{
    if (RenderScene* scene = RenderScene::Current()) scene->Add(this);
    // Comes after Add, which gives the slot PlaySelf needs to wake the system. If it was already
    // emitting, this does nothing and the burst is not repeated.
    if (playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable()
{
    // Leaves the scene's lists first, so the reset below is not taken for a finished effect and no
    // stop action runs.
    if (RenderScene* scene = RenderScene::Find()) scene->Remove(this);
    _emitting = false;
    _playing = false;
    _particles.clear();
}

}  // namespace engine
