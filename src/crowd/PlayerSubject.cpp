/*
 * Fills a pickup with sleeping members and hands them to the crowd that touches it. Start creates
 * the group under the pickup; TakeSubject detaches each member, wakes it toward the new leader and
 * adds it to GameManager::PlayersGame. The disabled collider doubles as the mark that the pickup
 * was taken, which Restart tests before making a new group. The list keeps its handles after a
 * take, because OnRestartGame destroys the members through it.
 */
#include "crowd/PlayerSubject.h"

#include <algorithm>

#include "crowd/Player.h"
#include "crowd/PlayerSystem.h"
#include "engine/assets/FieldList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/Collider.h"
#include "game/RunObserver.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "game/GameEvents.h"
#include "game/GameManager.h"

namespace {
// World bounds of a renderer: built-in meshes fill the unit box around their origin; other
// renderers count as a point at their object.
engine::Bounds RendererBounds(const engine::Renderer& renderer)
{
    const engine::Transform* t = renderer.GetTransform();
    engine::Bounds b(t->GetPosition(), glm::vec3(0.0f));
    if (dynamic_cast<const engine::MeshRenderer*>(&renderer) == nullptr) return b;
    const glm::mat4& m = t->LocalToWorldMatrix();
    bool first = true;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i pick the signs: i = 5 gives (0.5, -0.5, 0.5).
        const glm::vec3 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
        // Corners go through the full matrix, so a rotated or scaled mesh still gets an
        // axis-aligned box that holds all of it.
        const glm::vec3 w = glm::vec3(m * glm::vec4(corner, 1.0f));
        if (first) {
            b = engine::Bounds(w, glm::vec3(0.0f));
            first = false;
        } else {
            b.Encapsulate(w);
        }
    }
    return b;
}
}  // namespace

void PlayerSubject::Reflect(engine::FieldList<PlayerSubject>& f)
{
    f.Field("_crossFade", &PlayerSubject::_crossFade)
        .Field("_countPlayer", &PlayerSubject::_countPlayer)
        .Field("_radiusSphere", &PlayerSubject::_radiusSphere);
}

Player* PlayerSubject::CreateSleeping(const glm::vec3& position)
{
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr || !gm->PlayerSettings()) return nullptr;
    // The pickup itself is the follow target until ToWakePlayer replaces it.
    Player* member = PlayerSystem::CreatePlayer(gm->PlayerSettings()->MaxXP(), GetTransform(), position, _crossFade,
                                                State::Sleep);
    if (member != nullptr) _playerHandlerList.emplace_back(member);
    return member;
}

void PlayerSubject::Start()
{
    _collider = GetComponent<engine::Collider>();
    _playerHandlerList = {};
    // A negative count would turn into a huge size in the cast.
    _playerHandlerList.reserve(static_cast<std::size_t>(std::max(_countPlayer, 0)));
    const glm::vec3 origin = GetTransform()->GetPosition();
    for (int i = 0; i < _countPlayer; ++i) {
        const glm::vec3 offset = engine::Random::InsideUnitSphere() * _radiusSphere;
        // Dropping y keeps the group level with the pickup: an offset of (0.3, 0.2, -0.1) moves a
        // member by (0.3, 0, -0.1).
        Player* member = CreateSleeping(origin + glm::vec3(offset.x, 0.0f, offset.z));
        if (member != nullptr && member->RigRoot()) member->RigRoot()->SetParent(GetTransform(), true);
    }
    _restartSubscription = GameEvents::OnRestartGame.Subscribe(this, &PlayerSubject::OnRestartGame);
}

void PlayerSubject::OnDestroy()
{
    _restartSubscription.Reset();
}

void PlayerSubject::TakeSubject(engine::Transform*, engine::Transform* folowTarget)
{
    if (_collider) _collider->SetEnabled(false);
    RunObserver::OnSubjectTaken.Invoke("pickup", GetGameObject(), static_cast<int>(_playerHandlerList.size()));
    for (const auto& ref : _playerHandlerList) {
        Player* member = ref.Get();
        // A member may have been destroyed since it was made; its handle is then empty.
        if (member == nullptr) continue;
        if (member->RigRoot()) member->RigRoot()->SetParent(nullptr, true);
        member->ToWakePlayer(folowTarget);
        GameManager::PlayersGame.emplace_back(member);
    }
}

void PlayerSubject::OnRestartGame()
{
    for (const auto& ref : _playerHandlerList) {
        if (ref) ref->DestoyPlayer();
    }
    _playerHandlerList.clear();
}

void PlayerSubject::Restart()
{
    // An enabled collider means the group is still waiting, so a second one is not added.
    if (!_collider || _collider->IsEnabled()) return;
    _collider->SetEnabled(true);
    const glm::vec3 origin = GetTransform()->GetPosition();
    for (int i = 0; i < _countPlayer; ++i) CreateSleeping(origin);
}

void PlayerSubject::FitToChildren()
{
    engine::Transform* t = GetTransform();
    engine::Bounds bounds;
    bool any = false;
    for (int i = 0; i < t->ChildCount(); ++i) {
        // One renderer counts per direct child, the first found in its subtree.
        const engine::Renderer* r = t->GetChild(i)->GetGameObject()->GetComponentInChildren<engine::Renderer>(true);
        if (r == nullptr) continue;
        const engine::Bounds b = RendererBounds(*r);
        if (any) {
            bounds.Encapsulate(b);
        } else {
            // The first box replaces the default one, which would otherwise be merged into the
            // result.
            bounds = b;
            any = true;
        }
    }
    if (auto* box = GetComponent<engine::BoxCollider>()) {
        box->SetCenter(bounds.center - t->GetPosition());
        box->SetSize(bounds.Size());
    }
}

THRONG_REGISTER_COMPONENT(PlayerSubject, "PlayerSubject")
