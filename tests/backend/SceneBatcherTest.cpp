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
using throng::backend::DrawMesh;
using throng::backend::INSTANCE_CASTS_SHADOW;
using throng::backend::INSTANCE_CHARACTER;
using throng::backend::InstanceData;
using throng::backend::SceneBatcher;

namespace {

// A camera at z = -10 looking along +z, and the batcher gathering from it.
class Batching : public ::testing::Test {
protected:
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
        r->SetBodyColor(Color{0.2f, 0.5f, 1.0f, 1.0f});
        r->SetAccentColor(Color{0.1f, 0.2f, 0.6f, 1.0f});
        return r;
    }

    void Gather()
    {
        const Transform* t = camera->GetTransform();
        batcher.Gather(*RenderScene::Current(), camera->CullingMatrix(), t->GetPosition(), t->Forward());
    }

    static Vector3 PositionOf(const InstanceData& d) { return {d.rows[0].w, d.rows[1].w, d.rows[2].w}; }

    World world;
    Camera* camera = nullptr;
    SceneBatcher batcher;
};

}  // namespace

TEST_F(Batching, EachCharacterIsElevenPartsInThreeMeshKinds)
{
    for (int i = 0; i < 5; ++i) Character(Vector3(static_cast<float>(i) - 2.0f, 0, 0));
    Gather();
    EXPECT_EQ(batcher.CharacterCount(), 5);
    ASSERT_EQ(batcher.Opaque(DrawMesh::Head).size(), 5u) << "one head each";
    ASSERT_EQ(batcher.Opaque(DrawMesh::BodyPart).size(), 40u) << "four arm and four leg parts";
    ASSERT_EQ(batcher.Opaque(DrawMesh::Trunk).size(), 10u) << "hips and torso";
    EXPECT_TRUE(batcher.Opaque(PrimitiveMesh::Box).empty());
    EXPECT_TRUE(batcher.Opaque(PrimitiveMesh::Capsule).empty()) << "bodies use their own low-poly parts";
    EXPECT_TRUE(batcher.Opaque(PrimitiveMesh::Sphere).empty());

    int accent = 0;
    for (const InstanceData& d : batcher.Opaque(DrawMesh::BodyPart)) {
        const int flags = static_cast<int>(d.params.w);
        EXPECT_TRUE(flags & INSTANCE_CHARACTER);
        EXPECT_FALSE(flags & INSTANCE_CASTS_SHADOW) << "bodies cast through their proxies";
        if (d.color.b < 0.7f) ++accent;
        // Parts stay within the body's height above its feet.
        const Vector3 p = PositionOf(d);
        EXPECT_GT(p.y, 0.0f);
        EXPECT_LT(p.y, 1.05f);
    }
    EXPECT_EQ(accent, 20) << "the four leg parts of each body take the accent colour";
    for (const InstanceData& d : batcher.Opaque(DrawMesh::Trunk)) EXPECT_GT(d.color.b, 0.9f) << "the trunk is body-coloured";
    const Vector3 head = PositionOf(batcher.Opaque(DrawMesh::Head)[0]);
    EXPECT_NEAR(head.y, 0.93f, 0.05f) << "the head sits on top";
}

TEST_F(Batching, EachShadowCastingCharacterHasOneBodySizedProxy)
{
    Character(Vector3(0.0f));
    Character(Vector3(1.0f, 0.0f, 0.0f))->SetCastShadows(false);
    Gather();
    ASSERT_EQ(batcher.ShadowProxies().size(), 1u);
    const InstanceData& proxy = batcher.ShadowProxies()[0];
    EXPECT_TRUE(static_cast<int>(proxy.params.w) & INSTANCE_CASTS_SHADOW);
    EXPECT_NEAR(PositionOf(proxy).x, 0.0f, 1e-5f);
    // Standing, it reaches from the feet to the head, inside the trunk's width.
    const float height = glm::length(glm::vec3(proxy.rows[0].y, proxy.rows[1].y, proxy.rows[2].y));
    const float width = glm::length(glm::vec3(proxy.rows[0].x, proxy.rows[1].x, proxy.rows[2].x));
    EXPECT_NEAR(PositionOf(proxy).y - 0.5f * height, 0.0f, 0.05f);
    EXPECT_GT(height, 0.9f);
    EXPECT_LT(width, 0.26f);
}

TEST_F(Batching, ShaderFloatsComeFromBlockThenMaterialThenGlobals)
{
    SkinnedMeshRenderer* body = Character(Vector3(0.0f));
    body->GetMaterial().SetFloat("_Dead", 0.25f);
    MaterialPropertyBlock block;
    block.SetFloat("_Active", 0.5f);
    body->SetPropertyBlock(block);
    MeshRenderer* strip = Mesh(PrimitiveMesh::Plane, Vector3(0, 0, 5));
    strip->GetMaterial().SetFloat("_Checker", 8.0f);
    strip->SetCastShadows(false);
    RenderScene::Current()->GlobalFloats().SetFloat("_Emission", 0.5f);
    Gather();

    const InstanceData& head = batcher.Opaque(DrawMesh::Head).at(0);
    EXPECT_FLOAT_EQ(head.params.x, 0.5f);
    EXPECT_FLOAT_EQ(head.params.y, 0.25f);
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
    road->GetTransform()->SetLocalScale(Vector3(5, 1, 40));
    Gather();
    EXPECT_EQ(batcher.Opaque(PrimitiveMesh::Box).size(), 2u);
}

TEST_F(Batching, TranslucentInstancesDrawFarToNear)
{
    const float depths[] = {4.0f, 20.0f, 9.0f, 14.0f};
    for (float z : depths) Mesh(PrimitiveMesh::Quad, Vector3(0, 2, z), Color{0.2f, 0.8f, 0.4f, 0.5f});
    Mesh(PrimitiveMesh::Quad, Vector3(0, 2, 6), Color{1, 1, 1, 1});
    Gather();
    ASSERT_EQ(batcher.Translucent(PrimitiveMesh::Quad).size(), 4u);
    EXPECT_EQ(batcher.Opaque(PrimitiveMesh::Quad).size(), 1u);
    float previous = 1e9f;
    for (const InstanceData& d : batcher.Translucent(PrimitiveMesh::Quad)) {
        EXPECT_LT(PositionOf(d).z, previous);
        previous = PositionOf(d).z;
    }
}

TEST_F(Batching, FrustumTestsAgreeWithTheCullingMatrix)
{
    const auto planes = SceneBatcher::FrustumPlanes(camera->CullingMatrix());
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
