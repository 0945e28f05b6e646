/*
 * Stores an object's local placement and derives its world matrix and rotation on demand. Setters
 * bump a version number; a world read compares versions up the parent chain and rebuilds the
 * cached values only when the number differs from that of the last build. World setters convert
 * their input into the parent's space, if there is a parent, and go through the local setters. The
 * hierarchy methods work on the owning lists in GameObject and Scene, and SetParent moves an
 * object between those lists while keeping the cached parent pointer in step.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/core/WorldInternal.h"
#include "engine/math/Quat.h"

namespace engine {

namespace {
// Builds translation * rotation * scale without matrix products: scaling the rotation's columns
// equals multiplying by a scale matrix on the right, so scale acts first. Column 3 holds the
// position.
glm::mat4 Trs(const glm::vec3& p, const glm::quat& q, const glm::vec3& s)
{
    glm::mat4 m = glm::mat4_cast(q);
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = glm::vec4(p, 1.0f);
    return m;
}

}  // namespace

// Fills the parent cache on the first read. Afterwards a null pointer with _parentKnown set means
// a root, not an unknown parent.
void Transform::LearnParent() const
{
    const GameObject* parent = GetGameObject()->_parent;
    _parentTransform = parent ? parent->_transform : nullptr;
    _parentKnown = true;
}

void Transform::CheckParent() const
{
    assert(_parentTransform == (GetGameObject()->_parent ? GetGameObject()->_parent->_transform : nullptr));
}

// Recurses to the root through the parent's Version(), so a change at any height arrives here.
// Several parent changes between two reads count as one: if the parent went from 3 to 7, this
// version rises by 1, which is enough to differ from _cleanVersion.
std::uint32_t Transform::FollowParentVersion() const
{
    const std::uint32_t seen = ParentTransform()->Version();
    if (seen != _parentVersion) {
        _parentVersion = seen;
        ++_version;
    }
    return _version;
}

void Transform::Clean() const
{
    const std::uint32_t version = Version();
    // _cleanVersion starts at 0 and _version at 1, so the first read does build the matrix.
    if (version == _cleanVersion) return;
    // A child that sits on its parent unmoved (a member's collider and its model) takes the
    // parent's matrix as it is: multiplying by the identity gives the same numbers.
    if (const Transform* mp = MatrixParent()) {
        // This call also cleans the parent, so its _worldRotation is up to date for the next line.
        _localToWorld = mp->LocalToWorldMatrix();
        _worldRotation = mp->_worldRotation * _localRotation;
        _cleanVersion = version;
        return;
    }
    const Transform* pt = ParentTransform();
    const glm::mat4 local = Trs(_localPosition, _localRotation, _localScale);
    if (pt != nullptr) {
        _localToWorld = pt->LocalToWorldMatrix() * local;
        _worldRotation = pt->_worldRotation * _localRotation;
    } else {
        _localToWorld = local;
        _worldRotation = _localRotation;
    }
    _cleanVersion = version;
}

const glm::mat4& Transform::LocalToWorldMatrix() const
{
    Clean();
    return _localToWorld;
}

void Transform::SetLocalPosition(const glm::vec3& p)
{
    _localPosition = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& q)
{
    // mat4_cast yields a pure rotation only for a unit quaternion, so the length is restored here.
    _localRotation = glm::normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& s)
{
    // Code that holds a scale writes it every step (a grown crowd member); an unchanged value
    // must not mark the whole hierarchy below as moved.
    if (s == _localScale) return;
    _localScale = s;
    MarkDirty();
}

void Transform::SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q)
{
    _localPosition = p;
    _localRotation = glm::normalize(q);
    MarkDirty();
}

glm::vec3 Transform::GetPosition() const
{
    // A root's place and turn are its own (the matrix holds them unchanged): reading them
    // builds no matrix, and crowds read their members' many times a step.
    if (ParentTransform() == nullptr) return _localPosition;
    return glm::vec3(LocalToWorldMatrix()[3]);
}

void Transform::SetPosition(const glm::vec3& p)
{
    const Transform* parent = ParentTransform();
    if (parent == nullptr) {
        SetLocalPosition(p);
    } else {
        // Undoes the parent's whole matrix: under an unrotated parent at (10, 0, 0) with scale 2,
        // world (14, 0, 0) is stored as local (2, 0, 0).
        SetLocalPosition(glm::vec3(glm::inverse(parent->LocalToWorldMatrix()) * glm::vec4(p, 1.0f)));
    }
}

glm::quat Transform::GetRotation() const
{
    if (ParentTransform() == nullptr) return _localRotation;
    Clean();
    return _worldRotation;
}

void Transform::SetRotation(const glm::quat& q)
{
    const Transform* parent = ParentTransform();
    if (parent == nullptr) {
        SetLocalRotation(q);
    } else {
        // World rotation is parent * local, so the parent's inverse has to stand on the left;
        // quaternion products do not commute.
        SetLocalRotation(glm::inverse(parent->GetRotation()) * q);
    }
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q)
{
    SetPosition(p);
    SetRotation(q);
}

glm::vec3 Transform::GetLossyScale() const
{
    glm::vec3 s = _localScale;
    for (const Transform* t = ParentTransform(); t != nullptr; t = t->ParentTransform()) s *= t->_localScale;
    return s;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const
{
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const
{
    return glm::vec3(glm::inverse(LocalToWorldMatrix()) * glm::vec4(p, 1.0f));
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp)
{
    SetRotation(Quat::LookRotation(target - GetPosition(), worldUp));
}

glm::vec3 Transform::GetEulerAngles() const { return Quat::EulerAngles(GetRotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(Quat::Euler(degrees)); }
glm::vec3 Transform::GetLocalEulerAngles() const { return Quat::EulerAngles(_localRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(Quat::Euler(degrees)); }

Transform* Transform::GetParent() const { return const_cast<Transform*>(ParentTransform()); }

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    GameObject* self = GetGameObject();
    GameObject* newParent = parent ? parent->GetGameObject() : nullptr;
    if (newParent == self->_parent) return;
    // Starts at the new parent itself, so parenting an object to itself is refused too. A cycle
    // would make every walk up the chain endless.
    for (const GameObject* g = newParent; g != nullptr; g = g->_parent) {
        if (g == self) {
            Log::Error("SetParent: '" + self->GetName() + "' cannot become a child of its own descendant");
            return;
        }
    }

    // Read before the lists and the parent pointer change; afterwards these calls would give the
    // placement under the new parent.
    const glm::mat4 world = LocalToWorldMatrix();
    const glm::quat worldRot = GetRotation();
    const glm::vec3 lossy = GetLossyScale();

    // Take ownership out of the old place.
    std::unique_ptr<GameObject> owned;
    auto& oldList = self->_parent ? self->_parent->_children : self->_scene->_roots;
    for (auto it = oldList.begin(); it != oldList.end(); ++it) {
        if (it->get() == self) {
            owned = std::move(*it);
            oldList.erase(it);
            break;
        }
    }
    self->_parent = newParent;
    _parentTransform = parent;
    _parentKnown = true;
    // An object that becomes a root stays in its present scene; only a new parent can bring
    // another one.
    Scene* scene = newParent ? newParent->_scene : self->_scene;
    if (newParent) {
        newParent->_children.push_back(std::move(owned));
    } else {
        scene->_roots.push_back(std::move(owned));
    }
    // Descendants follow the parent's scene.
    std::vector<GameObject*> stack{self};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->_scene = scene;
        for (auto& c : g->_children) stack.push_back(c.get());
    }

    // Needed even when the local values stay: the new parent's version may equal the one last seen
    // from the old parent, and the cached matrix would then pass as current.
    MarkDirty();
    if (worldPositionStays) {
        if (newParent) {
            const Transform* pt = newParent->_transform;
            const glm::vec3 ps = pt->GetLossyScale();
            _localPosition = glm::vec3(glm::inverse(pt->LocalToWorldMatrix()) * world[3]);
            _localRotation = glm::normalize(glm::inverse(pt->GetRotation()) * worldRot);
            // Divides the parent's scale out per axis: a world scale of 6 under a parent of 2
            // becomes 3. A zero parent axis gives 0 instead of a division by zero.
            _localScale = glm::vec3(ps.x != 0 ? lossy.x / ps.x : 0, ps.y != 0 ? lossy.y / ps.y : 0,
                                    ps.z != 0 ? lossy.z / ps.z : 0);
        } else {
            _localPosition = glm::vec3(world[3]);
            _localRotation = worldRot;
            _localScale = lossy;
        }
        MarkDirty();
    }

    const bool wasActive = self->_activeInHierarchy;
    self->UpdateActiveInHierarchy();
    if (wasActive != self->_activeInHierarchy) {
        if (World* w = World::Current()) WorldInternal::Lifecycle(*w).RefreshTree(self);
    }
}

Transform* Transform::GetRoot() const
{
    const GameObject* g = GetGameObject();
    while (g->_parent != nullptr) g = g->_parent;
    return g->_transform;
}

int Transform::ChildCount() const { return static_cast<int>(GetGameObject()->_children.size()); }

Transform* Transform::GetChild(int index) const
{
    const auto& children = GetGameObject()->_children;
    if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
    return children[static_cast<std::size_t>(index)]->_transform;
}

// Takes one path segment per pass and looks at direct children only: "A/B" finds A, then B below
// it. The first child with a matching name is taken without going back, so a later sibling of the
// same name is not tried. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const
{
    const Transform* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const auto& child : current->GetGameObject()->_children) {
            if (child->GetName() == name) {
                next = child->_transform;
                break;
            }
        }
        if (next == nullptr) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

// A transform counts as its own child here; a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const
{
    for (const Transform* t = this; t != nullptr; t = t->GetParent()) {
        if (t == ancestor) return true;
    }
    return false;
}

int Transform::GetSiblingIndex() const
{
    const GameObject* self = GetGameObject();
    const auto& list = self->_parent ? self->_parent->_children : self->_scene->_roots;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == self) return static_cast<int>(i);
    }
    return -1;
}

void Transform::SetSiblingIndex(int index)
{
    GameObject* self = GetGameObject();
    auto& list = self->_parent ? self->_parent->_children : self->_scene->_roots;
    const int from = GetSiblingIndex();
    if (from < 0) return;
    // The index is the final place, counted after removal: moving A to 2 in [A, B, C, D] leaves
    // [B, C, D] and then gives [B, C, A, D]. The clamp lets SetAsLastSibling pass a huge number.
    const int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    auto owned = std::move(list[static_cast<std::size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(owned));
}

// SetParent takes each child out of this list, so index 0 is the next one every time. The children
// keep their world placement and their order.
void Transform::DetachChildren()
{
    while (ChildCount() > 0) GetChild(0)->SetParent(nullptr, true);
}

}  // namespace engine
