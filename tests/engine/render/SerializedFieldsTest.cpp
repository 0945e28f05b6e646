/*
 * Sends components through JSON by way of the ComponentRegistry. One test writes a fresh component
 * of each listed type, reads that JSON into a second one and compares what the second one writes.
 * The other feeds in hand-written JSON and checks the getters, then the error text for wrong keys
 * and values. Errors gather in the LoadContext given to each read, so that is where a test learns
 * that a read went wrong.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/LoadContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/vcam/VirtualCamera.h"

using namespace engine;

namespace {

// Reads fields into a fresh component on obj, through the registry as the loader does.
Component* Read(GameObject* obj, const std::string& type, const nlohmann::json& fields, LoadContext& ctx)
{
    // Gives null for a type the registry does not know. The component joins obj before its fields
    // are read, and the fixups run last, once the fields are in. Read errors stay in ctx and do
    // not change the return value.
    const TypeInfo* info = ComponentRegistry::Instance().Find(type);
    if (info == nullptr) return nullptr;
    Component* c = obj->AddComponent(info->createComponent());
    info->ReadFields(c, fields, ctx);
    ctx.RunFixups();
    return c;
}

}  // namespace

// Every component of the animation, render and camera layers writes its fields and reads
// them back unchanged.
TEST(SerializedFields, AnimationRenderAndCameraComponentsRoundTrip)
{
    World world;
    for (const char* type : {"Animator", "MeshRenderer", "SkinnedMeshRenderer", "ParticleSystem", "TrailRenderer",
                             "TextMesh", "Camera", "Light", "VirtualCamera", "CameraBrain"}) {
        SCOPED_TRACE(type);
        const TypeInfo* info = ComponentRegistry::Instance().Find(type);
        // Fatal, since info is used on the next lines; it also ends the test for the types still
        // to come.
        ASSERT_NE(info, nullptr);
        GameObject* a = GameObject::Create("A");
        Component* original = a->AddComponent(info->createComponent());
        EXPECT_STREQ(original->TypeName(), type);
        SaveContext save(a);
        const nlohmann::json written = info->WriteFields(original, save);

        GameObject* b = GameObject::Create("B");
        LoadContext ctx("round-trip");
        Component* copy = Read(b, type, written, ctx);
        EXPECT_FALSE(ctx.HasErrors()) << ctx.ErrorText();
        SaveContext again(b);
        EXPECT_EQ(info->WriteFields(copy, again), written);
    }
}

TEST(SerializedFields, AuthoredValuesArriveAndMistakesAreNamed)
{
    World world;
    GameObject* g = GameObject::Create("Thing");
    LoadContext ctx("templates/thing.json");
    auto* mesh = static_cast<MeshRenderer*>(
        Read(g, "MeshRenderer", {{"mesh", "Torus"}, {"material", {{"color", "#FF8000"}, {"floats", {{"_Active", 1}}}}}}, ctx));
    auto* animator = static_cast<Animator*>(Read(g, "Animator", {{"controller", "controllers/member.json"}}, ctx));
    auto* vcam = static_cast<VirtualCamera*>(
        Read(g, "VirtualCamera", {{"body", "None"}, {"fieldOfView", 50}, {"noise", {{"amplitudeGain", 2}}}}, ctx));
    ASSERT_FALSE(ctx.HasErrors()) << ctx.ErrorText();
    EXPECT_EQ(mesh->GetMesh(), PrimitiveMesh::Torus);
    // #FF8000 has green 0x80, which is 128 of 255, about 0.502.
    EXPECT_FLOAT_EQ(mesh->GetColor().g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(mesh->GetMaterial().GetFloat("_Active"), 1.0f);
    ASSERT_NE(animator->GetController(), nullptr);
    // The JSON above does not name this state; it comes with the controller.
    EXPECT_EQ(animator->GetCurrentStateName(), "Run");
    EXPECT_EQ(vcam->GetBody(), VirtualCameraBody::None);
    EXPECT_FLOAT_EQ(vcam->GetFieldOfView(), 50.0f);
    EXPECT_FLOAT_EQ(vcam->GetNoiseAmplitudeGain(), 2.0f);

    // A fresh context keeps these errors apart from ctx. Both reads share it and all three paths
    // must be in its text, so one mistake may not keep the others from being reported.
    LoadContext bad("templates/bad.json");
    Read(g, "MeshRenderer", {{"mesh", "Teapot"}, {"material", {{"shine", 1}}}}, bad);
    Read(g, "VirtualCamera", {{"noise", {{"amplitude", 1}}}}, bad);
    EXPECT_NE(bad.ErrorText().find("/mesh: expected one of Box"), std::string::npos) << bad.ErrorText();
    EXPECT_NE(bad.ErrorText().find("/material/shine"), std::string::npos) << bad.ErrorText();
    EXPECT_NE(bad.ErrorText().find("/noise/amplitude"), std::string::npos) << bad.ErrorText();
}
