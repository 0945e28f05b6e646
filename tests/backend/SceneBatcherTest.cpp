/*
 * Checks how renderers in a world become per-mesh instance lists for drawing. The fixture owns a
 * world, a camera and a batcher; a test adds meshes or characters, calls the gather step, then
 * reads the lists the batcher filled. Those lists hold the state of the last gather, so changes to
 * the scene show only after gathering again. Opaque and translucent meshes, near and far
 * characters and shadow proxies are held apart, and the last test tries the frustum helpers on
 * their own.
 */
#include <gtest/gtest.h>

#include "backend/SceneBatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/render/Camera.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderScene.h"
#include "engine/render/SkinnedMeshRenderer.h"

using namespace engine;
using throng::backend::CharacterDetail;
using throng::backend::CharacterInstance;
using throng::backend::INSTANCE_CASTS_SHADOW;
using throng::backend::INSTANCE_CHARACTER;
using throng::backend::InstanceData;
using throng::backend::SceneBatcher;

namespace {

// A camera at z = -10 looking along +z, and the batcher gathering from it.
class Batching : public ::testing::Test {
protected:
    // The world member is built before this body runs, which matters because objects are created
    // here without naming a world.
    Batching()
    {
        GameObject* g = GameObject::Create("Camera");
        g->SetTag("MainCamera");
        g->GetTransform()->SetPositionAndRotation(Vector3(0, 2, -10), Quat::Euler(0, 0, 0));
        camera = g->AddComponent<Camera>();
    }

    MeshRenderer* Mesh(PrimitiveMesh kind, const Vector3& position, const Color& color = Color::White())
    {
        GameObject* g = GameObject::Create("Mesh");
        g->GetTransform()->SetPosition(position);
        auto* r = g->AddComponent<MeshRenderer>();
        r->SetMesh(kind);
        r->SetColor(color);
        return r;
    }

    SkinnedMeshRenderer* Character(const Vector3& position)
    {
        GameObject* g = GameObject::Create("Character");
        g->GetTransform()->SetPosition(position);
        auto* r = g->AddComponent<SkinnedMeshRenderer>();
        // The blue channels differ (1.0 and 0.6), so a body colour swapped with the accent colour
        // would be noticed.
        r->SetBodyColor(Color{0.2f, 0.5f, 1.0f, 1.0f});
        r->SetAccentColor(Color{0.1f, 0.2f, 0.6f, 1.0f});
        return r;
    }

    // Passes no pixel scale, so the default applies and characters stay in the near list at any
    // distance; the level-of-detail test calls the batcher directly instead.
    void Gather()
    {
        const Transform* t = camera->GetTransform();
        batcher.Gather(*RenderScene::Current(), camera->CullingMatrix(), t->GetPosition(), t->Forward());
    }

    // An instance stores the top three rows of its matrix, so the translation is spread over the w
    // of each row.
    static Vector3 PositionOf(const InstanceData& d) { return {d.rows[0].w, d.rows[1].w, d.rows[2].w}; }

    World world;
    Camera* camera = nullptr;
    SceneBatcher batcher;
};

}  // namespace

TEST_F(Batching, EachCharacterIsOneInstanceWithElevenBones)
{
    for (int i = 0; i < 5; ++i) Character(Vector3(static_cast<float>(i) - 2.0f, 0, 0));
    Gather();
    EXPECT_EQ(batcher.CharacterCount(), 5);
    const auto& characters = batcher.Characters(CharacterDetail::Near);
    const auto& bones = batcher.BoneRows(CharacterDetail::Near);
    ASSERT_EQ(characters.size(), 5u) << "without a pixel scale every character is detailed";
    // Bone rows lie in one flat array, a block of BONE_ROWS for each character in the same order
    // as the character list.
    ASSERT_EQ(bones.size(), 5u * SceneBatcher::BONE_ROWS);
    EXPECT_TRUE(batcher.Characters(CharacterDetail::Far).empty());
    for (std::size_t k = 0; k < engine::PRIMITIVE_MESH_COUNT; ++k) {
        EXPECT_TRUE(batcher.Opaque(static_cast<PrimitiveMesh>(k)).empty()) << "bodies are not built-in meshes";
    }
    for (const CharacterInstance& c : characters) {
        EXPECT_FLOAT_EQ(c.body.b, 1.0f);
        EXPECT_FLOAT_EQ(c.accent.b, 0.6f);
        // The flags travel as a float in params.w, so they must be turned back into an integer
        // before a bit is tested.
        EXPECT_TRUE(static_cast<int>(c.params.w) & INSTANCE_CHARACTER);
    }
    // Character 2 stands at x = 0: its head sits on top, its parts between its feet and head.
    const std::size_t base = 2 * SceneBatcher::BONE_ROWS;
    const auto boneAt = [&](HumanoidBone b) {
        // Each bone takes three rows, so bone b of character 2 starts 3 * b rows after that
        // character's block; the w of those rows is its position.
        const std::size_t r = base + 3 * static_cast<std::size_t>(b);
        return Vector3(bones[r].w, bones[r + 1].w, bones[r + 2].w);
    };
    EXPECT_NEAR(boneAt(HumanoidBone::Head).y, 0.93f, 0.05f);
    EXPECT_NEAR(boneAt(HumanoidBone::Head).x, 0.0f, 1e-4f);
    for (std::size_t b = 0; b < engine::HUMANOID_BONE_COUNT; ++b) {
        const float y = boneAt(static_cast<HumanoidBone>(b)).y;
        EXPECT_GT(y, 0.0f);
        EXPECT_LT(y, 1.05f);
    }
    EXPECT_LT(boneAt(HumanoidBone::LowerLegL).y, boneAt(HumanoidBone::UpperLegL).y);
    EXPECT_LT(boneAt(HumanoidBone::UpperArmL).x, 0.0f) << "left is -x";
}

TEST_F(Batching, CharactersSeenSmallTakeTheLighterMesh)
{
    Character(Vector3(0, 0, -5));   // 5 units in front of the camera
    Character(Vector3(0, 0, 40));   // 50 units away
    // 1000 pixels per unit at one unit: one unit tall at 5 units is 200 pixels, at 50 it is 20.
    const Transform* t = camera->GetTransform();
    batcher.Gather(*RenderScene::Current(), camera->CullingMatrix(), t->GetPosition(), t->Forward(), 1000.0f);
    ASSERT_EQ(batcher.Characters(CharacterDetail::Near).size(), 1u);
    ASSERT_EQ(batcher.Characters(CharacterDetail::Far).size(), 1u);
    EXPECT_EQ(batcher.BoneRows(CharacterDetail::Far).size(), SceneBatcher::BONE_ROWS);
    // Row 2 is the z row of the first bone. The tolerance of 1 allows for the bone's offset from
    // the body's root at z = 40.
    EXPECT_NEAR(batcher.BoneRows(CharacterDetail::Far)[2].w, 40.0f, 1.0f) << "the far list holds the far body";
}

TEST_F(Batching, EachShadowCastingCharacterHasOneBodySizedProxy)
{
    Character(Vector3(0.0f));
    // Placed one unit aside, so the x of the single proxy tells which of the two characters it
    // came from.
    Character(Vector3(1.0f, 0.0f, 0.0f))->SetCastShadows(false);
    Gather();
    ASSERT_EQ(batcher.ShadowProxies().size(), 1u);
    const InstanceData& proxy = batcher.ShadowProxies()[0];
    EXPECT_TRUE(static_cast<int>(proxy.params.w) & INSTANCE_CASTS_SHADOW);
    EXPECT_NEAR(PositionOf(proxy).x, 0.0f, 1e-5f);
    // Standing, it reaches from the feet to the head, inside the trunk's width.
    const float height = glm::length(glm::vec3(proxy.rows[0].y, proxy.rows[1].y, proxy.rows[2].y));
    // A column's length is the scale along that local axis: x gives the width here and y the
    // height above. The centre less half the height is then the level of the feet.
    const float width = glm::length(glm::vec3(proxy.rows[0].x, proxy.rows[1].x, proxy.rows[2].x));
    EXPECT_NEAR(PositionOf(proxy).y - 0.5f * height, 0.0f, 0.05f);
    EXPECT_GT(height, 0.9f);
    EXPECT_LT(width, 0.26f);
}

TEST_F(Batching, ShaderFloatsComeFromBlockThenMaterialThenGlobals)
{
    SkinnedMeshRenderer* body = Character(Vector3(0.0f));
    body->GetMaterial().SetFloat("_Dead", 0.25f);
    // The character takes "_Active" from the block (0.5) and "_Dead" from its material (0.25), so
    // both sources must be merged into one params vector.
    MaterialPropertyBlock block;
    block.SetFloat("_Active", 0.5f);
    body->SetPropertyBlock(block);
    MeshRenderer* strip = Mesh(PrimitiveMesh::Plane, Vector3(0, 0, 5));
    strip->GetMaterial().SetFloat("_Checker", 8.0f);
    strip->SetCastShadows(false);
    // Set before gathering, since the instance data is filled from these values at that point.
    RenderScene::Current()->GlobalFloats().SetFloat("_Emission", 0.5f);
    Gather();

    const CharacterInstance& character = batcher.Characters(CharacterDetail::Near).at(0);
    EXPECT_FLOAT_EQ(character.params.x, 0.5f);
    EXPECT_FLOAT_EQ(character.params.y, 0.25f);
    const InstanceData& plane = batcher.Opaque(PrimitiveMesh::Plane).at(0);
    EXPECT_FLOAT_EQ(plane.params.x, 1.0f) << "unset \"_Active\" means joined";
    EXPECT_FLOAT_EQ(plane.params.z, 8.0f);
    EXPECT_FLOAT_EQ(plane.extra.x, 0.5f) << "a global float reaches every renderer";
    EXPECT_EQ(static_cast<int>(plane.params.w) & INSTANCE_CASTS_SHADOW, 0);
}

TEST_F(Batching, WhatTheCameraCannotSeeIsLeftOut)
{
    Mesh(PrimitiveMesh::Box, Vector3(0, 2, 10));                          // ahead
    Mesh(PrimitiveMesh::Box, Vector3(0, 2, -30));                         // behind
    Mesh(PrimitiveMesh::Box, Vector3(200, 2, 10));                        // far to the side
    Character(Vector3(0, 0, -40));                                        // behind
    // This box and the disabled one stand in plain view, so only their state can keep them out.
    // They do not count as culled either: the 3 expected below are the box behind, the box to the
    // side and the character.
    MeshRenderer* hidden = Mesh(PrimitiveMesh::Box, Vector3(1, 2, 10));
    hidden->GetGameObject()->SetActive(false);
    MeshRenderer* disabled = Mesh(PrimitiveMesh::Box, Vector3(-1, 2, 10));
    disabled->SetEnabled(false);
    Gather();
    EXPECT_EQ(batcher.Opaque(PrimitiveMesh::Box).size(), 1u);
    EXPECT_EQ(batcher.CharacterCount(), 0);
    EXPECT_EQ(batcher.CulledCount(), 3);

    // A big object whose centre is off screen still shows its near part.
    MeshRenderer* road = Mesh(PrimitiveMesh::Box, Vector3(0, -0.5f, -12));
    // The length of 40 around z = -12 spans -32 to 8, so the road's front end reaches 18 units
    // past the camera at z = -10.
    road->GetTransform()->SetLocalScale(Vector3(5, 1, 40));
    Gather();
    // The first box and the road. Lists that were not emptied between gathers would hold 3.
    EXPECT_EQ(batcher.Opaque(PrimitiveMesh::Box).size(), 2u);
}

TEST_F(Batching, TranslucentInstancesDrawFarToNear)
{
    const float depths[] = {4.0f, 20.0f, 9.0f, 14.0f};
    // Alpha 0.5 sends these to the translucent list, while the quad with alpha 1 below goes to the
    // opaque one. The depths are in neither rising nor falling order, so creation order cannot
    // pass for sorting: the list must read 20, 14, 9, 4.
    for (float z : depths) Mesh(PrimitiveMesh::Quad, Vector3(0, 2, z), Color{0.2f, 0.8f, 0.4f, 0.5f});
    Mesh(PrimitiveMesh::Quad, Vector3(0, 2, 6), Color{1, 1, 1, 1});
    Gather();
    ASSERT_EQ(batcher.Translucent(PrimitiveMesh::Quad).size(), 4u);
    EXPECT_EQ(batcher.Opaque(PrimitiveMesh::Quad).size(), 1u);
    float previous = 1e9f;
    for (const InstanceData& d : batcher.Translucent(PrimitiveMesh::Quad)) {
        // World z can stand for depth because the camera looks straight along +z.
        EXPECT_LT(PositionOf(d).z, previous);
        previous = PositionOf(d).z;
    }
}

TEST_F(Batching, FrustumTestsAgreeWithTheCullingMatrix)
{
    const auto planes = SceneBatcher::FrustumPlanes(camera->CullingMatrix());
    // The pairs share a centre and differ in radius, so the sphere's reach decides the result. At
    // z = -10.1, just behind the camera, a radius of 0.05 ends at -10.05 and stays out, while 0.5
    // reaches -9.6 and crosses the near plane.
    const struct {
        Vector3 centre;
        float radius;
        bool visible;
    } rows[] = {
        {{0, 2, 0}, 0.1f, true},      // in the middle of the view
        {{0, 2, -10.1f}, 0.05f, false},  // behind the near plane
        {{0, 2, -10.1f}, 0.5f, true},    // reaching through it
        {{0, 2, 5000}, 1.0f, false},     // beyond the far plane
        {{40, 2, 10}, 1.0f, false},      // off to the right
        {{40, 2, 10}, 40.0f, true},      // large enough to reach in
    };
    for (const auto& row : rows) {
        EXPECT_EQ(SceneBatcher::SphereInFrustum(planes, glm::vec4(row.centre, row.radius)), row.visible)
            << row.centre.x << "," << row.centre.y << "," << row.centre.z << " r " << row.radius;
    }
}
