#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "crowd/ISubjects.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
}
class Player;

/// A group of sleeping crowd members waiting on the track. Created asleep on the first
/// frame, scattered around the pickup; the first crowd member to touch the pickup's trigger
/// wakes them all and they join the crowd. A game restart destroys every member it made.
class PlayerSubject final : public engine::Component, public ISubjects {
    THRONG_COMPONENT(PlayerSubject)
public:
    /// Wakes the whole group into the crowd of folowTarget's leader; takeObject is unused.
    void TakeSubject(engine::Transform* takeObject, engine::Transform* folowTarget) override;
    /// After a take: enables the trigger again with a new group at the pickup's position.
    void Restart() override;
    /// Authoring tool: fits the box collider on this object around the children's renderers.
    void FitToChildren();

    /// The members this pickup made, in creation order (kept after they join the crowd).
    const std::vector<engine::Ref<Player>>& PlayerHandlerList() const { return _playerHandlerList; }
    int CountPlayer() const { return _countPlayer; }
    void CountPlayer(int value) { _countPlayer = value; }
    float RadiusSphere() const { return _radiusSphere; }
    void RadiusSphere(float value) { _radiusSphere = value; }

    void Start() override;
    void OnDestroy() override;

private:
    void OnRestartGame();
    Player* CreateSleeping(const glm::vec3& position);

    float _crossFade = 0.0f;
    int _countPlayer = 1;
    float _radiusSphere = 0.5f;
    std::vector<engine::Ref<Player>> _playerHandlerList;
    engine::Ref<engine::Collider> _collider;
    engine::Subscription _restartSubscription;
};
