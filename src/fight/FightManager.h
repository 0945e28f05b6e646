#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

class Fight;

namespace engine {
class Animator;
}

/// The scene's fight coordinator: holds the two sides' fighters and stages the bouts in
/// which paired fighters go down one pair after the other.
class FightManager : public engine::Component {
    THRONG_COMPONENT(FightManager)
public:
    /// The registered manager (the first live one).
    static engine::Ref<FightManager> instance;

    /// Raised once when a fight is over; enemy groups subscribe for one fight.
    engine::Event<> OnFightComplete;
    /// The crowd leader's transform; crowd fighters follow it, the fight centre is measured to it.
    engine::Ref<engine::Transform> playerTarget;
    /// Enemy fighters of the fight (each an enemy character's Fight).
    std::vector<engine::Ref<::Fight>> enemyFight;
    /// Crowd fighters (each a crowd member's Fight); dead ones are purged at every check.
    std::vector<engine::Ref<::Fight>> playerFight;

    std::vector<engine::Ref<::Fight>>& EnemyFight() { return enemyFight; }
    void EnemyFight(std::vector<engine::Ref<::Fight>> value) { enemyFight = std::move(value); }
    std::vector<engine::Ref<::Fight>>& PlayerFight() { return playerFight; }
    void PlayerFight(std::vector<engine::Ref<::Fight>> value) { playerFight = std::move(value); }

    /// True while an enemy group closes in on the leader; cleared at every bout start.
    bool IsRun() const { return _isRun; }
    void IsRun(bool value) { _isRun = value; }
    /// Cleared when an ordinary fight ends with the crowd running on.
    bool IsFight() const { return _isFight; }
    void IsFight(bool value) { _isFight = value; }
    /// The crowd has been wiped out in a fight; fighters then face the camera.
    bool IsEnd() const { return _isEnd; }
    void IsEnd(bool value) { _isEnd = value; }
    /// Computed at every bout start: the crowd has more fighters than the enemies.
    bool IsPlayerWin() const { return _isPlayerWin; }
    void IsPlayerWin(bool value) { _isPlayerWin = value; }
    /// Set by a final enemy group right after it started the fight.
    bool IsFinalFight() const { return _isFinalFight; }
    void IsFinalFight(bool value) { _isFinalFight = value; }

    /// Starts a bout: purges, sorts both sides around the fight centre, plays "Fight" and
    /// runs the bout routine's first step before returning. Does nothing without enemies.
    void Fight();
    /// Overrides the tuning asset's combat times (seconds) for the next bouts.
    void CustomTimeFight(bool isCustomFight, float enemyCombat, float playerCombet);
    /// Purge the crowd (enemy) list, recompute the pair count; true when the index is
    /// beyond the pairs.
    bool CheckAlivePlayer(int numberPlayer);
    bool CheckAliveEnemy(int numberEnemy);
    /// The bout routine and the end routine.
    engine::Routine Fight_Timer();
    engine::Routine Dance_Timer();

    // Read by tests and the debug trace.
    int NMin() const { return _nMin; }
    glm::vec3 FightCenter() const { return _fightCenter; }
    bool IsCustomFight() const { return _isCustomFight; }
    float TimeEnemyCombat() const { return _timeEnemyCombat; }
    float TimePlayerCombat() const { return _timePLayerCombat; }

    void Awake() override;

private:
    void RemoveDeadPlayers();
    void RemoveDeadEnemies();
    static engine::Animator* PlayerAnimator(const engine::Ref<::Fight>& fight);
    static engine::Animator* EnemyAnimator(const engine::Ref<::Fight>& fight);

    int _nMin = 0;
    bool _isCustomFight = false;
    float _timeEnemyCombat = 0.0f;
    float _timePLayerCombat = 0.0f;
    glm::vec3 _fightCenter{0.0f};
    bool _isRun = false;
    bool _isFight = false;
    bool _isEnd = false;
    bool _isPlayerWin = false;
    bool _isFinalFight = false;
};
