// The crowd separation alone: N members on a road 5 wide (rows of eleven, about as dense as
// the game packs a crowd), each pulled forward and toward the middle of the road, kept in
// the road's lane. After a few steps to settle, every iteration hands the same step's bodies
// to the solver and solves them, as the physics step does with a crowd.
//
//   BM_Separation/N      one step of N members; pairs: the near pairs of that step

#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/physics/SoftContactSolver.h"

namespace {

using engine::SoftContactSolver;
using engine::Vector3;

constexpr float DT = 0.02f;
constexpr float SPACING = 0.42f;
constexpr int PER_ROW = 11;
constexpr int WARM_UP_STEPS = 20;

void BM_Separation(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> jitter(-0.05f, 0.05f), size(0.18f, 0.25f);
    std::vector<SoftContactSolver::Body> bodies(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        SoftContactSolver::Body& b = bodies[static_cast<std::size_t>(i)];
        b.center = Vector3((static_cast<float>(i % PER_ROW) - 5.0f) * SPACING + jitter(rng), 0.5f,
                           -static_cast<float>(i / PER_ROW) * SPACING + jitter(rng));
        b.radius = size(rng);
        b.halfHeight = 0.48f;
        b.laneMin = -2.5f;
        b.laneMax = 2.5f;
        b.group = b.softMask = 1u << 8;
    }
    // Pulled forward and toward the middle, each at its own pace.
    const auto pull = [&] {
        for (SoftContactSolver::Body& b : bodies) b.velocity = Vector3(-0.5f * b.center.x + jitter(rng), 0.0f, 6.0f + 10.0f * jitter(rng));
    };
    SoftContactSolver solver;
    const auto solve = [&] {
        solver.Clear();
        for (const SoftContactSolver::Body& b : bodies) solver.Add(b);
        solver.Solve(DT);
    };
    // The crowd settles for a few steps; then every iteration solves the same step again.
    for (int i = 0; i < WARM_UP_STEPS; ++i) {
        pull();
        solve();
        for (std::size_t k = 0; k < bodies.size(); ++k) {
            bodies[k] = solver.Bodies()[k];
            bodies[k].center += bodies[k].velocity * DT;
        }
    }
    pull();
    for (auto _ : state) solve();
    state.counters["pairs"] = static_cast<double>(solver.PairCount());
}
BENCHMARK(BM_Separation)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
