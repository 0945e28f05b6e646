/*
 * Drives a character by dragging and turns it into a ragdoll at its first hit. Update reads the
 * pointer into isRun and dx, and FixedUpdate turns these into a velocity. OnCollisionEnter ends
 * the run, loosens the puppet and sets isDead, after which Update takes no more drag input and
 * ramps a shader value instead. The death and activation ramps share one property block, so
 * writing either keeps the other's value.
 */
#include "prototype/PlayerHandler.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/assets/FieldList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Quat.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/puppet/Puppet.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "hazards/IVelocityInterface.h"

using engine::Input;

namespace {
// Start writes muscles 0 to 6 by index, so a puppet with fewer is left as it is.
constexpr std::size_t SET_UP_MUSCLES = 7;
}

void PlayerHandler::Reflect(engine::FieldList<PlayerHandler>& f)
{
    f.Field("pm", &PlayerHandler::pm)
        .Field("anim", &PlayerHandler::anim)
        .Field("characterRigidBody", &PlayerHandler::characterRigidBody)
        .Field("hipsRigidBody", &PlayerHandler::hipsRigidBody)
        .Field("skinnedMeshRenderer", &PlayerHandler::skinnedMeshRenderer)
        .Field("hitFX", &PlayerHandler::hitFX);
}

void PlayerHandler::Start()
{
    if (engine::Puppet* puppet = pm.Get(); puppet != nullptr && puppet->muscles.size() >= SET_UP_MUSCLES) {
        // The first muscle is pinned fully, the rest at 0.7; OnCollisionEnter later drops all of
        // them to 0.
        for (std::size_t i = 0; i < puppet->muscles.size(); ++i) puppet->muscles[i].pinWeight = i == 0 ? 1.0f : 0.7f;
        for (std::size_t i = 0; i < SET_UP_MUSCLES; ++i) {
            puppet->muscles[i].mappingWeight = 0.2f;
            puppet->muscles[i].muscleDamper = 0.0f;
        }
    }
    // The puppet builds its bodies on waking, after the template's references are read.
    if (!hipsRigidBody && pm) hipsRigidBody = pm->GetBody(engine::HumanoidBone::Hips);
    // Moving the top of the camera's hierarchy keeps the camera's own offset below it.
    if (engine::Camera* cam = engine::Camera::Main()) cam_Root = cam->GetTransform()->GetRoot();
    if (anim) anim->CrossFade("Idle", 0.5f, -1, engine::Random::Range(0.0f, 1.0f), 1.0f);
    props = engine::MaterialPropertyBlock();
}

void PlayerHandler::Update()
{
    engine::Transform* t = GetTransform();
    if (!isDead) {
        if (Input::GetMouseButtonDown(0)) {
            isRun = true;
            mousePos = Input::MousePosition();
            // Equal values make the first dx zero; a stale xOld would throw the character sideways
            // on a new press.
            x = xOld = mousePos.x / static_cast<float>(Input::ScreenWidth());
            if (anim) anim->CrossFade("Run", 0.25f, -1, engine::Random::Range(0.0f, 1.0f), 1.0f);
        }
        if (Input::GetMouseButtonUp(0)) {
            isRun = false;
            if (anim) anim->CrossFade("Idle", 0.5f, -1, engine::Random::Range(0.0f, 1.0f), 1.0f);
            // FixedUpdate stops writing once isRun is false, so the last running velocity has to
            // be cleared here.
            if (characterRigidBody) characterRigidBody->SetVelocity(glm::vec3(0.0f));
        }
        if (isRun) {
            mousePos = Input::MousePosition();
            x = mousePos.x / static_cast<float>(Input::ScreenWidth());
            // A fraction of the screen width per frame, so the steering does not depend on
            // resolution.
            dx = x - xOld;
            xOld = x;

            const glm::vec3 p = t->GetPosition();
            // Height is dropped so that the heading stays level.
            pos = glm::vec3(p.x, 0.0f, p.z);
            const glm::vec3 heading = pos - posOld;
            // Standing on the trailing point has no direction: keep the facing.
            if (glm::dot(heading, heading) > 1e-12f)
                t->SetRotation(engine::Quat::LookRotation(glm::normalize(heading), glm::vec3(0.0f, 1.0f, 0.0f)));
            // posOld trails towards a point one unit behind the character, which smooths turning;
            // at a 0.02 s frame it covers a fifth of the gap.
            posOld = glm::mix(posOld, pos - t->Forward(), engine::Time::DeltaTime() * 10.0f);
            if (cam_Root) cam_Root->SetPosition(t->GetPosition());
        }
        glm::vec3 p = t->GetPosition();
        // Applies while alive, running or not, and keeps the character within 2 units of x = 0.
        p.x = std::clamp(p.x, -2.0f, 2.0f);
        t->SetPosition(p);
    } else if (deadTime < 0.5f) {
        deadTime += engine::Time::DeltaTime();
        // Half a second of deadTime maps to 0 to 1: 0.25 s gives 0.5.
        props.SetFloat("_Dead", deadTime * 2.0f);
        if (skinnedMeshRenderer) skinnedMeshRenderer->SetPropertyBlock(props);
    }

    // Runs for the living and the dead alike; the S key restarts it by zeroing activeTime.
    if (activeTime < 0.5f) {
        activeTime += engine::Time::DeltaTime();
        engine::Log::Info(std::to_string(props.GetFloat("_Active")));
        props.SetFloat("_Active", activeTime * 2.0f);
        if (skinnedMeshRenderer) skinnedMeshRenderer->SetPropertyBlock(props);
    }

    if (Input::GetKeyDown(engine::KeyCode::A)) StartCoroutine(Blink());
    if (Input::GetKeyDown(engine::KeyCode::S)) activeTime = 0.0f;
}

void PlayerHandler::FixedUpdate()
{
    // Dragging 1% of the screen width in a frame gives dx = 0.01 and 10 units/s sideways, equal to
    // the forward speed.
    if (isRun && characterRigidBody) characterRigidBody->SetVelocity(glm::vec3(dx * 1000.0f, 0.0f, 10.0f));
}

void PlayerHandler::OnCollisionEnter(const engine::Collision& collision)
{
    // Only the first hit counts; ground contact never kills.
    if (isDead || collision.gameObject == nullptr || collision.gameObject->CompareTag("Ground")) return;
    deadTime = 0.0f;
    isDead = true;

    engine::Puppet* puppet = pm.Get();
    if (puppet != nullptr) {
        // Undoes the set-up from Start: pins are released and the muscles weakened, so physics
        // takes over the pose.
        for (engine::Puppet::Muscle& m : puppet->muscles) {
            m.mappingWeight = 1.0f;
            m.pinWeight = 0.0f;
            m.muscleWeight = 0.3f;
            m.muscleDamper = 1.0f;
        }
    }
    if (anim) anim->SetTrigger("Fall");
    // FixedUpdate tests isRun but not isDead, so leaving it set would keep driving the body
    // forward.
    isRun = false;

    // The hips take twice the published velocity, so (3, 10, 0) launches them at (6, 20, 0); an
    // object without the interface leaves their velocity alone.
    if (auto* moving = collision.gameObject->GetComponent<IVelocityInterface>(); moving != nullptr && hipsRigidBody)
        hipsRigidBody->SetVelocity(moving->velocity() * 2.0f);

    if (auto* own = GetComponent<engine::Collider>()) own->SetEnabled(false);
    engine::Log::Info("hit");
    if (puppet != nullptr) puppet->pinPower = 8.0f;

    if (hitFX) {
        hitFX->Clear();
        hitFX->Play();
    }
}

engine::Routine PlayerHandler::Blink()
{
    // Three passes of 0.1 s hidden and 0.1 s shown take about 0.6 s and end with the renderer
    // enabled.
    for (int i = 0; i < 3; ++i) {
        if (skinnedMeshRenderer) skinnedMeshRenderer->SetEnabled(false);
        co_await engine::WaitForSeconds{0.1f};
        if (skinnedMeshRenderer) skinnedMeshRenderer->SetEnabled(true);
        co_await engine::WaitForSeconds{0.1f};
    }
}

THRONG_REGISTER_COMPONENT(PlayerHandler, "PlayerHandler")
