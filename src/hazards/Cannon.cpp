#include "hazards/Cannon.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/assets/FieldList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TrailRenderer.h"
#include "game/GameEvents.h"

namespace {
constexpr float TRAIL_DELAY = 0.1f;
constexpr float TRAIL_TIME = 0.4f;
}  // namespace

void Cannon::Reflect(engine::FieldList<Cannon>& f)
{
    f.Field("_delayStart", &Cannon::_delayStart)
        .Field("ball", &Cannon::ball)
        .Field("anim", &Cannon::anim)
        .Field("emitter", &Cannon::emitter)
        .Field("period", &Cannon::period)
        .Field("initialSpeed", &Cannon::initialSpeed)
        .Field("gravity", &Cannon::gravity);
}

void Cannon::Start()
{
    _subscriptions.push_back(GameEvents::OnStopGame.Subscribe(this, &Cannon::StopObstacle));
    _subscriptions.push_back(GameEvents::OnRestartGame.Subscribe(this, &Cannon::StartObstacle));
    queue1.reserve(MAX_BALLS);
    queue2.reserve(MAX_BALLS);
    StartObstacle();
}

void Cannon::OnDestroy()
{
    _subscriptions.clear();
}

void Cannon::StartObstacle() { StartCoroutine(Shoot()); }

// Every running cycle stops, also a second one started by an extra restart.
void Cannon::StopObstacle() { StopAllCoroutines(); }

void Cannon::FixedUpdate()
{
    // Taking each ball from the front and appending it again leaves the order as it was.
    for (const auto& body : queue1) {
        if (body) body->AddForce(glm::vec3(0.0f, -gravity, 0.0f), engine::ForceMode::Force);
    }
}

// One cycle per pass of the loop: the same as each cycle starting the next one, without a
// new routine frame per shot.
engine::Routine Cannon::Shoot()
{
    for (;;) {
        co_await engine::WaitForSeconds{_delayStart};
        if (anim) anim->SetTrigger("Play");
        const engine::Transform* muzzle = emitter ? emitter.Get() : GetTransform();
        if (n < MAX_BALLS) {
            engine::GameObject* g =
                ball ? engine::Instantiate(*ball, muzzle->GetPosition(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) : nullptr;
            rb = g ? g->GetComponent<engine::Rigidbody>() : nullptr;
            queue1.push_back(rb);
            tr = g ? g->GetComponent<engine::TrailRenderer>() : nullptr;
        } else {
            rb = queue1.front();
            std::rotate(queue1.begin(), queue1.begin() + 1, queue1.end());
            tr = queue2.front();
            queue2.erase(queue2.begin());
        }
        queue2.push_back(tr);
        ++n;
        if (tr) tr->SetTime(-1.0f);
        if (rb) {
            rb->SetPosition(muzzle->GetPosition());
            rb->SetVelocity(glm::vec3(0.0f));
            rb->SetVelocity(muzzle->Forward() * initialSpeed);
        }
        co_await engine::WaitForSeconds{TRAIL_DELAY};
        if (tr) tr->SetTime(TRAIL_TIME);
        co_await engine::WaitForSeconds{period};
    }
}

THRONG_REGISTER_COMPONENT(Cannon, "Cannon")
