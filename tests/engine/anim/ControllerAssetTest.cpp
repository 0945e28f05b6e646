/*
 * Loads controller JSON and checks it both as data and in motion. Tests look up states and
 * parameters in a loaded controller, then give it to an Animator and step a World to see the
 * effect on states, floats and child transforms. Inline malformed JSON goes through the same
 * parser to check that it yields null and an error path in the LoadContext. The last test holds a
 * template instance and a copy of it to the same blade positions.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/Assets.h"
#include "engine/assets/LoadContext.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"

using namespace engine;

namespace {

bool HasParameter(const AnimatorController& c, const char* name, AnimatorParameterType type)
{
    // The lookup gives a negative index for an unknown name, so the range check must come first:
    // cast to size_t, -1 would become a huge subscript.
    const int i = c.FindParameter(name);
    return i >= 0 && c.Parameters()[static_cast<std::size_t>(i)].type == type;
}

}  // namespace

// The fight, the crowd and the enemies name these states and parameters letter for letter.
TEST(ControllerAssets, CharacterControllersCarryTheGameVocabulary)
{
    for (const char* path : {"controllers/member.json", "controllers/enemy.json"}) {
        SCOPED_TRACE(path);
        auto c = Assets::Load<AnimatorController>(path);
        ASSERT_NE(c, nullptr);
        for (const char* state : {"Run", "Dead", "Fight", "IdleFight", "Dance"}) {
            // Index 0 is a valid state, so only a negative result means missing.
            EXPECT_GE(c->FindState(state), 0) << state;
        }
        EXPECT_TRUE(HasParameter(*c, "BlendRun", AnimatorParameterType::Float));
        EXPECT_TRUE(HasParameter(*c, "BlendDead", AnimatorParameterType::Float));
        EXPECT_TRUE(HasParameter(*c, "Run", AnimatorParameterType::Trigger));
    }
    // Dereferenced below without a null check: the loop has already asserted that this path loads,
    // and a failed ASSERT leaves the test.
    auto member = Assets::Load<AnimatorController>("controllers/member.json");
    EXPECT_TRUE(HasParameter(*member, "Dance", AnimatorParameterType::Trigger));
    EXPECT_TRUE(HasParameter(*member, "isRun", AnimatorParameterType::Bool));
    EXPECT_EQ(member, Assets::Load<AnimatorController>("controllers/member.json"));  // shared

    // The finish: "Dance" trigger and isRun false make a running member dance, and stay.
    World world;
    auto* a = GameObject::Create("Member")->AddComponent<Animator>();
    a->SetController(member);
    a->SetTrigger("Dance");
    a->SetBool("isRun", false);
    // A full second leaves room for the fade into Dance and for an unwanted return to Run to show
    // up.
    world.Simulate(1.0f);
    EXPECT_TRUE(a->IsInState("Dance"));
}

TEST(ControllerAssets, HazardControllerLoadsItsClipFileAndMovesTheBlade)
{
    auto saw = Assets::Load<AnimatorController>("controllers/saw.json");
    ASSERT_NE(saw, nullptr);
    ASSERT_GE(saw->FindState("Play"), 0);
    ASSERT_TRUE(saw->States()[static_cast<std::size_t>(saw->FindState("Play"))].clip);
    EXPECT_TRUE(HasParameter(*saw, "Idle", AnimatorParameterType::Trigger));

    World world;
    GameObject* hazard = GameObject::Create("Saw");
    // The clip finds its target by name below the Animator's object, so this child has to be
    // called "Blade".
    Transform* blade = GameObject::Create("Blade", hazard->GetTransform())->GetTransform();
    auto* a = hazard->AddComponent<Animator>();
    a->SetController(saw);
    a->Play("Play", 0, 0.25f);  // half a second into the 2 s sweep
    // A zero-length tick applies the pose at the requested time without advancing it.
    world.Tick(0.0f);
    EXPECT_NEAR(blade->GetLocalPosition().x, 0.0f, 1e-4f);  // smooth sweep crosses the middle
    // Half a second more brings the clip to 1.0 s of 2 s, normalised 0.5, where the blade is at x
    // 1.5.
    world.Simulate(0.5f);
    EXPECT_NEAR(blade->GetLocalPosition().x, 1.5f, 1e-3f);

    auto blink = Assets::Load<AnimatorController>("controllers/blink.json");
    ASSERT_NE(blink, nullptr);
    auto* b = GameObject::Create("Blink")->AddComponent<Animator>();
    b->SetController(blink);
    b->SetTrigger("Play");
    for (int i = 0; i < 10; ++i) world.Tick(1.0f / 60.0f);  // Play starts on the first frame
    EXPECT_NEAR(b->GetFloat("blinkFX"), 1.0f, 1e-3f);
    // No further trigger is set: about 0.77 s after the start the state must have gone back to
    // Default by itself.
    world.Simulate(0.6f);
    EXPECT_TRUE(b->IsInState("Default"));
}

// A broken controller is refused with the JSON path of what is wrong.
TEST(ControllerAssets, MalformedControllersNameTheFaultyPath)
{
    struct Row {
        const char* json;
        const char* path;
    };
    // Array positions in the paths count from zero. In the keys row the times run 1 then 0, so the
    // second key, /keys/1, is the one reported. The last row has a transition with neither an exit
    // time nor a condition, and the path names the transition as a whole.
    const Row rows[] = {
        {R"({"states": []})", "/states"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})",
         "/transitions/0/to"},
        {R"({"parameters": [{"name": "x", "type": "int"}], "states": [{"name": "A"}]})", "/parameters/0/type"},
        {R"({"parameters": [{"name": "b", "type": "bool"}], "states": [{"name": "A"}],
             "transitions": [{"from": "*", "to": "A", "conditions": [{"parameter": "b", "greater": 1}]}]})",
         "/transitions/0/conditions/0"},
        {R"({"states": [{"name": "A", "motion": "Fly"}]})", "/states/0/motion"},
        {R"({"states": [{"name": "A", "clip": "nope"}]})", "/states/0/clip"},
        {R"({"clips": {"c": {"curves": [{"path": "X", "property": "color", "keys": [[0, [0, 0, 0]]]}]}},
             "states": [{"name": "A", "clip": "c"}]})",
         "/clips/c/curves/0/property"},
        {R"({"clips": {"c": {"curves": [{"property": "position", "keys": [[1, [0, 0, 0]], [0, [1, 1, 1]]]}]}},
             "states": [{"name": "A", "clip": "c"}]})",
         "/clips/c/curves/0/keys/1"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})", "/transitions/0"},
    };
    for (const Row& row : rows) {
        // A fresh context for each row keeps an earlier row's error text from satisfying a later
        // check.
        LoadContext ctx("controllers/test.json");
        auto c = AnimatorController::FromJson(nlohmann::json::parse(row.json), ctx);
        EXPECT_EQ(c, nullptr) << row.json;
        // The added colon marks the end of the path, so "/transitions/0" is not satisfied by an
        // error at "/transitions/0/to".
        EXPECT_NE(ctx.ErrorText().find(std::string(row.path) + ":"), std::string::npos)
            << "expected path " << row.path << " in: " << ctx.ErrorText();
    }
}

// Through the template loader: a hazard template animates its child once instantiated, and
// a copy of the live object animates the same way.
TEST(ControllerAssets, TemplateInstancesAnimateTheirChildren)
{
    World world;
    LoadContext ctx("templates/test_saw.json");
    auto prefab = Prefab::FromJson(nlohmann::json::parse(R"({
        "name": "Saw",
        "components": [{"type": "Animator", "controller": "controllers/saw.json"}],
        "children": [{"name": "Blade", "position": [0, 0.5, 0],
                      "components": [{"type": "MeshRenderer", "mesh": "Cylinder"}]}]})"),
                                   ctx);
    ASSERT_NE(prefab, nullptr) << ctx.ErrorText();
    GameObject* saw = Instantiate(*prefab, Vector3(0, 0, 10), Quat::Identity());
    ASSERT_NE(saw, nullptr);
    // Copied before anything plays, so both objects start in Idle and are then driven separately.
    GameObject* copy = Instantiate(saw, Vector3(3, 0, 10), Quat::Identity());
    for (GameObject* g : {saw, copy}) {
        auto* a = g->GetComponent<Animator>();
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->IsInState("Idle"));
        a->Play("Play", 0, 0.5f);  // the far end of the sweep
    }
    world.Tick(0.0f);
    for (GameObject* g : {saw, copy}) {
        const Transform* blade = g->GetTransform()->Find("Blade");
        EXPECT_NEAR(blade->GetLocalPosition().x, 1.5f, 1e-3f);
    }

    // "Idle" brings the blade back to where the template put it.
    for (GameObject* g : {saw, copy}) g->GetComponent<Animator>()->SetTrigger("Idle");
    // Two seconds outlast the fade, so the comparison below can be exact instead of within a
    // tolerance.
    world.Simulate(2.0f);
    EXPECT_EQ(saw->GetTransform()->Find("Blade")->GetLocalPosition(), Vector3(0, 0.5f, 0));
}
