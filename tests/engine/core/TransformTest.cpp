/*
 * Checks how placements combine down a chain of parents, what re-parenting keeps and how version
 * numbers report changes. The tests build small hierarchies in the fixture's world, change one
 * link and read the result from a descendant. Version has to change when the transform or an
 * ancestor moves, LocalVersion only when its own placement or parent does. Positions are compared
 * with a small tolerance because rotations leave rounding errors.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

class Transforms : public ::testing::Test {
protected:
    World world;
};

}  // namespace

TEST_F(Transforms, WorldFollowsParentChainAndUpdatesAfterParentMoves)
{
    Transform* p = GameObject::Create("p")->GetTransform();
    Transform* c = GameObject::Create("c", p)->GetTransform();
    p->SetLocalPosition({10, 0, 0});
    p->SetLocalRotation(Yaw(90));
    p->SetLocalScale({2, 2, 2});
    // The offset of 1 is doubled by the parent's scale, turned onto +x and added to 10, which
    // gives 12.
    c->SetLocalPosition({0, 0, 1});
    ExpectNear(c->GetPosition(), {12, 0, 0});  // +z of the parent is +x after a 90 degree yaw
    ExpectNear(c->Forward(), {1, 0, 0});
    p->SetPosition({0, 5, 0});
    ExpectNear(c->GetPosition(), {2, 5, 0});
    c->SetPosition({0, 5, 4});
    // The world offset from the parent is 4 along +z. Undoing the yaw turns it onto -x and undoing
    // the scale halves it, which gives -2.
    ExpectNear(c->GetLocalPosition(), {-2, 0, 0});
}

TEST_F(Transforms, SetParentKeepsWorldPlacementOrLocalValues)
{
    Transform* p = GameObject::Create("p")->GetTransform();
    p->SetPosition({5, 0, 0});
    p->SetRotation(Yaw(90));
    Transform* a = GameObject::Create("a")->GetTransform();
    a->SetPosition({1, 2, 3});
    Transform* b = GameObject::Create("b")->GetTransform();
    b->SetPosition({1, 2, 3});

    a->SetParent(p, true);
    ExpectNear(a->GetPosition(), {1, 2, 3});
    ExpectNear(a->Forward(), {0, 0, 1});
    // Here the local values stay and the world placement changes: the yaw turns (1, 2, 3) into (3,
    // 2, -1), and the parent's position makes it (8, 2, -1).
    b->SetParent(p, false);
    ExpectNear(b->GetLocalPosition(), {1, 2, 3});
    ExpectNear(b->GetPosition(), p->TransformPoint({1, 2, 3}));

    a->SetParent(nullptr, true);
    ExpectNear(a->GetPosition(), {1, 2, 3});
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(p->ChildCount(), 1);
}

TEST_F(Transforms, SiblingOrderAndFind)
{
    Transform* root = GameObject::Create("root")->GetTransform();
    Transform* a = GameObject::Create("a", root)->GetTransform();
    Transform* b = GameObject::Create("b", root)->GetTransform();
    Transform* c = GameObject::Create("c", root)->GetTransform();
    // This one sits a level deeper, so it does not count among the root's children and is found
    // only by its path.
    GameObject::Create("deep", b);
    EXPECT_EQ(c->GetSiblingIndex(), 2);
    c->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), c);
    EXPECT_EQ(root->GetChild(1), a);
    // An index past the end means the last place: c a b becomes c b a.
    a->SetSiblingIndex(5);
    EXPECT_EQ(root->GetChild(2), a);
    EXPECT_EQ(root->Find("b/deep")->GetGameObject()->GetName(), "deep");
    EXPECT_EQ(root->Find("b/none"), nullptr);
}

TEST_F(Transforms, RefusesCyclesAndMovesDescendantsAcrossScenes)
{
    Scene* other = world.CreateScene("other");
    Transform* p = GameObject::Create("p")->GetTransform();
    Transform* c = GameObject::Create("c", p)->GetTransform();
    world.SetActiveScene(other);
    Transform* q = GameObject::Create("q")->GetTransform();
    // The new parent is the transform's own child, so the call is refused and p stays a root.
    p->SetParent(c);
    EXPECT_EQ(p->GetParent(), nullptr);
    // Both p and c were created before the other scene became active, so c can only get there by
    // moving along with its parent.
    p->SetParent(q);
    EXPECT_EQ(c->GetGameObject()->GetScene(), other);
    EXPECT_TRUE(c->IsChildOf(q));
}

TEST_F(Transforms, ReparentingUnderInactiveParentDisablesTheSubtree)
{
    GameObject* off = GameObject::Create("off");
    off->SetActive(false);
    GameObject* g = GameObject::Create("g");
    g->GetTransform()->SetParent(off->GetTransform());
    EXPECT_FALSE(g->ActiveInHierarchy());
    // The object's own flag is untouched; only its state within the hierarchy follows the new
    // parent.
    EXPECT_TRUE(g->ActiveSelf());
}

TEST_F(Transforms, VersionChangesWhenAnAncestorMoves)
{
    Transform* p = GameObject::Create("p")->GetTransform();
    Transform* c = GameObject::Create("c", p)->GetTransform();
    (void)c->GetPosition();
    const auto v = c->Version();
    p->SetLocalPosition({1, 0, 0});
    EXPECT_NE(c->Version(), v);
    // Its own version stays: only its own placement or parent moves that one.
    const auto own = c->LocalVersion();
    p->SetRotation(glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
    p->SetLocalScale({2, 2, 2});
    EXPECT_EQ(c->LocalVersion(), own);
    // Setting the world position rewrites the transform's own local placement, so this counts as a
    // change of its own.
    c->SetPosition({0, 1, 0});
    EXPECT_NE(c->LocalVersion(), own);
    const auto moved = c->LocalVersion();
    c->SetParent(nullptr);
    EXPECT_NE(c->LocalVersion(), moved);
}

// Descendants find out about an ancestor's change when read, so every change must show,
// however many came while nothing read them and whichever link of the chain changed.
TEST_F(Transforms, EveryChangeUpTheChainShowsInVersionAndPlacement)
{
    Transform* a = GameObject::Create("a")->GetTransform();
    Transform* b = GameObject::Create("b", a)->GetTransform();
    Transform* c = GameObject::Create("c", b)->GetTransform();
    Transform* other = GameObject::Create("other")->GetTransform();
    other->SetPosition({0, 5, 0});
    c->SetLocalPosition({0, 0, 1});
    struct Step {
        const char* what;
        void (*change)(Transform* a, Transform* b, Transform* c, Transform* other);
        glm::vec3 expected;
    };
    // The steps build on each other, so their order matters. With the root at x = 2, turning the
    // middle swings the child's offset from +z to +x and gives (3, 0, 0). Re-parenting then keeps
    // the middle's local values, so the same offset is added to the new parent's (0, 5, 0).
    const Step steps[] = {
        {"root moved", [](Transform* a, Transform*, Transform*, Transform*) { a->SetPosition({1, 0, 0}); }, {1, 0, 1}},
        {"root moved again", [](Transform* a, Transform*, Transform*, Transform*) { a->SetPosition({2, 0, 0}); },
         {2, 0, 1}},
        {"middle turned", [](Transform*, Transform* b, Transform*, Transform*) { b->SetLocalRotation(Yaw(90)); },
         {3, 0, 0}},
        {"middle re-parented", [](Transform*, Transform* b, Transform*, Transform* o) { b->SetParent(o, false); },
         {1, 5, 0}},
        {"new parent moved", [](Transform*, Transform*, Transform*, Transform* o) { o->SetPosition({0, 7, 0}); },
         {1, 7, 0}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const auto before = c->Version();
        s.change(a, b, c, other);
        // The version is read before the position, so it has to show the change without a
        // placement read to trigger it.
        const auto after = c->Version();
        EXPECT_NE(after, before);
        EXPECT_EQ(c->Version(), after);  // reading does not change it
        ExpectNear(c->GetPosition(), s.expected);
        EXPECT_EQ(c->Version(), after);
    }
    // Unread in between: two changes in a row still show.
    const auto v = c->Version();
    // The middle now hangs under the other root, so this move must not appear in the child's
    // position, which depends on the next line alone.
    a->SetPosition({9, 0, 0});
    other->SetPosition({0, 0, 0});
    EXPECT_NE(c->Version(), v);
    ExpectNear(c->GetPosition(), {1, 0, 0});
}
