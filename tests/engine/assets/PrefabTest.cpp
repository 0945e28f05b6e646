/*
 * Feeds small JSON templates through the prefab loader and checks the objects that come out. The
 * tests put texts under asset paths with TempAssets, make a World, load a Prefab by path and
 * instantiate it, then read the Probe components that hold one value of each kind. Errors show at
 * two stages: a bad file gives a null Prefab at load, while a path that leads nowhere fails only
 * at Instantiate, once there is a tree to search. Text of the error lines is matched through
 * LogCapture.
 */
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "TestComponents.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Paths in a template are read from inside its own instance: "Label" is the child and "." the
// object itself. The label "+5", the count 5 and the position y = 1 are the values that the nested
// uses below either keep or replace.
const char* GATE = R"({
  "name": "Gate", "tag": "Gate", "position": [0, 1, 0],
  "components": [{"type": "Probe", "count": 5, "label": "+5", "target": "Label", "anchor": "."}],
  "children": [
    {"name": "Label", "position": [0, 2, 0], "components": [{"type": "Probe", "label": "text"}]}
  ]
})";

// Nests the gate twice. GateA replaces only name and position; GateB also overrides fields of its
// child ("Label") and of its own root ("."), so the two can be compared after one load.
const char* TRACK = R"({
  "name": "Track",
  "components": [{"type": "Probe", "count": 1, "speed": 2.5, "flag": true, "label": "root", "mode": "Fast",
                  "offset": [1, 2, 3], "turn": [0, 90, 0], "color": "#FF8000", "list": [3, 1, 2],
                  "target": "Gates/GateA/Label", "other": "Gates/GateB", "points": ["Gates/GateA", "Gates/GateB"],
                  "spawn": "templates/gate.json"}],
  "children": [
    {"name": "Gates", "children": [
      {"template": "templates/gate.json", "name": "GateA", "position": [0, 0, 10]},
      {"template": "templates/gate.json", "name": "GateB", "position": [0, 0, 20],
       "overrides": [{"path": "Label", "type": "Probe", "fields": {"label": "x2"}},
                     {"path": ".", "type": "Probe", "fields": {"count": 2, "label": "x2"}}]}
    ]}
  ]
})";

}  // namespace

// Instantiates the track at z = 5 and compares each field with its JSON text. The countAtAwake and
// targetAtAwake copies, taken inside Awake, prove that values and references were in place before
// it ran.
TEST(Prefab, LoadsEveryFieldKindAndResolvesPathsBeforeAwake)
{
    TempAssets assets({{"templates/gate.json", GATE}, {"templates/track.json", TRACK}});
    World world;
    auto track = Assets::Load<Prefab>("templates/track.json");
    ASSERT_TRUE(track);
    GameObject* g = Instantiate(*track, {0, 0, 5}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(g, nullptr);
    auto* p = g->GetComponent<Probe>();
    // The member starts at -1, so 1 means that Awake ran and saw the loaded count.
    EXPECT_EQ(p->countAtAwake, 1);
    EXPECT_TRUE(p->targetAtAwake);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->mode, ProbeMode::Fast);
    EXPECT_EQ(p->offset, glm::vec3(1, 2, 3));
    // The JSON gives angles in degrees: 90 about y carries the z axis onto the x axis, so x comes
    // out as 1. The tolerance takes up rounding in the rotation.
    EXPECT_NEAR((p->turn * glm::vec3(0, 0, 1)).x, 1.0f, 1e-5f);
    // The middle pair of "#FF8000" is hex 80, which is 128 of 255, about 0.502.
    EXPECT_NEAR(p->color.g, 128.0f / 255.0f, 1e-3f);
    EXPECT_EQ(p->list, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(p->target.Get(), g->GetTransform()->Find("Gates/GateA/Label")->GetGameObject());
    // The same kind of path serves objects, components and transforms; the type of the field
    // decides what is taken from the object found there.
    EXPECT_EQ(p->other.Get(), g->GetTransform()->Find("Gates/GateB")->GetGameObject()->GetComponent<Probe>());
    ASSERT_EQ(p->points.size(), 2u);
    EXPECT_EQ(p->points[1].Get(), g->GetTransform()->Find("Gates/GateB"));
    EXPECT_EQ(p->spawn, Assets::Load<Prefab>("templates/gate.json"));  // shared by reference

    // The nested instance's own references point inside that instance.
    auto* gateA = g->GetTransform()->Find("Gates/GateA")->GetGameObject()->GetComponent<Probe>();
    EXPECT_EQ(gateA->target->GetTransform(), g->GetTransform()->Find("Gates/GateA/Label"));
    EXPECT_EQ(gateA->anchor.Get(), g->GetTransform()->Find("Gates/GateA"));
    EXPECT_EQ(gateA->label, "+5");
    EXPECT_EQ(gateA->GetGameObject()->GetTag(), "Gate");
    // The instance's position replaces the template's [0, 1, 0] instead of adding to it: y is 0,
    // and z is 5 from the root plus 10 from GateA.
    EXPECT_EQ(g->GetTransform()->Find("Gates/GateA")->GetPosition(), glm::vec3(0, 0, 15));
}

// Overrides must touch neither the sibling made from the same template nor the shared Prefab.
// GateB has count 2 and label "x2", GateA's label still reads "text", and a gate made afterwards
// has count 5 again.
TEST(Prefab, OverridesChangeOnlyTheirInstance)
{
    TempAssets assets({{"templates/gate.json", GATE}, {"templates/track.json", TRACK}});
    World world;
    GameObject* g = Instantiate(*Assets::Load<Prefab>("templates/track.json"));
    Transform* t = g->GetTransform();
    EXPECT_EQ(t->Find("Gates/GateB")->GetGameObject()->GetComponent<Probe>()->count, 2);
    EXPECT_EQ(t->Find("Gates/GateB/Label")->GetGameObject()->GetComponent<Probe>()->label, "x2");
    EXPECT_EQ(t->Find("Gates/GateA/Label")->GetGameObject()->GetComponent<Probe>()->label, "text");
    // A fresh instance of the template itself is untouched.
    GameObject* gate = Instantiate(*Assets::Load<Prefab>("templates/gate.json"));
    EXPECT_EQ(gate->GetComponent<Probe>()->count, 5);
}

// Copies an object changed since it was built, so the copy has to come from live values and not
// from the template: count is 9, not 5. A reference into the copied tree moves to the matching
// object of the copy, while one that leaves the tree keeps its target.
TEST(Prefab, CopyOfALiveObjectRemapsInnerReferencesAndKeepsOuterOnes)
{
    TempAssets assets({{"templates/gate.json", GATE}});
    World world;
    GameObject* outside = GameObject::Create("outside");
    GameObject* gate = Instantiate(*Assets::Load<Prefab>("templates/gate.json"));
    auto* probe = gate->GetComponent<Probe>();
    probe->count = 9;
    probe->other = outside->AddComponent<Probe>();
    GameObject* copy = Instantiate(gate, {5, 0, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    auto* cp = copy->GetComponent<Probe>();
    EXPECT_EQ(cp->count, 9);
    // If this still named the original's Label, the copy would act on the object it was made from.
    EXPECT_EQ(cp->target->GetTransform(), copy->GetTransform()->Find("Label"));
    EXPECT_EQ(cp->other.Get(), probe->other.Get());
    EXPECT_EQ(copy->GetTransform()->GetPosition(), glm::vec3(5, 0, 0));
}

// Runs a table of faulty files, each with one mistake. A load must return null and log where the
// mistake sits, as a JSON path such as /components/0/count, and what was expected there.
TEST(Prefab, BrokenAssetsAreRefusedWithFileJsonPathAndExpectation)
{
    struct Case {
        const char* name;
        const char* json;
        const char* expected;  // part of the error line
    };
    // For the missing template the line chains two places: the path of the reference in the outer
    // file, then the file that could not be opened. Some rows leave out the file name and match
    // only the rest of the line.
    const Case cases[] = {
        {"malformed", R"({"name": "x", )", "broken.json: /: malformed JSON"},
        {"unknown component", R"({"components": [{"type": "Nope"}]})",
         "broken.json: /components/0/type: unknown component type \"Nope\""},
        {"unknown field", R"({"components": [{"type": "Probe", "cuont": 1}]})",
         "broken.json: /components/0/cuont: unknown field \"cuont\" of Probe"},
        {"wrong type", R"({"components": [{"type": "Probe", "speed": "fast"}]})",
         "broken.json: /components/0/speed: expected a number, got a string"},
        {"not an integer", R"({"components": [{"type": "Probe", "count": 1.5}]})",
         "/components/0/count: expected an integer"},
        {"bad enum", R"({"components": [{"type": "Probe", "mode": "Medium"}]})",
         "/components/0/mode: expected one of Slow, Fast, got \"Medium\""},
        {"short vector", R"({"position": [1, 2]})", "broken.json: /position: expected an array of 3 numbers"},
        {"bad colour", R"({"components": [{"type": "Probe", "color": "#GG0000"}]})", "/components/0/color: expected a colour"},
        {"unknown key", R"({"nmae": "x"})", "broken.json: /nmae: unknown key \"nmae\""},
        {"missing template", R"({"children": [{"template": "templates/none.json"}]})",
         "/children/0/template: in templates/none.json: /: cannot open asset file \"templates/none.json\""},
        {"path outside assets", R"({"components": [{"type": "Probe", "spawn": "../secret.json"}]})",
         "must be relative and stay inside the assets folder"},
        {"bad layer", R"({"layer": "Nowhere"})", "broken.json: /layer: unknown layer \"Nowhere\""},
    };
    for (const Case& c : cases) {
        // Assets, world and log are new for each row, so an error of one case can't satisfy the
        // next.
        TempAssets assets({{"broken.json", c.json}});
        World world;
        LogCapture log;
        EXPECT_EQ(Assets::Load<Prefab>("broken.json"), nullptr) << c.name;
        // On a mismatch the first logged line is printed beside the case name; the empty check
        // keeps the index valid when nothing was logged.
        EXPECT_TRUE(log.Contains(LogType::Error, c.expected)) << c.name << ": "
                                                              << (log.Entries().empty() ? "" : log.Entries()[0].message);
    }
}

// The file itself is well formed, so loading succeeds, and the missing path is found when the
// instance is built. The caller gets null, and no Probe of the half-built tree may stay in the
// world.
TEST(Prefab, DanglingReferenceRefusesTheInstanceWithoutWakingIt)
{
    TempAssets assets({{"t.json", R"({"name": "t", "components": [{"type": "Probe", "target": "Missing/Child"}]})"}});
    World world;
    auto prefab = Assets::Load<Prefab>("t.json");
    ASSERT_TRUE(prefab);  // paths are checked against the built tree
    LogCapture log;
    EXPECT_EQ(Instantiate(*prefab), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "t.json: /components/0/target: no object at path \"Missing/Child\""));
    EXPECT_EQ(world.FindObjectOfType<Probe>(), nullptr);
    // Has no check of its own: a frame must simply run through after the refusal.
    world.Tick(0.02f);
}

// Writes each registered component to JSON, reads that into a second one and writes again.
// Comparing the two texts needs no knowledge of the fields, so a newly registered component is
// covered without a change here.
TEST(Prefab, EveryRegisteredComponentRoundTripsItsFields)
{
    World world;
    for (const TypeInfo* info : ComponentRegistry::Instance().All()) {
        // Types without a factory can't be made from the registry and are passed over.
        if (!info->createComponent) continue;
        GameObject* g = GameObject::Create(info->name);
        Component* c = g->AddComponent(info->createComponent());
        SaveContext save(g);
        const nlohmann::json written = info->WriteFields(c, save);
        // This one is never attached to an object; only its fields are read and written.
        auto fresh = info->createComponent();
        LoadContext ctx(info->name);
        LogCapture log;
        EXPECT_TRUE(info->ReadFields(fresh.get(), written, ctx)) << info->name << ": " << ctx.ErrorText();
        SaveContext again(g);
        EXPECT_EQ(info->WriteFields(fresh.get(), again), written) << info->name;
    }
}
