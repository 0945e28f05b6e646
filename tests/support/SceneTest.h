#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/assets/Prefab.h"
#include "engine/core/World.h"

class Player;
class PlayerSystem;
class GameManager;

/// A headless game world for tests: a seeded World ticked at a fixed frame time, the
/// game's singletons in place, input pushed as a finger would.
class SceneTest {
public:
    /// Frames of 0.02 s: exactly one physics step per frame, so a press is never missed.
    static constexpr float FRAME = 0.02f;

    explicit SceneTest(std::uint32_t seed = 1);
    ~SceneTest();

    engine::World world;

    /// Instantiates a template (asset path) at a position; fails the test when it cannot.
    engine::GameObject* Spawn(const std::string& templatePath, const glm::vec3& position = glm::vec3(0.0f));
    /// The leader point from its template, at the origin.
    PlayerSystem* SpawnLeader();
    /// A game manager that only lends the authored crowd tuning: disabled, so it starts no
    /// run of its own.
    GameManager* SpawnTuningManager();
    /// A crowd member made by the leader's factory and added to the live list.
    Player* SpawnMember(PlayerSystem* leader, const glm::vec3& position);

    void Press(float x, float y = 1500.0f);
    void MoveTo(float x, float y = 1500.0f);
    void Release();
    void Touches(int count);

    void Step(int frames = 1);
    void Simulate(float seconds);
};
