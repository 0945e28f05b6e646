#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"

class Player;
class PlayerSystem;
namespace engine {
class GameObject;
}

/// The run's sounds and buzzes. On creation it makes the sound table's sounds for the
/// current output and starts the music; then it turns what happens in the run into sound:
/// gates (pitch rising with the members added), pickups, members knocked out (the hazard's
/// own SoundSource names the sound), falling and fighting, enemies going down, coins,
/// clicks, the win and the loss. The names of the event sounds are fields, so a scene can
/// change them. Sound and vibration obey the stored switches from the next sound on.
class GameSounds : public engine::Component {
    THRONG_COMPONENT(GameSounds)
public:
    void Awake() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void Update() override;

private:
    void Follow();
    void OnSubject(const char* kind, engine::GameObject* object, int added);
    void OnHit(Player* member, engine::GameObject* hazard);
    void OnDeath(Player* member);
    void OnClick(engine::GameObject* control);
    void OnWin();
    void OnLose();
    void Buzz(float strength, float seconds, bool rateLimited);
    /// A small random pitch change, from the component's own generator (the game's Random
    /// must not move for sound).
    float Vary(float amount);

    std::string _music = "music";
    float _musicVolume = 0.35f;
    std::string _gateSound = "gate";
    std::string _pickupSound = "join";
    std::string _hitSound = "hit";
    std::string _fallSound = "fall";
    std::string _fightDeathSound = "punch";
    std::string _enemyDownSound = "enemy_down";
    std::string _coinSound = "coin";
    std::string _tapSound = "tap";
    std::string _winSound = "win";
    std::string _loseSound = "lose";

    std::vector<engine::Subscription> _subscriptions;
    engine::Ref<PlayerSystem> _leader;
    engine::Subscription _deadSubscription;  // to _leader
    int _enemiesDown = 0;
    int _coins = 0;
    double _lastBuzz = -1.0;
    engine::RandomState _variation{0x50d};
};
