/*
 * Turns the first contact with a gate into new crowd members. TakeSubject marks the gate used,
 * shuts its triggers, switches off an unused partner, works out the count and leaves the spawning
 * to a timer. _used is the guard for both gates of a pair, so it is set before anything else
 * happens.
 */
#include "crowd/PortalObstacle.h"

#include <algorithm>

#include "crowd/GateSpawn.h"
#include "crowd/Player.h"
#include "crowd/PlayerSystem.h"
#include "engine/assets/FieldList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "game/GameManager.h"
#include "game/RunObserver.h"
#include "utils/FunctionTimer.h"

namespace {
constexpr float DIMMED_ALPHA = 0.3f;  // a switched-off gate stays readable but plainly out of play

}  // namespace

void PortalObstacle::Reflect(engine::FieldList<PortalObstacle>& f)
{
    f.Field("_triggetCOllider", &PortalObstacle::_triggetCOllider)
        .Field("_fxPortal", &PortalObstacle::_fxPortal)
        .Field("_isPlus", &PortalObstacle::_isPlus)
        .Field("_addPlayer", &PortalObstacle::_addPlayer, {0, 1000})  // members added, or the multiplier
        .Field("_text", &PortalObstacle::_text)
        .Field("_partner", &PortalObstacle::_partner);
}

std::string PortalObstacle::Label(bool isPlus, int addPlayer)
{
    std::string label(1, isPlus ? '+' : 'x');
    label.append(std::to_string(addPlayer));
    return label;
}

void PortalObstacle::Start()
{
    if (_text) _text->SetText(Label(_isPlus, _addPlayer));
}

// Returns the members to add, not the new total: an x3 gate gives a crowd of 20 another 60 - 20 =
// 40. x1 gives 0 and x0 gives -n; TakeSubject spawns nothing for either.
int PortalObstacle::CountFor(int n) const { return _isPlus ? _addPlayer : n * _addPlayer - n; }

void PortalObstacle::DisableTriggers()
{
    for (const ColliderRef& c : _triggetCOllider) {
        if (c) c->SetEnabled(false);
    }
}

void PortalObstacle::SwitchOff()
{
    _used = true;
    DisableTriggers();
    if (_text) {
        engine::Color c = _text->GetColor();
        // Scales the authored alpha instead of replacing it, so 1.0 becomes 0.3 and 0.5 becomes
        // 0.15.
        c.a *= DIMMED_ALPHA;
        _text->SetColor(c);
    }
    std::vector<engine::Renderer*> renderers;
    GetGameObject()->GetComponentsInChildren<engine::Renderer>(renderers);
    for (engine::Renderer* r : renderers) {
        engine::Color c = r->GetColor();
        c.a *= DIMMED_ALPHA;
        r->SetColor(c);
    }
    if (_fxPortal) _fxPortal->SetActive(false);
}

void PortalObstacle::TakeSubject(engine::Transform* takeObject, engine::Transform* folowTarget)
{
    // Contacts gathered in the same physics step can still arrive after the triggers went off.
    if (_used) return;
    _used = true;
    DisableTriggers();
    // Skips a gate that names itself, and a partner already used, which would otherwise dim twice.
    if (PortalObstacle* partner = _partner.Get(); partner != nullptr && partner != this && !partner->_used) {
        partner->SwitchOff();
    }
    // Counted now, so a multiplier works on the crowd as it was at the contact.
    const int count = CountFor(static_cast<int>(GameManager::PlayersGame.size()));
    RunObserver::OnSubjectTaken.Invoke("gate", GetGameObject(), count);
    if (folowTarget != nullptr) {
        if (PlayerSystem* leader = folowTarget->GetGameObject()->GetComponent<PlayerSystem>()) leader->CreateBlinkFX();
    }
    // Either object may be destroyed before the timer runs, so references are captured, not raw
    // pointers.
    const engine::Ref<engine::Transform> take(takeObject);
    const engine::Ref<engine::Transform> follow(folowTarget);
    // Spawning from a timer keeps the new bodies out of the contact handler that fired the gate.
    if (count > 0) Brisklane::FunctionTimer::Create([take, follow, count] { GateSpawn::Spawn(take, follow, count); }, 0.0f);
    GetGameObject()->SetActive(false);
    if (_fxPortal) _fxPortal->SetActive(false);
}

THRONG_REGISTER_COMPONENT(PortalObstacle, "PortalObstacle")
