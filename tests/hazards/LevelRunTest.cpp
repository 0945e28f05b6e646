#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "crowd/PitLavaSubject.h"
#include "crowd/Player.h"
#include "crowd/PlayerSubject.h"
#include "crowd/PlayerSystem.h"
#include "crowd/PortalObstacle.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameEvents.h"
#include "game/GameManager.h"
#include "hazards/AnimatedObstacle.h"
#include "hazards/Cannon.h"
#include "hazards/IObstacle.h"
#include "hazards/RotatorObstacle.h"
#include "support/SceneTest.h"

using engine::GameObject;

namespace {

constexpr int CROWD = 30;
constexpr float MAX_RUN = 60.0f;  // seconds of game time before the run counts as stuck

float DistanceToBox(const glm::vec3& p, const engine::Bounds& b)
{
    const glm::vec3 d = glm::max(glm::abs(p - b.center) - b.extents, glm::vec3(0.0f));
    return glm::length(d);
}

template <class T> void Collect(GameObject* g, std::vector<T*>& out)
{
    std::vector<T*> here;
    g->GetComponents<T>(here);
    out.insert(out.end(), here.begin(), here.end());
    for (const auto& child : g->Children()) Collect<T>(child.get(), out);
}

// One headless run of a level: 30 members, the finger held, steering toward the road's
// centre. Tallies members lost by cause (the hazard kind whose collider the member died at,
// or "fall" for the road's edge) and members gained by the subject that fired.
class LevelRun {
public:
    SceneTest t;
    GameObject* level = nullptr;
    PlayerSystem* leader = nullptr;
    std::vector<IObstacle*> obstacles;
    std::vector<PortalObstacle*> gates;
    std::vector<PlayerSubject*> groups;
    std::vector<PitLavaSubject*> buttons;
    std::vector<AnimatedObstacle*> animated;
    std::vector<RotatorObstacle*> rotators;
    std::vector<Cannon*> cannons;
    std::map<std::string, int> lost;
    std::map<std::string, int> gained;
    std::set<std::string> kinds;  // hazard kinds in the level
    int stopEvents = 0;
    float finishTime = -1.0f;

    explicit LevelRun(const std::string& path)
    {
        auto* gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
        gm->PlayerSettings(engine::Assets::Load<Brisklane::PlayerSettings>("settings/player_settings.json"));
        gm->SetEnabled(false);  // only its tuning is needed; the test builds the run itself
        level = t.Spawn(path);
        leader = t.SpawnLeader();
        Collect(level, obstacles);
        Collect(level, gates);
        Collect(level, groups);
        Collect(level, buttons);
        Collect(level, animated);
        Collect(level, rotators);
        Collect(level, cannons);
        for (IObstacle* o : obstacles) kinds.insert(KindOf(o));
        if (!cannons.empty()) kinds.insert("BallObstacle");  // the cannons' balls
        for (int i = 0; i < CROWD; ++i) {
            const glm::vec3 r = engine::Random::InsideUnitSphere() * 1.5f;
            t.SpawnMember(leader, {r.x, 0.0f, r.z});
        }
        leader->OnDead.Add([this](Player* p) { ++lost[CauseOf(p)]; });
        _stop = GameEvents::OnStopGame.Subscribe([this] { ++stopEvents; });
    }

    static std::string KindOf(IObstacle* o) { return dynamic_cast<engine::Component*>(o)->TypeName(); }

    std::string CauseOf(Player* p)
    {
        if (p->GetState() == State::Fall) return "fall";
        const glm::vec3 at = p->GetPosition() + glm::vec3(0, 0.45f, 0);
        std::string best = "unknown";
        float bestDistance = 1.5f;
        auto consider = [&](GameObject* g, const std::string& kind) {
            std::vector<engine::Collider*> colliders;
            g->GetComponents<engine::Collider>(colliders);
            for (const engine::Collider* c : colliders) {
                const float d = DistanceToBox(at, c->GetBounds());
                if (d < bestDistance) {
                    bestDistance = d;
                    best = kind;
                }
            }
        };
        for (IObstacle* o : obstacles) consider(dynamic_cast<engine::Component*>(o)->GetGameObject(), KindOf(o));
        for (Cannon* c : cannons) {
            for (const auto& ball : c->queue1) {
                if (ball) consider(ball->GetGameObject(), "BallObstacle");
            }
        }
        return best;
    }

    int Live() const { return static_cast<int>(GameManager::PlayersGame.size()); }

    // Names of the subjects that have fired so far.
    std::set<std::string> Fired() const
    {
        std::set<std::string> out;
        for (const PortalObstacle* g : gates) {
            if (!g->GetGameObject()->ActiveSelf()) out.insert(g->GetGameObject()->GetName());
        }
        for (const PlayerSubject* s : groups) {
            if (!s->GetComponent<engine::Collider>()->IsEnabled()) out.insert(s->GetGameObject()->GetName());
        }
        for (const PitLavaSubject* b : buttons) {
            if (!b->GetComponent<engine::Collider>()->IsEnabled()) out.insert(b->GetGameObject()->GetName());
        }
        return out;
    }

    /// Runs from the start to 2 s after the finish (or until the run is stuck or lost).
    void Run()
    {
        t.Step();
        leader->SetState(State::Move);
        t.Press(540);
        float finger = 540.0f;
        std::set<std::string> fired;
        std::string recent;  // subjects fired in the last two frames
        int recentAge = 0;
        for (int frame = 0; frame < static_cast<int>(MAX_RUN / SceneTest::FRAME); ++frame) {
            // Steer toward the centre: drag against the leader's offset.
            const float x = leader->GetTransform()->GetPosition().x;
            if (std::abs(x) > 0.05f) {
                finger -= x * 20.0f;
                t.MoveTo(finger);
            }
            const int before = Live();
            int deathsBefore = 0;
            for (const auto& [cause, n] : lost) deathsBefore += n;
            t.Step();
            int deaths = -deathsBefore;
            for (const auto& [cause, n] : lost) deaths += n;

            std::string now;
            for (const std::string& name : Fired()) {
                if (fired.insert(name).second) now += (now.empty() ? "" : "+") + name;
            }
            if (!now.empty()) {
                recent = now;
                recentAge = 0;
            } else if (++recentAge > 2) {
                recent.clear();
            }
            const int gain = Live() - before + deaths;
            if (gain > 0) gained[recent.empty() ? "unknown" : recent] += gain;

            if (leader->GetState() == State::Win && finishTime < 0.0f) finishTime = frame * SceneTest::FRAME;
            if (finishTime >= 0.0f && frame * SceneTest::FRAME > finishTime + 2.0f) break;
            if (Live() == 0) break;
        }
    }

    std::string Report(const std::string& name) const
    {
        std::string s = "[ " + name + " ] start=" + std::to_string(CROWD) + " finish=" +
                        std::to_string(Live()) + " gained:";
        for (const auto& [k, v] : gained) s += " " + k + "=+" + std::to_string(v);
        s += " lost:";
        for (const auto& [k, v] : lost) s += " " + k + "=" + std::to_string(v);
        return s;
    }

private:
    engine::Subscription _stop;
};

// Runs one level and checks it; adds its losses by cause to `lost` and its hazard kinds to `kinds`.
void RunLevel(const std::string& path, const std::string& name, std::map<std::string, int>& lost,
              std::set<std::string>& kinds)
{
    SCOPED_TRACE(name);
    LevelRun run(path);
    ASSERT_NE(run.level, nullptr);
    run.Run();
    std::printf("%s\n", run.Report(name).c_str());
    for (const auto& [cause, n] : run.lost) lost[cause] += n;
    kinds.insert(run.kinds.begin(), run.kinds.end());

    // The crowd made it and grew at every gate and pickup.
    EXPECT_EQ(run.leader->GetState(), State::Win);
    EXPECT_EQ(run.stopEvents, 1);
    EXPECT_EQ(run.lost.count("unknown"), 0u);
    const std::set<std::string> fired = run.Fired();
    for (const PortalObstacle* g : run.gates) EXPECT_TRUE(fired.count(g->GetGameObject()->GetName()));
    for (const PlayerSubject* s : run.groups) EXPECT_TRUE(fired.count(s->GetGameObject()->GetName()));
    for (const PitLavaSubject* b : run.buttons) EXPECT_TRUE(fired.count(b->GetGameObject()->GetName()));
    EXPECT_EQ(run.gained.count("unknown"), 0u);
    int totalGained = 0, totalLost = 0;
    for (const auto& [k, v] : run.gained) totalGained += v;
    for (const auto& [k, v] : run.lost) totalLost += v;
    EXPECT_EQ(CROWD + totalGained - totalLost, run.Live());

    // Stopped at the finish: animated hazards at rest, rotators still, cannons silent.
    for (const AnimatedObstacle* a : run.animated) EXPECT_TRUE(a->GetAnimator()->IsInState("Idle"));
    for (const RotatorObstacle* r : run.rotators) EXPECT_FALSE(r->isPlay);
    std::vector<int> shots;
    for (const Cannon* c : run.cannons) shots.push_back(c->n);
    run.t.Simulate(2.0f);
    for (std::size_t i = 0; i < run.cannons.size(); ++i) EXPECT_EQ(run.cannons[i]->n, shots[i]);

    // Restarted: everything moves again from its authored phase; pickups take their members back.
    std::vector<engine::Ref<Player>> fromPickups;
    for (const PlayerSubject* s : run.groups) {
        fromPickups.insert(fromPickups.end(), s->PlayerHandlerList().begin(), s->PlayerHandlerList().end());
    }
    GameEvents::OnRestartGame.Invoke();
    run.t.Step();
    for (const AnimatedObstacle* a : run.animated) {
        EXPECT_TRUE(a->GetAnimator()->IsInState("Play"));
        EXPECT_NEAR(a->GetAnimator()->GetNormalizedTime(), a->DelayAnimation(), 0.05f);
    }
    for (const RotatorObstacle* r : run.rotators) EXPECT_TRUE(r->isPlay);
    for (const auto& ref : fromPickups) EXPECT_FALSE(ref);
    run.t.Simulate(2.0f);
    for (std::size_t i = 0; i < run.cannons.size(); ++i) EXPECT_GT(run.cannons[i]->n, shots[i]);
}

}  // namespace

// Each level is checked on its own; across the two, every hazard kind has taken members
// (which hazard catches a centred crowd depends on the phase it meets, so one level alone
// may let a kind go without a loss).
TEST(LevelRun, CrowdOfThirtyThroughLevelsTwoAndThree)
{
    std::map<std::string, int> lost;
    std::set<std::string> kinds;
    RunLevel("levels/level_2.json", "level_2", lost, kinds);
    RunLevel("levels/level_3.json", "level_3", lost, kinds);
    EXPECT_EQ(kinds.size(), 9u);
    for (const std::string& kind : kinds) EXPECT_GT(lost[kind], 0) << kind << " took nobody";
}
