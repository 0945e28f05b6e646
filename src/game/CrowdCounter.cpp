#include "game/CrowdCounter.h"

#include <algorithm>
#include <string>

#include "crowd/Player.h"
#include "engine/assets/FieldList.h"
#include "engine/core/Transform.h"
#include "engine/render/TextMesh.h"
#include "game/GameManager.h"

void CrowdCounter::Reflect(engine::FieldList<CrowdCounter>& f)
{
    f.Field("_text", &CrowdCounter::_text).Field("_height", &CrowdCounter::_height).Field("_behind", &CrowdCounter::_behind);
}

void CrowdCounter::FixedUpdate()
{
    // Placed in the fixed step, where the members move, so that it is drawn blended between
    // steps with them rather than jumping on the frames that run a step.
    glm::vec3 sum(0.0f);
    float rear = 0.0f;
    int count = 0;
    for (const auto& ref : GameManager::PlayersGame) {
        if (Player* p = ref.Get()) {
            const glm::vec3 at = p->GetPosition();
            sum += at;
            rear = count == 0 ? at.z : std::min(rear, at.z);
            ++count;
        }
    }
    if (count == 0) return;
    // Behind the last member and low: seen from the camera behind and above, it then sits
    // below everything ahead of the crowd, so it never covers the label of a gate coming up.
    glm::vec3 at = sum / static_cast<float>(count) + glm::vec3(0.0f, _height, 0.0f);
    at.z = rear - _behind;
    GetTransform()->SetPosition(at);
}

void CrowdCounter::LateUpdate()
{
    int count = 0;
    for (const auto& ref : GameManager::PlayersGame) count += ref ? 1 : 0;
    if (count == _shown || !_text) return;
    _shown = count;
    // Rewritten only when the count changes, so a steady crowd costs no string work.
    _text->SetText(count > 0 ? std::to_string(count) : std::string());
}

THRONG_REGISTER_COMPONENT(CrowdCounter, "CrowdCounter")
