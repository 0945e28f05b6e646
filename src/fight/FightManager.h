#pragma once

#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class Fight;

/// The scene's fight coordinator: holds the two sides' fighters and runs the bouts.
class FightManager : public engine::Component {
    THRONG_COMPONENT(FightManager)
public:
    /// The registered manager (the first live one).
    static engine::Ref<FightManager> instance;

    /// The crowd leader's transform; crowd fighters follow it.
    engine::Ref<engine::Transform> playerTarget;
    std::vector<engine::Ref<Fight>> enemyFight;
    std::vector<engine::Ref<Fight>> playerFight;

    std::vector<engine::Ref<Fight>>& EnemyFight() { return enemyFight; }
    std::vector<engine::Ref<Fight>>& PlayerFight() { return playerFight; }
    /// The crowd has been wiped out in a fight.
    bool IsEnd() const { return _isEnd; }
    /// An enemy group is closing in.
    bool IsRun() const { return _isRun; }
    void IsRun(bool value) { _isRun = value; }

    void Awake() override;

private:
    bool _isEnd = false;
    bool _isRun = false;
};
