#pragma once

// Shared by the physics system's files only: the Bullet world it owns and the small tests
// its jobs share.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine::physics_internal {

inline constexpr int KIND_BODY = 1;
inline constexpr int KIND_COLLIDER = 2;
// A manifold exists as soon as the enlarged boxes overlap; only points this close count as
// touching (testing <= 0 flickers for resting bodies).
inline constexpr btScalar TOUCH_DISTANCE = 0.001f;

// Touching in this step: within TOUCH_DISTANCE, or still apart at the start of the step but
// stopped by the solver (Bullet's contacts act before the surfaces meet), so that an impact is
// reported in the step that resolves it, with the velocity it came in with.
inline bool Touching(const btManifoldPoint& pt) { return pt.getDistance() <= TOUCH_DISTANCE || pt.getAppliedImpulse() > 1e-6f; }
inline constexpr float POSITION_EPSILON = 1e-5f;
inline constexpr float ROTATION_EPSILON = 1e-6f;
inline constexpr float MAX_RAY_LENGTH = 1e6f;

inline bool Live(const Component& c)
{
    return c.IsActiveAndEnabled() && !c.IsDestroyRequested() && !c.GetGameObject()->IsDestroyRequested();
}

inline bool SamePose(const btTransform& a, const btTransform& b)
{
    const btVector3 d = a.getOrigin() - b.getOrigin();
    if (std::fabs(d.x()) > POSITION_EPSILON || std::fabs(d.y()) > POSITION_EPSILON || std::fabs(d.z()) > POSITION_EPSILON) {
        return false;
    }
    const btQuaternion qa = a.getRotation(), qb = b.getRotation();
    // q and -q are the same rotation.
    return std::fabs(std::fabs(qa.dot(qb)) - 1.0f) <= ROTATION_EPSILON;
}

inline bool SameScale(const Vector3& a, const Vector3& b)
{
    const Vector3 d = glm::abs(a - b);
    return d.x <= 1e-6f && d.y <= 1e-6f && d.z <= 1e-6f;
}

// World pose of a collider's shape: the object's placement moved by the scaled centre.
inline btTransform ShapePose(const Collider& c, Vector3& lossyScale)
{
    const Transform* t = c.GetTransform();
    lossyScale = t->GetLossyScale();
    const Quaternion r = t->GetRotation();
    const Vector3 p = t->GetPosition() + r * (c.GetCenter() * lossyScale);
    return ToBtTransform(p, r);
}

// The soft partners of the layer of a body's filter group, when the group is one layer
// (bodies whose colliders mix layers keep rigid contacts).
inline std::uint32_t SoftPartners(const std::array<std::uint32_t, 32>& soft, std::uint32_t group)
{
    if (group == 0 || (group & (group - 1)) != 0) return 0;
    return soft[static_cast<std::size_t>(std::countr_zero(group))];
}

// Rejects pairs the layer matrix forbids, pairs inside one rigidbody, solid pairs where
// neither side is a dynamic body (no response and no callback would come of them), and
// pairs of dynamic bodies in soft layers (the crowd separation handles those).
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override
    {
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) {
            return false;
        }
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (a->getUserIndex2() != 0 && a->getUserIndex2() == b->getUserIndex2()) return false;
        if (!a->hasContactResponse() || !b->hasContactResponse()) return true;
        const bool aDynamic = !a->isStaticOrKinematicObject(), bDynamic = !b->isStaticOrKinematicObject();
        if (aDynamic && bDynamic && a->getUserIndex() == KIND_BODY && b->getUserIndex() == KIND_BODY) {
            const auto ga = static_cast<std::uint32_t>(p0->m_collisionFilterGroup);
            const auto gb = static_cast<std::uint32_t>(p1->m_collisionFilterGroup);
            if ((SoftPartners(soft, ga) & gb) != 0 && (SoftPartners(soft, gb) & ga) != 0) return false;
        }
        return aDynamic || bDynamic;
    }
    std::array<std::uint32_t, 32> soft{};  // PhysicsLayers::SoftMask of each layer
};

}  // namespace engine::physics_internal

namespace engine {

struct PhysicsWorld::Bullet {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Solid static colliders again, alone: rays whose mask holds no moving collider search
    // this small tree instead of the crowded one.
    btDbvtBroadphase rayBroadphase;
    btCollisionWorld rayWorld{&dispatcher, &rayBroadphase, &config};
    physics_internal::PairFilter filter;
};

}  // namespace engine

namespace engine {

/// What the crowd step may meet: a static or moving Bullet object, by its world box.
struct PhysicsWorld::CrowdItem {
    enum class Kind : std::uint8_t { Ground, Solid, Trigger };
    btVector3 lo{0, 0, 0}, hi{0, 0, 0};  // world bounds
    btCollisionObject* object = nullptr;
    Collider* collider = nullptr;         // triggers: the trigger
    std::uint32_t group = 0, mask = 0;
    std::uint32_t softGroup = 0;          // a dynamic body's group: it may meet the crowd softly
    int bodyId = 0;                       // the body it belongs to, 0 for none
    Kind kind = Kind::Solid;
    // Ground: an upright box, turned about y only; its axes in the ground plane.
    float cx = 0.0f, cz = 0.0f;
    float axX = 1.0f, axZ = 0.0f, azX = 0.0f, azZ = 1.0f;
    float hx = 0.0f, hz = 0.0f;
    float friction = 0.5f;
    // Statics: the box shape, if it is one, and the inverse of the object's pose, for the
    // many rays straight down.
    const btBoxShape* box = nullptr;
    btTransform inverse = btTransform::getIdentity();
};

/// Items by the square cells of the ground plane they cover, for the crowd step's many small
/// queries: a cell is found through an open-addressed table, an item that covers too many
/// cells is tested by every query.
class PhysicsWorld::CrowdGrid {
public:
    static constexpr float CELL = 4.0f;
    static constexpr std::int64_t MAX_CELLS = 64;

    std::vector<CrowdItem> items;

    void Clear()
    {
        items.clear();
        _entries.clear();
        _big.clear();
        _table.clear();
    }

    void Build()
    {
        _entries.clear();
        _big.clear();
        for (std::uint32_t i = 0; i < items.size(); ++i) {
            const CrowdItem& it = items[i];
            const std::int32_t x0 = Cell(it.lo.x()), x1 = Cell(it.hi.x()), z0 = Cell(it.lo.z()), z1 = Cell(it.hi.z());
            if (static_cast<std::int64_t>(x1 - x0 + 1) * (z1 - z0 + 1) > MAX_CELLS) {
                _big.push_back(i);
                continue;
            }
            for (std::int32_t x = x0; x <= x1; ++x) {
                for (std::int32_t z = z0; z <= z1; ++z) _entries.push_back({Key(x, z), i});
            }
        }
        std::sort(_entries.begin(), _entries.end(),
                  [](const Entry& a, const Entry& b) { return a.cell != b.cell ? a.cell < b.cell : a.item < b.item; });
        std::size_t cells = 0;
        for (std::size_t i = 0; i < _entries.size(); ++i) cells += (i == 0 || _entries[i].cell != _entries[i - 1].cell);
        std::size_t size = 16;
        while (size < 2 * cells) size *= 2;
        _table.assign(size, Slot{});
        for (std::size_t i = 0; i < _entries.size();) {
            std::size_t j = i + 1;
            while (j < _entries.size() && _entries[j].cell == _entries[i].cell) ++j;
            std::size_t s = Hash(_entries[i].cell) & (size - 1);
            while (_table[s].count != 0) s = (s + 1) & (size - 1);
            _table[s] = {_entries[i].cell, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j - i)};
            i = j;
        }
        _seen.assign(items.size(), 0);
        _stamp = 0;
    }

    /// Calls f(item) once for each item whose cells meet the box's.
    template <class F> void Query(const btVector3& lo, const btVector3& hi, F&& f)
    {
        if (items.empty()) return;
        if (++_stamp == 0) {
            std::fill(_seen.begin(), _seen.end(), 0);
            _stamp = 1;
        }
        for (std::uint32_t i : _big) f(items[i]);
        if (_table.empty()) return;
        const std::int32_t x0 = Cell(lo.x()), x1 = Cell(hi.x()), z0 = Cell(lo.z()), z1 = Cell(hi.z());
        const bool one = x0 == x1 && z0 == z1;
        for (std::int32_t x = x0; x <= x1; ++x) {
            for (std::int32_t z = z0; z <= z1; ++z) {
                const std::uint64_t key = Key(x, z);
                std::size_t s = Hash(key) & (_table.size() - 1);
                while (_table[s].count != 0 && _table[s].cell != key) s = (s + 1) & (_table.size() - 1);
                const Slot& slot = _table[s];
                for (std::uint32_t k = slot.first; k < slot.first + slot.count; ++k) {
                    const std::uint32_t i = _entries[k].item;
                    if (!one) {
                        if (_seen[i] == _stamp) continue;
                        _seen[i] = _stamp;
                    }
                    f(items[i]);
                }
            }
        }
    }

private:
    struct Entry {
        std::uint64_t cell;
        std::uint32_t item;
    };
    struct Slot {
        std::uint64_t cell = 0;
        std::uint32_t first = 0, count = 0;  // count 0: empty
    };
    static std::int32_t Cell(float v)
    {
        // floor(v / CELL) within +-1e9, as a truncation stepped down below zero: the floor that
        // the standard library works out is several times longer, and every query takes four.
        const float c = std::clamp(v * (1.0f / CELL), -1e9f, 1e9f);
        const auto i = static_cast<std::int32_t>(c);
        return i - (c < static_cast<float>(i) ? 1 : 0);
    }
    static std::uint64_t Key(std::int32_t x, std::int32_t z)
    {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(z);
    }
    static std::size_t Hash(std::uint64_t k) { return static_cast<std::size_t>((k * 0x9E3779B97F4A7C15ull) >> 17); }

    std::vector<Entry> _entries;
    std::vector<std::uint32_t> _big;
    std::vector<Slot> _table;
    std::vector<std::uint32_t> _seen;
    std::uint32_t _stamp = 0;
};

}  // namespace engine
