#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crowd/Player.h"
#include "crowd/PlayerSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "fight/CharacterAnim.h"
#include "fight/Fight.h"
#include "fight/FightManager.h"
#include "support/SceneTest.h"

// A headless fight arena: a wide ground slab, the leader at the origin, and helpers that put
// real crowd members and enemy characters where a test wants them.
class FightScene : public ::testing::Test {
protected:
    SceneTest t;
    PlayerSystem* leader = nullptr;
    FightManager* manager = nullptr;

    void SetUp() override
    {
        engine::GameObject* floor = engine::GameObject::Create("Floor");
        floor->SetTag("Ground");
        floor->SetLayer(engine::LayerMask::NameToLayer("Road"));
        floor->GetTransform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->SetSize({30, 1, 60});
        leader = t.SpawnLeader();
        manager = FightManager::instance.Get();
        ASSERT_NE(manager, nullptr);
    }

    static Fight* FightOf(engine::Component* c) { return c->GetComponent<Fight>(); }

    Player* Member(const glm::vec3& position) { return t.SpawnMember(leader, position); }

    // An enemy character that follows a post of its own, so it stays where it was put.
    CharacterAnim* Enemy(const glm::vec3& position, bool withPost = true)
    {
        engine::GameObject* g = t.Spawn("templates/fight/enemy.json", position);
        auto* enemy = g ? g->GetComponent<CharacterAnim>() : nullptr;
        EXPECT_NE(enemy, nullptr);
        if (enemy && withPost) {
            engine::GameObject* post = engine::GameObject::Create("Post");
            post->GetTransform()->SetPosition(position);
            enemy->Target(post->GetTransform());
        }
        return enemy;
    }

    // Hands enemies to the manager as a group would.
    void HandOver(const std::vector<CharacterAnim*>& enemies)
    {
        for (CharacterAnim* e : enemies) manager->enemyFight.emplace_back(FightOf(e));
    }

    double Now() const { return engine::Time::GetTime(); }

    // Frames of 0.05 s: every fight time used here (0.2, 0.25, 0.5, 1) falls on a frame.
    void Run(float seconds, float frame = 0.05f)
    {
        const int frames = static_cast<int>(seconds / frame + 0.5f);
        for (int i = 0; i < frames; ++i) t.world.Tick(frame);
    }
};

// Records, frame by frame, when each watched character first counts as dead and which bout
// was running then (bouts counted by PlayerSystem::OnFight).
class DeathLog {
public:
    struct Entry {
        std::string name;
        IFight* character;
        double diedAt = -1.0;
        int bout = 0;
    };

    DeathLog() { _fight = PlayerSystem::OnFight.Subscribe([this] { ++bouts; }); }
    DeathLog(const DeathLog&) = delete;
    DeathLog& operator=(const DeathLog&) = delete;

    void Watch(const std::string& name, IFight* character) { entries.push_back({name, character}); }

    void Sample(double since)
    {
        for (Entry& e : entries) {
            if (e.diedAt < 0.0 && e.character->IsDead()) {
                e.diedAt = engine::Time::GetTime() - since;
                e.bout = bouts;
            }
        }
    }

    const Entry& Of(const std::string& name) const
    {
        for (const Entry& e : entries) {
            if (e.name == name) return e;
        }
        ADD_FAILURE() << "no entry " << name;
        return entries.front();
    }

    int bouts = 0;
    std::vector<Entry> entries;

private:
    engine::Subscription _fight;
};

// The state an animator is in or fading into.
inline std::string Heading(const engine::Animator* anim)
{
    if (anim == nullptr) return "<none>";
    return anim->IsInTransition() ? anim->GetNextStateName() : anim->GetCurrentStateName();
}

inline int CountLines(const engine::LogCapture& log, const std::string& text)
{
    int n = 0;
    for (const auto& e : log.Entries()) {
        if (e.type == engine::LogType::Info && e.message == text) ++n;
    }
    return n;
}
