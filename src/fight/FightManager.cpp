/*
 * Runs a fight as a series of timed bouts between two lists of fighters. Fight() sorts both lists
 * around a shared centre; Fight_Timer() then pairs them by index and strikes one crowd fighter and
 * one enemy per pass, with a wait before each strike. While both lists still hold entries another
 * bout starts; otherwise the completion event is raised and the remaining fighters run on or
 * dance. The routines share the lists and the pair count _nMin, which goes stale when a list
 * changes, so the strike loop checks its index again after each wait.
 */
#include "fight/FightManager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "crowd/Player.h"
#include "crowd/PlayerSettings.h"
#include "crowd/PlayerSystem.h"
#include "engine/anim/Animator.h"
#include "engine/assets/FieldList.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "fight/CharacterAnim.h"
#include "fight/Fight.h"
#include "game/GameManager.h"

engine::Ref<FightManager> FightManager::instance;

namespace {
constexpr float FIGHT_FADE = 0.25f;
constexpr float RUN_FADE = 0.5f;
constexpr float RUN_TRANSITION = 0.3f;
constexpr float RUN_ON_DELAY = 0.5f;
constexpr float DANCE_DELAY = 1.0f;

// A fighter whose object is gone counts as dead: it can neither strike nor be struck.
bool IsDeadFighter(const engine::Ref<::Fight>& fight)
{
    IFight* character = fight ? fight->CharacterAnimFight() : nullptr;
    return character == nullptr || character->IsDead();
}

void SetFighting(const engine::Ref<::Fight>& fight, bool value)
{
    if (IFight* character = fight ? fight->CharacterAnimFight() : nullptr) character->IsFight(value);
}

void CrossFadeOutOfStep(engine::Animator* anim, const char* state)
{
    if (anim) anim->CrossFade(state, FIGHT_FADE, -1, engine::Random::Range(0.0f, 1.0f), 0.0f);
}

void CrossFadeRunOn(engine::Animator* anim, const char* state)
{
    if (anim) anim->CrossFade(state, RUN_FADE, -1, 0.0f, RUN_TRANSITION);
}

// Stable ascending sort by distance from centre; absent fighters go last.
void SortAround(std::vector<engine::Ref<::Fight>>& list, const glm::vec3& centre)
{
    // Absent fighters all get infinity, and infinity is not less than itself, so the comparison
    // stays a valid ordering and they keep their relative order at the end.
    auto distance = [&centre](const engine::Ref<::Fight>& f) {
        return f ? glm::distance(f->GetTransform()->GetPosition(), centre) : std::numeric_limits<float>::infinity();
    };
    std::vector<engine::Ref<::Fight>> sorted(list);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&distance](const engine::Ref<::Fight>& a, const engine::Ref<::Fight>& b) { return distance(a) < distance(b); });
    list = std::move(sorted);
}

void StartCombat(const engine::Ref<::Fight>& fight)
{
    if (fight) fight->Combat();
}

// The game manager's working settings; a scene without one fights with the asset's defaults.
const Brisklane::PlayerSettings& CombatSettings()
{
    // Static, so the reference returned stays valid after the call.
    static const Brisklane::PlayerSettings defaults;
    GameManager* manager = GameManager::Instance();
    if (manager != nullptr && manager->PlayerSettings()) return *manager->PlayerSettings();
    return defaults;
}
}  // namespace

void FightManager::Awake()
{
    if (!instance) instance = this;
}

// Null covers three cases at once: the fighter is gone, it has no character, or its character is
// not a Player. Callers need only the one null test.
engine::Animator* FightManager::PlayerAnimator(const engine::Ref<::Fight>& fight)
{
    auto* player = fight ? dynamic_cast<Player*>(fight->CharacterAnimFight()) : nullptr;
    return player ? player->GetAnimator() : nullptr;
}

engine::Animator* FightManager::EnemyAnimator(const engine::Ref<::Fight>& fight)
{
    auto* character = fight ? dynamic_cast<CharacterAnim*>(fight->CharacterAnimFight()) : nullptr;
    return character ? character->Anim() : nullptr;
}

void FightManager::RemoveDeadPlayers() { std::erase_if(playerFight, IsDeadFighter); }

void FightManager::RemoveDeadEnemies() { std::erase_if(enemyFight, IsDeadFighter); }

// Fight_Timer() copies the times before its first wait, so a call made during a bout takes effect
// from the next one. The override stays until a call passes false.
void FightManager::CustomTimeFight(bool isCustomFight, float enemyCombat, float playerCombet)
{
    _isCustomFight = isCustomFight;
    _timeEnemyCombat = enemyCombat;
    _timePLayerCombat = playerCombet;
}

// True means there is no pair left at this index. With four living crowd members, one enemy and
// index 1, _nMin becomes 1 and the result is true. Only the crowd is purged here, so enemies that
// have died since their last purge still count.
bool FightManager::CheckAlivePlayer(int numberPlayer)
{
    RemoveDeadPlayers();
    _nMin = static_cast<int>(std::min(enemyFight.size(), playerFight.size()));
    return numberPlayer >= _nMin;
}

bool FightManager::CheckAliveEnemy(int numberEnemy)
{
    RemoveDeadEnemies();
    _nMin = static_cast<int>(std::min(enemyFight.size(), playerFight.size()));
    return numberEnemy >= _nMin;
}

void FightManager::Fight()
{
    RemoveDeadPlayers();
    // Cleared ahead of the early return, so the flag drops even when there is no enemy to fight.
    _isRun = false;
    if (enemyFight.empty()) return;

    // The centre only moves to an enemy strictly nearer the leader than the kept centre.
    if (engine::Transform* leader = playerTarget.Get()) {
        const glm::vec3 leaderPosition = leader->GetPosition();
        for (const engine::Ref<::Fight>& enemy : enemyFight) {
            if (!enemy) continue;
            const glm::vec3 p = enemy->GetTransform()->GetPosition();
            // The centre carries over from earlier bouts and starts at the origin. With the leader
            // at z = 10 and the centre at 0, an enemy at z = 12 is 2 away against 10 and becomes
            // the centre; another at z = 13 is 3 away and changes nothing.
            if (glm::distance(p, leaderPosition) < glm::distance(_fightCenter, leaderPosition)) _fightCenter = p;
        }
    }
    SortAround(playerFight, _fightCenter);
    SortAround(enemyFight, _fightCenter);

    // Counted before any purge of the enemies: ones that fell since still count.
    _isPlayerWin = playerFight.size() > enemyFight.size();

    // Random offsets keep the fighters out of step.
    for (const engine::Ref<::Fight>& f : playerFight) CrossFadeOutOfStep(PlayerAnimator(f), "Fight");
    for (const engine::Ref<::Fight>& f : enemyFight) CrossFadeOutOfStep(EnemyAnimator(f), "Fight");

    StartCoroutine(Fight_Timer());
}

engine::Routine FightManager::Fight_Timer()
{
    RemoveDeadPlayers();
    RemoveDeadEnemies();
    _nMin = static_cast<int>(std::min(enemyFight.size(), playerFight.size()));
    // Raised at the start of every bout, so subscribers may hear it several times in one fight.
    if (PlayerSystem::OnFight.HasSubscribers()) PlayerSystem::OnFight.Invoke();

    for (int i = 0; i < _nMin; ++i) {
        const engine::Ref<::Fight>& crowd = playerFight[static_cast<std::size_t>(i)];
        const engine::Ref<::Fight>& enemy = enemyFight[static_cast<std::size_t>(i)];
        // Only paired fighters are flagged: with five against three, the last two crowd members
        // keep the flag they had. The flag makes Fight::Update() turn a fighter towards its
        // LookTarget.
        SetFighting(crowd, true);
        SetFighting(enemy, true);
        if (enemy && crowd) {
            enemy->LookTarget(crowd->GetTransform());
            crowd->LookTarget(enemy->GetTransform());
        }
    }

    float timeCombatEnemy;
    float timeCombatPlayer;
    if (_isCustomFight) {
        timeCombatEnemy = _timeEnemyCombat;
        timeCombatPlayer = _timePLayerCombat;
    } else {
        const Brisklane::PlayerSettings& settings = CombatSettings();
        timeCombatEnemy = settings.EnemyCombat();
        timeCombatPlayer = settings.PlayerCombat();
    }

    // Every check compacts its list, so index i names whoever is i-th among the living now.
    int i = 0;
    // Take five against three, with each struck fighter dead before its list is next checked. Pass
    // 0 strikes both firsts. In pass 1 the crowd has closed up to four, so index 1 is the original
    // third member; the enemies close up to two, their original third is struck, and _nMin is 2.
    // The loop ends at i = 2 with the original seconds unstruck, left for a further bout.
    while (i < _nMin) {
        co_await engine::WaitForSeconds{timeCombatEnemy};
        if (CheckAlivePlayer(i)) {
            ++i;
            continue;
        }
        // The check has just shown that i is below both list sizes. The lists are indexed afresh
        // after each wait because they can change in the meantime.
        StartCombat(playerFight[static_cast<std::size_t>(i)]);
        co_await engine::WaitForSeconds{timeCombatPlayer};
        if (!CheckAliveEnemy(i)) StartCombat(enemyFight[static_cast<std::size_t>(i)]);
        ++i;
    }

    // _isFinalFight is read only after the strikes, so when there are pairs to wait for it can
    // still be set after Fight() has returned.
    if (_isFinalFight || !_isPlayerWin) {
        engine::Log::Info("2");
        StartCoroutine(Dance_Timer());
    } else if (!playerFight.empty() && !enemyFight.empty()) {
        // The new bout sorts and pairs the lists again, so nothing here may touch them after this
        // call.
        Fight();
    } else {
        engine::Log::Info("1");
        OnFightComplete.Invoke();
        PlayerSystem::OnMove.Invoke();
        std::vector<engine::Ref<::Fight>> survivors;
        // One side is empty here, so the last recount left _nMin at 0 and the loop covers the
        // whole remaining crowd.
        for (std::size_t k = static_cast<std::size_t>(_nMin); k < playerFight.size(); ++k) {
            const engine::Ref<::Fight>& f = playerFight[k];
            if (engine::Animator* anim = PlayerAnimator(f)) anim->SetTrigger("Run");
            SetFighting(f, false);
            survivors.push_back(f);
        }
        for (std::size_t k = static_cast<std::size_t>(_nMin); k < enemyFight.size(); ++k) {
            const engine::Ref<::Fight>& f = enemyFight[k];
            if (engine::Animator* anim = EnemyAnimator(f)) anim->SetTrigger("Run");
            SetFighting(f, false);
        }
        playerFight = std::move(survivors);
        _isFight = false;
    }
}

engine::Routine FightManager::Dance_Timer()
{
    for (std::size_t k = static_cast<std::size_t>(_nMin); k < playerFight.size(); ++k) {
        CrossFadeOutOfStep(PlayerAnimator(playerFight[k]), "IdleFight");
    }
    for (std::size_t k = static_cast<std::size_t>(_nMin); k < enemyFight.size(); ++k) {
        CrossFadeOutOfStep(EnemyAnimator(enemyFight[k]), "IdleFight");
    }
    // Fighters struck last may still be listed although dead. After one against three the crowd
    // list still has its entry, so Fight() runs again, purges it, and the bout with no pairs comes
    // straight back here with an empty crowd.
    if (!playerFight.empty() && !enemyFight.empty()) {
        Fight();
        co_return;
    }

    engine::Log::Info("1");
    OnFightComplete.Invoke();
    if (_isPlayerWin) {
        co_await engine::WaitForSeconds{RUN_ON_DELAY};
        PlayerSystem::OnMove.Invoke();
        for (std::size_t k = static_cast<std::size_t>(_nMin); k < playerFight.size(); ++k) {
            SetFighting(playerFight[k], false);
            CrossFadeRunOn(PlayerAnimator(playerFight[k]), "Run");
        }
        RemoveDeadPlayers();
        co_return;
    }

    // A false _isPlayerWin says only that the crowd was not the larger side when the bout began.
    // Members may still be alive, so the list is purged before its emptiness decides the outcome.
    RemoveDeadPlayers();
    if (playerFight.empty()) {
        _isEnd = true;
    } else {
        PlayerSystem::OnMove.Invoke();
        engine::Log::Info("playerFight.Count " + std::to_string(playerFight.size()));
        for (const engine::Ref<::Fight>& f : playerFight) {
            SetFighting(f, false);
            CrossFadeRunOn(PlayerAnimator(f), "Run");
        }
        RemoveDeadPlayers();
    }
    co_await engine::WaitForSeconds{DANCE_DELAY};
    for (std::size_t k = static_cast<std::size_t>(_nMin); k < enemyFight.size(); ++k) {
        // Fight::Update() tests the fighting flag before IsEnd(), so an enemy turns to the camera
        // only once this flag is cleared.
        SetFighting(enemyFight[k], false);
        CrossFadeRunOn(EnemyAnimator(enemyFight[k]), "Dance");
    }
}

void FightManager::Reflect(engine::FieldList<FightManager>& f)
{
    f.Field("_isCustomFight", &FightManager::_isCustomFight)
        .Field("_timeEnemyCombat", &FightManager::_timeEnemyCombat)
        .Field("_timePLayerCombat", &FightManager::_timePLayerCombat);
}

THRONG_REGISTER_COMPONENT(FightManager, "FightManager")
