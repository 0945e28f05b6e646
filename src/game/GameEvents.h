#pragma once

#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

/// The game's phases as static events, and the scene component that routes four of them
/// to the game manager. The events outlive scenes: subscribers drop out when destroyed.
class GameEvents : public engine::Component {
    THRONG_COMPONENT(GameEvents)
public:
    static engine::Event<> OnGameStart;
    static engine::Event<> OnStopGame;
    static engine::Event<> OnGameLose;
    static engine::Event<> OnGameWin;
    static engine::Event<> OnRestartGame;

    void Start() override;
    void OnDestroy() override;

private:
    void GameStart();
    void GameWin();
    void GameLose();
    void RestartGame();
    std::vector<engine::Subscription> _subscriptions;
};
