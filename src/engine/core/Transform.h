#pragma once

#include <cstdint>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

/// Position, rotation and scale of a GameObject relative to its parent, and the hierarchy.
/// World accessors are cached and recomputed lazily after a change up the chain.
/// Axes: +x right, +y up, +z forward.
class Transform final : public Component {
public:
    const char* TypeName() const override { return "Transform"; }

    glm::vec3 GetLocalPosition() const { return _localPosition; }
    void SetLocalPosition(const glm::vec3& p);
    glm::quat GetLocalRotation() const { return _localRotation; }
    void SetLocalRotation(const glm::quat& q);
    glm::vec3 GetLocalScale() const { return _localScale; }
    void SetLocalScale(const glm::vec3& s);
    void SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    /// World-space position (units).
    glm::vec3 GetPosition() const;
    void SetPosition(const glm::vec3& p);
    /// World-space rotation.
    glm::quat GetRotation() const;
    void SetRotation(const glm::quat& q);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);
    /// Product of the scales up the chain (exact only without rotated non-uniform parents).
    glm::vec3 GetLossyScale() const;

    /// Euler angles in degrees (Z, then X, then Y), world and local.
    glm::vec3 GetEulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 GetLocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 Forward() const { return GetRotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return GetRotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return GetRotation() * glm::vec3(0, 1, 0); }

    const glm::mat4& LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const { return GetRotation() * d; }
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(GetRotation()) * d; }

    /// Moves by a world-space offset.
    void Translate(const glm::vec3& offset) { SetPosition(GetPosition() + offset); }
    /// Turns so that forward points at the target, up as close to worldUp as possible.
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    Transform* GetParent() const;
    /// Re-parents; with worldPositionStays the world placement is kept, otherwise the local
    /// values are kept. The object becomes the last child. nullptr makes it a scene root.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* GetRoot() const;
    int ChildCount() const;
    Transform* GetChild(int index) const;
    /// Finds a descendant by a "Child/Grandchild" path of names; nullptr when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    void DetachChildren();

    /// Changes whenever this transform's world placement may have changed (own or ancestor
    /// change); systems compare it against the value they last synchronised.
    std::uint32_t Version() const { return ParentTransform() != nullptr ? FollowParentVersion() : _version; }
    /// Changes whenever this transform's own placement or parent is set; not when an
    /// ancestor moves.
    std::uint32_t LocalVersion() const { return _localVersion; }
    /// The parent, while this transform sits on it unmoved (identity local placement): its
    /// world matrix is then the parent's, bit for bit. nullptr otherwise.
    const Transform* MatrixParent() const
    {
        const Transform* pt = ParentTransform();
        return pt != nullptr && _localPosition == glm::vec3(0.0f) &&
                       _localRotation == glm::quat(1.0f, 0.0f, 0.0f, 0.0f) && _localScale == glm::vec3(1.0f)
                   ? pt
                   : nullptr;
    }

private:
    // A write only bumps the transform's own version; descendants notice it when they are
    // next read, by comparing their parent's version with the one they last saw, so moving
    // an object with many children never walks them.
    void MarkDirty()
    {
        ++_version;
        ++_localVersion;
    }
    void Clean() const;
    /// The parent's transform, cached: an object gets its parent when it is made (before
    /// anything reads it) and changes it only through SetParent, which keeps the cache.
    const Transform* ParentTransform() const
    {
        if (!_parentKnown) LearnParent();
#ifndef NDEBUG
        CheckParent();
#endif
        return _parentTransform;
    }
    void LearnParent() const;
    std::uint32_t FollowParentVersion() const;
    void CheckParent() const;  // debug builds: the cache follows every change of parent

    // The versions first, beside the object pointer that every read follows too: with
    // thousands of objects a read is mostly the cache lines it touches.
    mutable std::uint32_t _version = 1;
    mutable std::uint32_t _parentVersion = 0;  // the parent's Version() when last looked at
    mutable std::uint32_t _cleanVersion = 0;   // the Version() the cached world values are of
    std::uint32_t _localVersion = 1;
    mutable bool _parentKnown = false;
    mutable Transform* _parentTransform = nullptr;  // valid once _parentKnown

    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};

    mutable glm::mat4 _localToWorld{1.0f};
    mutable glm::quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
