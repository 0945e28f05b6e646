// The crowd at scale, one frame being exactly one physics step (frames of 0.02 s):
// - BM_CrowdStep: N members led forward on a wide field, a fixed number of steps;
// - BM_GateBurst: an x2 gate taken by a crowd of 2,500 on the standard road, the worst frame
//   of the second after it;
// - BM_GameStep: the real game scene with a big crowd and the finger held;
// - BM_Teardown: a crowd of 5,000 destroyed at once, live or retired.
// Each fails (SkipWithError) when members die or are lost, so that a figure is never taken
// from a crowd that has fallen off. fast_path: members the crowd step moves at the end.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <cmath>
#include <string>
#include <vector>

#include "crowd/GateSpawn.h"
#include "crowd/Player.h"
#include "crowd/PlayerSystem.h"
#include "crowd/PortalObstacle.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/files/Files.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsSystem.h"
#include "fight/FightManager.h"
#include "game/GameAssets.h"
#include "game/GameEvents.h"
#include "game/GameManager.h"

using namespace engine;

namespace {

std::string ScratchDataFolder()
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("throng-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

constexpr float STEP = 0.02f;
constexpr int STEPS = 200;  // 4 s of running per figure: ~25 units, far from the field's end

int Live() { return static_cast<int>(GameManager::PlayersGame.size()); }

// The game's singletons in a scene of their own, as the tests build them.
void AddGameAssets(bool withManager)
{
    GameObject* holder = GameObject::Create("GameAssets");
    holder->AddComponent<FightManager>();
    auto* assets = holder->AddComponent<GameAssets>();
    assets->PfPlayerTransform = Assets::Load<Prefab>("templates/crowd/member.json");
    assets->PfPointTransform = Assets::Load<Prefab>("templates/crowd/leader.json");
    if (withManager) {
        auto* gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
        gm->PlayerSettings(Assets::Load<Brisklane::PlayerSettings>("settings/player_settings.json"));
        gm->SetEnabled(false);  // only its tuning is needed
    }
}

// An empty scene of the world with the game's singletons and no crowd.
void OpenScene(World& world, bool withManager)
{
    world.SetActiveScene(world.CreateScene("Bench", 1));
    GameManager::PlayersGame.clear();
    AddGameAssets(withManager);
}

PlayerSystem* AddLeader()
{
    GameObject* point = Instantiate(*GameAssets::Instance()->PfPointTransform, glm::vec3(0), glm::quat(1, 0, 0, 0));
    auto* leader = point->GetComponent<PlayerSystem>();
    if (FightManager::instance) FightManager::instance->playerTarget = leader->GetTransform();
    return leader;
}

void AddRoad(const glm::vec3& centre, const glm::vec3& size)
{
    GameObject* road = GameObject::Create("Road");
    road->SetTag("Ground");
    road->SetLayer(LayerMask::NameToLayer("Road"));
    road->GetTransform()->SetPosition(centre);
    road->AddComponent<BoxCollider>()->SetSize(size);
}

// A block of members behind the leader, `across` abreast at the given spacing.
void AddBlock(PlayerSystem* leader, int members, int across, float spacing)
{
    for (int i = 0; i < members; ++i) {
        const glm::vec3 at((static_cast<float>(i % across) - static_cast<float>(across - 1) * 0.5f) * spacing, 0.0f,
                           -static_cast<float>(i / across) * spacing);
        if (Player* p = PlayerSystem::CreatePlayer(1, leader->GetTransform(), at, 0.0f, State::Move)) {
            GameManager::PlayersGame.emplace_back(p);
        }
    }
}

// CPU time of this thread, ms: on a shared machine wall time also counts the neighbours.
double CpuMilliseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

void BM_CrowdStep(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    World world;
    OpenScene(world, false);
    AddRoad({0, -0.5f, 400}, {400, 1, 1200});  // z from -200 to 1000
    PlayerSystem* leader = AddLeader();
    const int across = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    AddBlock(leader, n, across, 0.6f);
    for (int i = 0; i < 20; ++i) world.Tick(STEP);  // grown
    leader->SetState(State::Move);
    world.GetInput().PushPointerDown(540, 1500);
    for (int i = 0; i < 50; ++i) world.Tick(STEP);  // running
    for (auto _ : state) world.Tick(STEP);
    state.counters["members_alive"] = Live();
    state.counters["fast_path"] = static_cast<double>(world.GetOrAddSystem<PhysicsSystem>().FastBodyCount());
    state.counters["ns_per_member_step"] = benchmark::Counter(
        static_cast<double>(n) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (Live() < n) state.SkipWithError((std::to_string(n - Live()) + " members died").c_str());
    GameManager::PlayersGame.clear();
}
BENCHMARK(BM_CrowdStep)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(20000)->Iterations(STEPS)->Unit(benchmark::kMillisecond);

// 2,500 members running on the standard road (5 units wide) take an x2 gate; the frames of
// the following second are timed one by one (CPU time). Lost: members made that are not alive a second
// later.
void BM_GateBurst(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        World world;
        OpenScene(world, true);
        for (int i = 0; i < 30; ++i) {
            GameObject* road = Instantiate(*Assets::Load<Prefab>("templates/track/road.json"),
                                           glm::vec3(0, -0.5f, -250.0f + 20.0f * static_cast<float>(i)), glm::quat(1, 0, 0, 0));
            (void)road;
        }
        PlayerSystem* leader = AddLeader();
        AddBlock(leader, n, 11, 0.4f);
        for (int i = 0; i < 20; ++i) world.Tick(STEP);
        leader->SetState(State::Move);
        world.GetInput().PushPointerDown(540, 1500);
        for (int i = 0; i < 50; ++i) world.Tick(STEP);
        const int before = Live();
        GameObject* g = Instantiate(*Assets::Load<Prefab>("templates/pickups/gate_multiply.json"), glm::vec3(0),
                                    glm::quat(1, 0, 0, 0));
        auto* gate = g->GetComponent<PortalObstacle>();
        gate->AddPlayer(2);
        world.Tick(STEP);
        // The front member touches it.
        Player* front = GameManager::PlayersGame.front().Get();
        for (const auto& m : GameManager::PlayersGame) {
            if (m->GetPosition().z > front->GetPosition().z) front = m.Get();
        }
        state.ResumeTiming();
        const double start = CpuMilliseconds();
        gate->TakeSubject(front->GetTransform(), leader->GetTransform());
        double worst = 0.0;
        for (int i = 0; i < 50; ++i) {
            const double t0 = CpuMilliseconds();
            world.Tick(STEP);
            worst = std::max(worst, CpuMilliseconds() - t0);
        }
        const double total = CpuMilliseconds() - start;
        state.PauseTiming();
        const int lost = 2 * before - Live();
        state.counters["worst_frame_ms"] = worst;
        state.counters["mean_frame_ms"] = total / 50.0;
        state.counters["members"] = Live();
        state.counters["lost"] = lost;
        GameManager::PlayersGame.clear();
        if (lost > 0) {
            state.SkipWithError((std::to_string(lost) + " members lost").c_str());
            break;  // timing may not resume after an error
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GateBurst)->Arg(2500)->Iterations(1)->Unit(benchmark::kMillisecond);

// The game scene as the player gets it (its first level), the road continued behind the
// start, N members placed at the crowd's spacing and the finger held; 100 frames of play.
void BM_GameStep(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    // Level 1 from a scratch folder: the player's stored progress would pick another level
    // (and its gates would grow the crowd while it is measured).
    Files::SetPersistentDataPath(ScratchDataFolder());
    GameManager::OverrideFirstLevel(0);
    World world;
    GameManager::PlayersGame.clear();
    if (SceneManager::LoadSceneNow(1) == nullptr) {
        state.SkipWithError("the game scene did not load");
        return;
    }
    for (int i = 0; i < 3; ++i) world.Tick(STEP);
    GameEvents::OnGameStart.Invoke();
    world.Tick(STEP);
    GameManager* gm = GameManager::Instance();
    PlayerSystem* leader = gm != nullptr ? gm->GetPlayerSystem() : nullptr;
    if (leader == nullptr || GameManager::PlayersGame.empty()) {
        state.SkipWithError("no leader or no crowd in the game scene");
        return;
    }
    for (int i = 0; i < 60; ++i) AddRoad({0, -0.5f, -15.0f - 20.0f * static_cast<float>(i)}, {5, 1, 20});
    world.Tick(STEP);
    const Ref<Transform> toucher(GameManager::PlayersGame.front()->GetTransform());
    GateSpawn::Spawn(toucher, Ref<Transform>(leader->GetTransform()), n - Live());
    for (int i = 0; i < 20; ++i) world.Tick(STEP);  // grown
    world.GetInput().PushPointerDown(540, 1500);
    world.Tick(STEP);
    const int before = Live();
    for (auto _ : state) world.Tick(STEP);
    state.counters["members_alive"] = Live();
    state.counters["fast_path"] = static_cast<double>(world.GetOrAddSystem<PhysicsSystem>().FastBodyCount());
    if (Live() < before * 99 / 100) state.SkipWithError((std::to_string(before - Live()) + " members died").c_str());
    GameManager::PlayersGame.clear();
}
BENCHMARK(BM_GameStep)->Arg(1000)->Arg(5000)->Arg(10000)->Iterations(100)->Unit(benchmark::kMillisecond);

// A crowd of N destroyed at once, as a lost level's end does: the frame of the destroys and
// the frame after it (CPU time). Arg 1: N live members on a wide field; arg 0: N members that
// fell off and were retired.
void BM_Teardown(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const bool live = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        World world;
        OpenScene(world, false);
        if (live) AddRoad({0, -0.5f, 400}, {400, 1, 1200});
        PlayerSystem* leader = AddLeader();
        leader->SetState(State::Move);  // deaths are listed
        AddBlock(leader, n, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))), 0.6f);
        for (int i = 0; i < (live ? 20 : 150); ++i) world.Tick(STEP);
        std::vector<Ref<Player>> doomed(GameManager::PlayersGame.begin(), GameManager::PlayersGame.end());
        doomed.insert(doomed.end(), leader->DeathPlayerList().begin(), leader->DeathPlayerList().end());
        int retired = 0;
        for (const auto& m : doomed) retired += m && m->IsRetired() ? 1 : 0;
        state.ResumeTiming();
        const double start = CpuMilliseconds();
        for (const auto& m : doomed) {
            if (m) m->DestoyPlayer();
        }
        world.Tick(STEP);
        world.Tick(STEP);
        state.counters["teardown_ms"] = CpuMilliseconds() - start;
        state.counters["members"] = static_cast<double>(doomed.size());
        state.counters["retired"] = retired;
        state.PauseTiming();
        GameManager::PlayersGame.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Teardown)->Args({5000, 1})->Args({5000, 0})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
