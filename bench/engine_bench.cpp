// Per-frame cost of the World and the cost of making and destroying template instances.
#include <benchmark/benchmark.h>

#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldList.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

class Spinner : public Component {
    THRONG_COMPONENT(Spinner)
public:
    float speed = 1.0f;
    float angle = 0.0f;
    void FixedUpdate() override { angle += speed * Time::DeltaTime(); }
    void Update() override { angle *= 0.999f; }
};

void Spinner::Reflect(FieldList<Spinner>& f) { f.Field("speed", &Spinner::speed); }
THRONG_REGISTER_COMPONENT(Spinner, "BenchSpinner")

// 10,000 objects, one component each with Update and FixedUpdate; frames of 1/50 s so that
// every frame runs exactly one fixed step. Reported per component per frame.
void BM_WorldFrame(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    World world;
    for (int i = 0; i < count; ++i) GameObject::Create("o")->AddComponent<Spinner>();
    world.Tick(0.02f);
    for (auto _ : state) world.Tick(0.02f);
    state.counters["ns_per_component_frame"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WorldFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A 10-object template: instantiate, then destroy at the end of the frame.
void BM_InstantiateDestroy(benchmark::State& state)
{
    nlohmann::json root = {{"name", "root"}, {"components", {{{"type", "BenchSpinner"}, {"speed", 2.0}}}}};
    root["children"] = nlohmann::json::array();
    for (int i = 0; i < 9; ++i) {
        std::string name = "c";
        name += std::to_string(i);
        root["children"].push_back(
            {{"name", name}, {"position", {0, i, 0}}, {"components", {{{"type", "BenchSpinner"}}}}});
    }
    LoadContext ctx("bench template");
    auto prefab = Prefab::FromJson(root, ctx);
    if (!prefab) {
        state.SkipWithError(ctx.ErrorText().c_str());
        return;
    }
    World world;
    for (auto _ : state) {
        GameObject* g = Instantiate(*prefab, glm::vec3(0), glm::quat(1, 0, 0, 0));
        Object::Destroy(g);
        world.Tick(0.0f);
    }
}
BENCHMARK(BM_InstantiateDestroy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
