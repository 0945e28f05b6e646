/*
 * Dresses the track once: each late update looks for road-layer boxes, and the first one that
 * finds some builds everything and ends the retries. The boxes' bounds drive the rest: their joint
 * extent places the ground, and each piece gets its own kerbs and props. The look index picks the
 * colours and the crown mesh, and a hash of row and side takes the place of random numbers.
 */
#include "game/Scenery.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/assets/FieldList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/GameManager.h"
#include "saves/Saves.h"

namespace {

using engine::Color;
using engine::PrimitiveMesh;

// Colours are hex text, parsed when the look is applied. LOOKS fills the members by position, so a
// reordering here has to be matched there.
struct Look {
    const char* sky;
    const char* road;  // the track's surface: always a light grey, tinted
    const char* ground;
    const char* kerbA;
    const char* kerbB;
    const char* propBase;  // the columns of rock the props stand on
    const char* propTop;   // tree, cactus, snowy pine, lantern
    PrimitiveMesh topMesh;
};

// Meadow over a lake, desert canyon, frozen fjord, dusk harbour.
constexpr std::array<Look, 4> LOOKS = {{
    {"#B8DBF7", "#D9DCE1", "#4FA7D8", "#E5392B", "#F4F6F8", "#8E8A80", "#4CB85A", PrimitiveMesh::Cone},
    {"#F6D9B0", "#E3DACD", "#D9A66B", "#F08A24", "#FFF4DD", "#B5653A", "#6FA84A", PrimitiveMesh::Cylinder},
    {"#D7ECFA", "#DCE4EC", "#7FB8E0", "#2F6FE0", "#F4F6F8", "#A9B8C6", "#FFFFFF", PrimitiveMesh::Cone},
    {"#E9B9C9", "#D2CFDC", "#3E5C8A", "#FFC53D", "#3B3F58", "#5B4F7A", "#FFD36E", PrimitiveMesh::Sphere},
}};

Color Hex(const char* text)
{
    Color c = Color::White();
    Color::FromHex(text, c);
    return c;
}

// Adds no collider, so nothing made here can be taken for a piece of road.
engine::MeshRenderer* Prop(engine::Transform* parent, const char* name, PrimitiveMesh mesh, const glm::vec3& position,
                           const glm::vec3& scale, const Color& color, bool shadows)
{
    engine::GameObject* g = engine::GameObject::Create(name, parent);
    g->GetTransform()->SetPosition(position);
    g->GetTransform()->SetLocalScale(scale);
    auto* r = g->AddComponent<engine::MeshRenderer>();
    r->SetMesh(mesh);
    r->SetColor(color);
    r->SetCastShadows(shadows);
    return r;
}

// A small repeatable hash: the same level always gets the same scenery.
float Noise(int a, int b)
{
    // Unsigned arithmetic wraps on overflow, so large or negative inputs stay well defined. The
    // low 16 bits are then scaled to 0..1, both ends included.
    unsigned h = static_cast<unsigned>(a) * 73856093u ^ static_cast<unsigned>(b) * 19349663u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

}  // namespace

int Scenery::LookIndex(int levelIndex)
{
    // Indices 0 to 2 give look 0, 3 to 5 give look 1, and 12 wraps round to look 0; negative ones
    // count as 0.
    return (std::max(levelIndex, 0) / 3) % static_cast<int>(LOOKS.size());
}

void Scenery::LateUpdate()
{
    if (_built) return;
    // The level played (as numbered for the player), else the one the stored count picks.
    const GameManager* game = GameManager::Instance();
    const int number = game != nullptr ? game->LevelNumber() : 0;
    // Player numbers start at 1 and indices at 0, so number 7 becomes index 6, look 2. The stored
    // count needs no such shift: a count of 7 is used as index 7.
    Build(LookIndex(number > 0 ? number - 1 : Modules::Saves::Saves::LevelComplete().Value()));
}

void Scenery::Build(int lookIndex)
{
    const int roadLayer = engine::LayerMask::NameToLayer("Road");
    if (roadLayer < 0) return;
    std::vector<engine::Bounds> pieces;
    std::vector<engine::Transform*> surfaces;
    for (const engine::BoxCollider* box : engine::FindObjectsOfType<engine::BoxCollider>()) {
        if (box->GetGameObject()->GetLayer() != roadLayer || box->IsTrigger()) continue;
        const engine::Bounds b = box->GetBounds();
        // Long and flat: a piece of road, not a ramp's side or a button.
        if (b.Size().z < 2.0f || b.Size().y > 2.5f) continue;
        pieces.push_back(b);
        surfaces.push_back(box->GetTransform()->Find("Surface"));
    }
    // _built stays false here, so the next frame tries again.
    if (pieces.empty()) return;
    _built = true;
    _pieces = static_cast<int>(pieces.size());

    const Look& look = LOOKS[static_cast<std::size_t>(lookIndex)];
    if (engine::Camera* camera = engine::Camera::Main()) camera->SetClearColor(Hex(look.sky));
    for (engine::Transform* surface : surfaces) {
        auto* r = surface != nullptr ? surface->GetGameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
        if (r != nullptr) r->SetColor(Hex(look.road));
    }
    engine::Transform* root = GetTransform();

    float minZ = pieces.front().Min().z;
    float maxZ = pieces.front().Max().z;
    float top = pieces.front().Max().y;
    for (const engine::Bounds& b : pieces) {
        minZ = std::min(minZ, b.Min().z);
        maxZ = std::max(maxZ, b.Max().z);
        top = std::max(top, b.Max().y);
    }
    // Far below, reaching past the fog on every side.
    const float groundY = top - _groundDepth;
    // The box is 1 unit high, so a centre half a unit lower puts its top at groundY. The extra 400
    // in z leaves 200 units past each end.
    Prop(root, "Ground", PrimitiveMesh::Box, glm::vec3(0.0f, groundY - 0.5f, 0.5f * (minZ + maxZ)),
         glm::vec3(400.0f, 1.0f, maxZ - minZ + 400.0f), Hex(look.ground), false);

    const Color kerbA = Hex(look.kerbA);
    const Color kerbB = Hex(look.kerbB);
    const Color base = Hex(look.propBase);
    const Color crown = Hex(look.propTop);
    for (const engine::Bounds& b : pieces) {
        const float y = b.Max().y;
        // Kerbs: short blocks of alternating colour along both edges.
        const int blocks = std::max(1, static_cast<int>(std::round(b.Size().z / 1.0f)));
        // The count is rounded and the blocks stretched to fit: a piece of 10.4 units gets 10
        // blocks of 1.04, with no gap at its end.
        const float length = b.Size().z / static_cast<float>(blocks);
        for (int i = 0; i < blocks; ++i) {
            const float z = b.Min().z + (static_cast<float>(i) + 0.5f) * length;
            const Color& c = (i % 2 == 0) ? kerbA : kerbB;
            for (float side : {-1.0f, 1.0f}) {
                // 0.09 is half the kerb's width, which sets its inner face on the road's edge.
                const float x = b.center.x + side * (b.extents.x + 0.09f);
                Prop(root, "Kerb", PrimitiveMesh::Box, glm::vec3(x, y + 0.06f, z), glm::vec3(0.18f, 0.12f, length), c, false);
            }
        }
        // Props on columns of rock rising from below, every few units on both sides, each
        // side on its own rhythm so the rows do not read as a fence.
        for (float z = std::ceil(b.Min().z / _propSpacing) * _propSpacing; z < b.Max().z; z += _propSpacing) {
            // Rows lie on multiples of the spacing, not at offsets from the piece: from z = 10 to
            // 30 with spacing 6 they are 12, 18 and 24. The end is excluded, so a row right at a
            // joint goes to the next piece. The spacing must be positive for z to advance.
            const int row = static_cast<int>(std::lround(z / _propSpacing));
            for (int s = 0; s < 2; ++s) {
                const float side = s == 0 ? -1.0f : 1.0f;
                const float n = Noise(row + 31 * lookIndex, s);
                const float m = Noise(row, s + 7);
                // Shifts by at most 0.3 of the spacing either way, 1.8 units at 6, so neighbouring
                // rows on a side stay at least 2.4 apart.
                const float along = z + (m - 0.5f) * 0.6f * _propSpacing;
                const float x = b.center.x + side * (b.extents.x + 3.5f + 6.0f * n);
                // The top lies 1.5 to 3.5 units below the road, so _groundDepth has to exceed 3.5
                // for every column to have height.
                const float columnTop = y - 1.5f - 2.0f * m;
                const float width = 1.6f + 1.4f * n;
                Prop(root, "Column", PrimitiveMesh::Box, glm::vec3(x, 0.5f * (groundY + columnTop), along),
                     glm::vec3(width, columnTop - groundY, width), base, true);
                const float height = 1.8f + 1.6f * m;
                // A larger m lowers the column by 2.0 * m but lengthens the crown by 1.6 * m, so
                // crown tops end between 0.3 above and 0.1 below the road's surface.
                Prop(root, "Crown", look.topMesh, glm::vec3(x, columnTop + 0.5f * height, along),
                     glm::vec3(0.8f * width, height, 0.8f * width), crown, true);
            }
        }
    }
}

void Scenery::Reflect(engine::FieldList<Scenery>& f)
{
    f.Field("_groundDepth", &Scenery::_groundDepth).Field("_propSpacing", &Scenery::_propSpacing);
}

THRONG_REGISTER_COMPONENT(Scenery, "Scenery")
