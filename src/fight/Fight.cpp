#include "fight/Fight.h"

#include "engine/assets/FieldList.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quat.h"
#include "engine/math/Vector.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "fight/FightManager.h"

namespace {
constexpr float KNOCK_OUT_DELAY = 0.2f;
constexpr float TURN_RATE = 10.0f;

// Facing is set as a forward vector; a zero vector goes through unchanged, and the look
// rotation makes it the identity.
void SetForward(engine::Transform* t, const glm::vec3& forward)
{
    t->SetRotation(engine::Quat::LookRotation(forward));
}
}  // namespace

void Fight::Reflect(engine::FieldList<Fight>& f)
{
    f.Field("type", &Fight::type).Field("_rb", &Fight::_rb).Field("_punchFX", &Fight::_punchFX);
}

void Fight::Awake() { _characterAnimFight = GetComponent<IFight>(); }

void Fight::Start()
{
    _cam = engine::Camera::Main();
    // _pos is still zero here, so the trailing point starts one unit behind the origin.
    _posOld = _pos - GetTransform()->Forward();
}

void Fight::SetTargetFight()
{
    FightManager* manager = FightManager::instance.Get();
    if (manager == nullptr) return;
    if (_characterAnimFight != nullptr) _characterAnimFight->Target(manager->playerTarget.Get());
    manager->playerFight.emplace_back(this);
}

void Fight::Combat() { StartCoroutine(Combat_Timer()); }

engine::Routine Fight::Combat_Timer()
{
    if (_punchFX) {
        _punchFX->Clear();
        _punchFX->Play();
    }
    co_await engine::WaitForSeconds{KNOCK_OUT_DELAY};
    if (_punchFX) {
        _punchFX->Clear();
        _punchFX->Stop();
    }
    if (_characterAnimFight != nullptr) _characterAnimFight->Dead();
    if (engine::Rigidbody* rb = _rb.Get()) {
        engine::Transform* t = rb->GetTransform();
        const float up = engine::Random::Range(0.0f, 60.0f);
        const float back = engine::Random::Range(20.0f, 40.0f);
        rb->AddForce(t->Up() * up - t->Forward() * back, engine::ForceMode::Impulse);
        rb->AddTorque(-engine::Vector::Up(), engine::ForceMode::Impulse);
    }
}

void Fight::Update()
{
    IFight* character = _characterAnimFight;
    if (character == nullptr || character->IsDead() || character->IsFail()) return;

    engine::Transform* t = GetTransform();
    const glm::vec3 position = t->GetPosition();
    const float blend = engine::Time::DeltaTime() * TURN_RATE;
    FightManager* manager = FightManager::instance.Get();

    if (character->IsFight()) {
        if (engine::Transform* opponent = _lookTarget.Get()) {
            const glm::vec3 d = engine::Vector::Normalized(opponent->GetPosition() - position);
            // The vertical part is dropped and the rest is not normalised again.
            SetForward(t, glm::vec3(d.x, 0.0f, d.z));
        }
        return;
    }
    if (manager != nullptr && manager->IsEnd()) {
        if (engine::Camera* cam = _cam.Get()) {
            const glm::vec3 d = engine::Vector::Normalized(cam->GetTransform()->GetPosition() - position);
            SetForward(t, engine::Vector::Lerp(t->Forward(), glm::vec3(d.x, 0.0f, d.z), blend));
        }
        return;
    }
    _pos = glm::vec3(position.x, 0.0f, position.z);
    if (type == CcharacterType::Player || (manager != nullptr && manager->IsRun())) {
        // Facing where it goes; standing still, the trailing point settles one unit behind.
        const glm::vec3 forward = engine::Vector::Normalized(_pos - _posOld);
        SetForward(t, forward);
        _posOld = engine::Vector::Lerp(_posOld, _pos - forward, blend);
    } else {
        // An idle enemy settles facing the world's vertical axis: back toward the start.
        const glm::vec3 forward = engine::Vector::Normalized(_posOld - _pos);
        SetForward(t, forward);
        _posOld = engine::Vector::Lerp(_posOld, forward - _pos, blend);
    }
}

THRONG_REGISTER_COMPONENT(Fight, "Fight")
