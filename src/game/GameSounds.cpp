/*
 * Turns run events and polled state into sounds and vibration. Awake subscribes to the static
 * events, while the death event belongs to the leader and is followed separately by Follow.
 * Enemies going down and coins have no event here: FixedUpdate and Update compare a fresh count
 * with the last one seen and play a sound when it has risen. Vibration goes through Buzz, which
 * thins out the frequent kinds, and Vary shifts the pitch so repeated sounds differ.
 */
#include "game/GameSounds.h"

#include <algorithm>

#include "crowd/Player.h"
#include "crowd/PlayerSystem.h"
#include "engine/assets/FieldList.h"
#include "engine/audio/Audio.h"
#include "engine/audio/Vibration.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/UIEventSystem.h"
#include "fight/Fight.h"
#include "fight/FightManager.h"
#include "fight/IFight.h"
#include "game/GameEvents.h"
#include "game/GameManager.h"
#include "game/RunObserver.h"
#include "game/SoundSource.h"
#include "game/SoundTable.h"
#include "saves/Saves.h"
#include "ui/settings/GameSettings.h"

namespace {
// Hits come in crowds: one buzz per this many seconds is felt, more is a blur.
constexpr double BUZZ_INTERVAL = 0.12;
}  // namespace

void GameSounds::Reflect(engine::FieldList<GameSounds>& f)
{
    f.Field("_music", &GameSounds::_music)
        .Field("_musicVolume", &GameSounds::_musicVolume)
        .Field("_gateSound", &GameSounds::_gateSound)
        .Field("_pickupSound", &GameSounds::_pickupSound)
        .Field("_hitSound", &GameSounds::_hitSound)
        .Field("_fallSound", &GameSounds::_fallSound)
        .Field("_fightDeathSound", &GameSounds::_fightDeathSound)
        .Field("_enemyDownSound", &GameSounds::_enemyDownSound)
        .Field("_coinSound", &GameSounds::_coinSound)
        .Field("_tapSound", &GameSounds::_tapSound)
        .Field("_winSound", &GameSounds::_winSound)
        .Field("_loseSound", &GameSounds::_loseSound);
}

void GameSounds::Awake()
{
    // The stored switches are applied and the sounds made before the music starts at the end of
    // this method.
    GameSettings::Apply();
    SoundTable::Load();
    // Starting from the saved balance keeps the first Update from playing the coin sound for coins
    // already owned.
    _coins = Modules::Saves::Saves::SoftCurrency().Value();
    _subscriptions.push_back(RunObserver::OnSubjectTaken.Subscribe(
        [this](const char* kind, engine::GameObject* object, int added) { OnSubject(kind, object, added); }));
    _subscriptions.push_back(
        RunObserver::OnMemberHit.Subscribe([this](Player* member, engine::GameObject* hazard) { OnHit(member, hazard); }));
    _subscriptions.push_back(GameEvents::OnGameWin.Subscribe(this, &GameSounds::OnWin));
    _subscriptions.push_back(GameEvents::OnGameLose.Subscribe(this, &GameSounds::OnLose));
    _subscriptions.push_back(engine::UIEventSystem::Clicked().Subscribe(this, &GameSounds::OnClick));
    engine::Audio::PlayMusic(_music, _musicVolume);
}

void GameSounds::OnDestroy()
{
    // The events are static and the lambdas capture this, so no subscription may outlive the
    // component.
    _subscriptions.clear();
    _deadSubscription.Reset();
}

// The leader is remade by every restart; the death subscription follows the live one.
void GameSounds::Follow()
{
    GameManager* gm = GameManager::Instance();
    PlayerSystem* leader = gm != nullptr ? gm->GetPlayerSystem() : nullptr;
    // Without this return each fixed step would subscribe again to the same leader.
    if (_leader.Get() == leader) return;
    _deadSubscription.Reset();
    _leader = leader;
    if (leader != nullptr) _deadSubscription = leader->OnDead.Subscribe([this](Player* member) { OnDeath(member); });
}

void GameSounds::FixedUpdate()
{
    Follow();
    FightManager* fight = FightManager::instance.Get();
    int down = 0;
    if (fight != nullptr) {
        for (const auto& f : fight->enemyFight) {
            const IFight* character = f ? f->CharacterAnimFight() : nullptr;
            down += (character != nullptr && character->IsDead()) ? 1 : 0;
        }
    }
    // One sound covers a whole step: going from 2 to 5 enemies down plays it once.
    if (down > _enemiesDown) {
        engine::Audio::PlaySound(_enemyDownSound, 1.0f, Vary(0.1f));
        Buzz(0.4f, 0.05f, true);
    }
    // Stored when the count falls too, so after a fight's list is emptied or replaced the next
    // enemy down is heard again.
    _enemiesDown = down;
}

void GameSounds::Update()
{
    // The switches are read every frame, so a change from anywhere (the settings panel,
    // the debug console) holds from the next sound.
    GameSettings::Apply();
    const int coins = Modules::Saves::Saves::SoftCurrency().Value();
    // Spending lowers the remembered balance silently, and several coins gained in one frame make
    // one sound.
    if (coins > _coins) engine::Audio::PlaySound(_coinSound);
    _coins = coins;
}

void GameSounds::OnSubject(const char* kind, engine::GameObject*, int added)
{
    // Compares the characters, not the pointers. Each kind other than "gate" gets the pickup
    // sound.
    if (std::string_view(kind) == "gate") {
        // A bigger gain sounds higher: from a little under the recorded pitch to 1.7 times it.
        const float pitch = std::clamp(0.85f + 0.015f * static_cast<float>(added), 0.85f, 1.7f);
        // Ten added members give 0.85 + 0.15 = 1.0, the recorded pitch; from 57 upwards the clamp
        // holds it at 1.7.
        engine::Audio::PlaySound(_gateSound, 1.0f, pitch);
        Buzz(0.3f, 0.04f, false);
    } else {
        engine::Audio::PlaySound(_pickupSound, 1.0f, Vary(0.05f));
    }
}

void GameSounds::OnHit(Player* member, engine::GameObject* hazard)
{
    if (member == nullptr) return;
    const SoundSource* source = SoundSource::Find(hazard);
    // The hazard's own sound is used only if its source is meant for hits and names one; otherwise
    // the general hit sound plays.
    if (source != nullptr && source->OnHit() && !source->Sound().empty()) {
        source->Play(Vary(0.08f));
    } else {
        engine::Audio::PlaySound(_hitSound, 1.0f, Vary(0.08f));
    }
    Buzz(0.45f, 0.06f, true);
}

void GameSounds::OnDeath(Player* member)
{
    if (member == nullptr) return;
    FightManager* fight = FightManager::instance.Get();
    // Falling is tested first, so a member that falls during a fight makes the fall sound, without
    // a buzz. Deaths that are neither a fall nor part of a fight stay silent here.
    if (member->GetState() == State::Fall) {
        engine::Audio::PlaySound(_fallSound, 1.0f, Vary(0.1f));
    } else if (member->IsFight() || (fight != nullptr && fight->IsFight())) {
        engine::Audio::PlaySound(_fightDeathSound, 1.0f, Vary(0.1f));
        Buzz(0.35f, 0.05f, true);
    }
}

void GameSounds::OnClick(engine::GameObject* control)
{
    const SoundSource* source = SoundSource::Find(control);
    if (source != nullptr && !source->Sound().empty()) {
        source->Play();
    } else {
        engine::Audio::PlaySound(_tapSound);
    }
}

void GameSounds::OnWin()
{
    engine::Audio::PlaySound(_winSound);
    Buzz(0.8f, 0.4f, false);
}

void GameSounds::OnLose()
{
    engine::Audio::PlaySound(_loseSound);
    Buzz(0.8f, 0.5f, false);
}

// A skipped buzz leaves _lastBuzz alone, so steady hits cannot block vibration for good: limited
// calls at 0.00, 0.05, 0.10 and 0.15 seconds pulse at 0.00 and 0.15. Unlimited calls always pulse
// and also hold back the limited ones that follow. The negative start value lets the first call
// through.
void GameSounds::Buzz(float strength, float seconds, bool rateLimited)
{
    const double now = engine::Time::UnscaledTime();
    if (rateLimited && _lastBuzz >= 0.0 && now - _lastBuzz < BUZZ_INTERVAL) return;
    _lastBuzz = now;
    engine::Vibration::Pulse(strength, seconds);
}

// A draw of 0.5 leaves the pitch at 1; with an amount of 0.1, a draw of 0 gives 0.9.
float GameSounds::Vary(float amount) { return 1.0f + amount * (2.0f * _variation.NextFloat() - 1.0f); }

THRONG_REGISTER_COMPONENT(GameSounds, "GameSounds")
