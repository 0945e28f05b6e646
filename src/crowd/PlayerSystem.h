#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "crowd/PlayerSettings.h"
#include "crowd/State.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

class Player;
class BezierMoveTurn;
class RoadTurn;
namespace engine {
class Transform;
}

/// The crowd leader: an invisible point the crowd chases. Turns the finger into motion,
/// detects the finish, collects the members' deaths and makes new members.
class PlayerSystem : public engine::Component {
    THRONG_COMPONENT(PlayerSystem)
public:
    PlayerSystem();

    /// Raised on each evaluation of the forward step: Move while the finger is held, Normal otherwise.
    engine::Event<void*, State> OnStateChanged;
    /// Invoked by a crowd member when it dies.
    engine::Event<Player*> OnDead;
    /// Raised by the fight manager when a fight begins / when the crowd is to run on.
    static engine::Event<> OnFight;
    static engine::Event<> OnMove;

    /// Makes a crowd member from the member template and sets it up; callers add it to
    /// GameManager::PlayersGame themselves. nullptr when there is no member template.
    static Player* CreatePlayer(int maxHealth, engine::Transform* followTarget, const glm::vec3& positionSpawn,
                                float crossFadeTime, State state);

    /// Shows the flash effect at the leader (gates call it).
    void CreateBlinkFX();
    /// The forward step: the same evaluation, with the same side effects, as _movementVector.
    glm::vec3 Direction() { return _movementVector(); }
    void StartGame() { _state = State::Move; }

    State GetState() const { return _state; }
    /// The plain state assignment that the start event makes (raises nothing).
    void SetState(State state) { _state = state; }
    const std::vector<engine::Ref<Player>>& DeathPlayerList() const { return _deathplayerList; }
    const std::shared_ptr<Brisklane::PlayerSettings>& Settings() const { return _playerSettings; }
    float Speed() const { return _speed; }
    float TargetX() const { return _tx; }
    /// How far behind the leader the members are pulled on a road roadWidth wide: 0 for a
    /// crowd that fits around the leader, and for a larger one about half of what it
    /// overflows along the road, so that it stretches back behind the leader instead of
    /// running as far ahead of it.
    float PullBack(float roadWidth) const;

    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    friend class Player;
    friend class BezierMoveTurn;

    /// Evaluates the forward step (world units per physics step); every read advances the
    /// speed ramp and raises OnStateChanged.
    glm::vec3 _movementVector();

    void SetStateMove() { _state = State::Move; }
    void SetStateNormal() { _state = State::Normal; }
    void SetStateBezier() { _state = State::Bezier; }
    void SetStateFight() { _state = State::Fight; }
    void SetStateWin() { _state = State::Win; }
    void Move();
    void Steering();
    /// Road-turn steering: the drag bends the curve, the leader runs along it.
    void BezierSteering();
    /// Hands the leader over to a turn's curve; ignored when the turn is incomplete.
    void StartTurn(RoadTurn& turn);
    /// Back to the straight track at the curve's end.
    void EndTurn();
    void OnPlayerDead(Player* player);
    /// Takes a retired member out of sight for reuse.
    void Retired(Player* member);
    /// A pooled member to revive, or nullptr.
    Player* TakeRetired();
    void LoseGame();

    std::shared_ptr<Brisklane::PlayerSettings> _playerSettings;
    std::shared_ptr<engine::Prefab> _blickPlayerFX;
    glm::vec3 _desiredMovementPosition{0.0f};
    std::vector<engine::Ref<Player>> _deathplayerList;
    State _state = State::Normal;
    float _x = 0.0f;
    float _xOld = 0.0f;
    float _dx = 0.0f;
    float _tx = 0.0f;
    glm::vec3 _mousePos{0.0f};
    float _speed = 0.0f;
    float _speedDefaultX;
    engine::Ref<BezierMoveTurn> _bezierMoveTurn;
    engine::Ref<engine::Transform> _downBezier;
    engine::Ref<engine::Transform> _topBezier;
    float _txBezierDown = 0.0f;
    float _txBezierTop = 0.0f;
    std::vector<engine::Subscription> _subscriptions;
    std::vector<engine::Ref<Player>> _pool;
    bool _poolListed = false;  // pooled members may still be on the death and fight lists
    float _pullArea = 0.0f;    // road area of the crowd, following its size at a limited rate
};
