// One frame (exactly one physics step) of the whole crowd running on a road: the leader
// steering, N members pulling, casting their ground rays, animating, colliding.
#include <benchmark/benchmark.h>

#include <cmath>

#include "crowd/Player.h"
#include "crowd/PlayerSystem.h"
#include "engine/assets/Assets.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "fight/FightManager.h"
#include "game/GameAssets.h"
#include "game/GameManager.h"

using namespace engine;

namespace {

struct Crowd {
    World world;
    PlayerSystem* leader = nullptr;

    explicit Crowd(int members)
    {
        world.SetActiveScene(world.CreateScene("Bench", 1));
        GameManager::PlayersGame.clear();
        GameObject* holder = GameObject::Create("GameAssets");
        holder->AddComponent<FightManager>();
        auto* assets = holder->AddComponent<GameAssets>();
        assets->PfPlayerTransform = Assets::Load<Prefab>("templates/crowd/member.json");
        assets->PfPointTransform = Assets::Load<Prefab>("templates/crowd/leader.json");

        GameObject* road = GameObject::Create("Road");
        road->SetTag("Ground");
        road->SetLayer(LayerMask::NameToLayer("Road"));
        road->GetTransform()->SetPosition({0, -0.5f, 500});
        road->AddComponent<BoxCollider>()->SetSize({400, 1, 1200});

        GameObject* point = Instantiate(*assets->PfPointTransform, glm::vec3(0), glm::quat(1, 0, 0, 0));
        leader = point->GetComponent<PlayerSystem>();
        // A loose square block behind the leader, so members neither pile up nor fall.
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(members))));
        for (int i = 0; i < members; ++i) {
            const glm::vec3 at((i % side - side / 2) * 0.6f, 0.0f, -(i / side) * 0.6f);
            if (Player* p = PlayerSystem::CreatePlayer(1, leader->GetTransform(), at, 0.0f, State::Move)) {
                GameManager::PlayersGame.emplace_back(p);
            }
        }
        world.Tick(0.02f);
        leader->SetState(State::Move);
        world.GetInput().PushPointerDown(540, 1500);
        for (int i = 0; i < 50; ++i) world.Tick(0.02f);  // grown, running
    }
    ~Crowd() { GameManager::PlayersGame.clear(); }
};

void BM_CrowdStep(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Crowd crowd(n);
    for (auto _ : state) crowd.world.Tick(0.02f);
    state.counters["members_alive"] = static_cast<double>(GameManager::PlayersGame.size());
    state.counters["ns_per_member_step"] = benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CrowdStep)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
