/*
 * Turns pointer movement straight into transform positions. A press sets the reference point, and
 * each held frame measures how far the pointer moved since the last one. Update then clamps the
 * current x and adds the sideways and forward step.
 */
#include "prototype/PlayerMover.h"

#include <algorithm>

#include "engine/assets/FieldList.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "fight/FightManager.h"

using engine::Input;

void PlayerMover::Reflect(engine::FieldList<PlayerMover>& /*f*/) {}

void PlayerMover::Start()
{
    if (engine::Camera* cam = engine::Camera::Main()) cam_Root = cam->GetTransform()->GetRoot();
}

void PlayerMover::Update()
{
    engine::Transform* t = GetTransform();
    if (Input::GetMouseButtonDown(0)) {
        isRun = true;
        mousePos = Input::MousePosition();
        // Both start at the press position, so the first dx is 0 and a press far from the last
        // release causes no sideways jump.
        x = xOld = mousePos.x / static_cast<float>(Input::ScreenWidth());
    }
    if (Input::GetMouseButtonUp(0)) isRun = false;
    if (isRun) {
        mousePos = Input::MousePosition();
        x = mousePos.x / static_cast<float>(Input::ScreenWidth());
        dx = x - xOld;
        xOld = x;
        if (cam_Root) cam_Root->SetPosition(glm::vec3(0.0f, 0.0f, t->GetPosition().z));
    }

    glm::vec3 p = t->GetPosition();
    p.x = std::clamp(p.x, -2.0f, 2.0f);
    t->SetPosition(p);

    if (isRun) {
        // dx is already a distance per frame, so it takes no frame time: dragging 0.1 of the width
        // moves 1 unit.
        glm::vec3 step = glm::vec3(1.0f, 0.0f, 0.0f) * dx * 10.0f;
        const bool fighting = FightManager::instance && FightManager::instance->IsFight();
        if (!fighting) step += glm::vec3(0.0f, 0.0f, 1.0f) * engine::Time::DeltaTime() * 5.0f;
        t->SetPosition(t->GetPosition() + step);
    }
}

THRONG_REGISTER_COMPONENT(PlayerMover, "PlayerMover")
