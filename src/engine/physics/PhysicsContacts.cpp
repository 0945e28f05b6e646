/*
 * Turns the contacts of a step into enter and exit callbacks. CollectPairs lists the touching
 * collider pairs, sorted; DiffPairs walks that list against the previous step's and records
 * events, with contact data copied by AddEvent; Dispatch then hands each event to both sides
 * through Deliver. They must run in that order, and the diff must run while the step's colliders
 * and manifolds still exist. Pairs are identified by slots and generations, so a later lookup can
 * tell whether a collider is still the one recorded.
 */
#include <algorithm>

#include "engine/assets/PhysicsLayers.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

// Contacts: the touching pairs of a step diffed against the previous step's, and the
// enter/exit callbacks that come of the difference.

namespace engine {

using namespace physics_internal;

// Counts pairs, not entries. One pair may have several entries, but the list is sorted, so they
// are adjacent and only the first of each run counts: P, P, Q gives 2.
std::size_t PhysicsWorld::TouchingPairCount() const
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < _previous.size(); ++i) {
        if (i == 0 || _previous[i].key != _previous[i - 1].key || _previous[i].gens != _previous[i - 1].gens) ++n;
    }
    return n;
}

// The lower slot becomes a, so a pair gets the same key whichever way round it arrives: slots 7
// and 3 give a = 3, b = 7, key (3 << 32) | 7 and aIsBody0 false. Both slots must be 0 or more, or
// the packing breaks.
PhysicsWorld::PairEntry PhysicsWorld::PairOf(Collider& c0, Collider& c1, const void* manifold, bool trigger)
{
    const bool swap = c1.Link().slot < c0.Link().slot;
    Collider& a = swap ? c1 : c0;
    Collider& b = swap ? c0 : c1;
    PairEntry e;
    e.key = (static_cast<std::uint64_t>(a.Link().slot) << 32) | static_cast<std::uint32_t>(b.Link().slot);
    e.gens = (static_cast<std::uint64_t>(a.Link().gen) << 32) | b.Link().gen;
    e.manifold = manifold;
    e.a = &a;
    e.b = &b;
    e.aIsBody0 = !swap;
    e.trigger = trigger;
    return e;
}

void PhysicsWorld::CollectPairs()
{
    _current.clear();
    btCollisionDispatcher& d = _bt->dispatcher;
    const int count = d.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        // Bullet can keep a manifold with no points while only the bounding boxes overlap.
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const int s0 = o0->getUserIndex3();
        const int s1 = o1->getUserIndex3();
        // User index 3 is used as a slot in _colliders. When either side has a negative one, the
        // pair is resolved per contact point below, and one manifold can yield several pairs.
        if (s0 >= 0 && s1 >= 0) {
            // One collider on each side: the broadphase filter already applied their layers
            // and kept bodies apart from themselves.
            bool touching = false;
            for (int j = 0; j < points && !touching; ++j) touching = Touching(m->getContactPoint(j));
            if (!touching) continue;
            const bool swap = s1 < s0;
            const std::uint32_t sa = static_cast<std::uint32_t>(swap ? s1 : s0);
            const std::uint32_t sb = static_cast<std::uint32_t>(swap ? s0 : s1);
            PairEntry e;
            e.key = (static_cast<std::uint64_t>(sa) << 32) | sb;
            const ColliderRecord& ra = _colliders[static_cast<std::int32_t>(sa)];
            const ColliderRecord& rb = _colliders[static_cast<std::int32_t>(sb)];
            e.gens = (static_cast<std::uint64_t>(ra.gen) << 32) | rb.gen;
            e.manifold = m;
            e.a = ra.collider;
            e.b = rb.collider;
            e.aIsBody0 = !swap;
            e.trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
            _current.push_back(e);
            continue;
        }
        const Collider* last0 = nullptr;
        const Collider* last1 = nullptr;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (!Touching(pt)) continue;
            Collider* c0 = Resolve(o0, pt.m_index0);
            Collider* c1 = Resolve(o1, pt.m_index1);
            // This skips only consecutive repeats. A pair that still appears more than once is
            // folded into one run by DiffPairs.
            if (c0 == nullptr || c1 == nullptr || c0 == c1 || (c0 == last0 && c1 == last1)) continue;
            last0 = c0;
            last1 = c1;
            if (c0->Link().slot < 0 || c1->Link().slot < 0) continue;
            const ColliderRecord& r0 = Rec(*c0);
            const ColliderRecord& r1 = Rec(*c1);
            if (r0.body != nullptr && r0.body == r1.body) continue;
            // Bullet filters whole objects by group and mask, so the layers of the two resolved
            // colliders are tested here.
            if (!PhysicsLayers::Instance().Collides(r0.layer, r1.layer)) continue;
            _current.push_back(PairOf(*c0, *c1, m, c0->IsTrigger() || c1->IsTrigger()));
        }
    }
    // Crowd members outside the Bullet world have no manifolds; ChooseCrowdPaths found their
    // trigger pairs. They must be added before the sort, as DiffPairs needs one order throughout.
    _current.insert(_current.end(), _crowdPairs.begin(), _crowdPairs.end());
    std::sort(_current.begin(), _current.end(), [](const PairEntry& x, const PairEntry& y) {
        return x.key != y.key ? x.key < y.key : x.gens < y.gens;
    });
}

// A merge of two sorted lists. With current keys 2, 5 and previous keys 2, 3 (equal generations),
// 2 is in both and gives nothing, 3 has left and 5 has entered. A reused slot has the same key but
// another generation, so it counts as a different pair.
void PhysicsWorld::DiffPairs()
{
    _events.clear();
    _contacts.clear();
    auto less = [](const PairEntry& x, const PairEntry& y) { return x.key != y.key ? x.key < y.key : x.gens < y.gens; };
    auto runEnd = [](const std::vector<PairEntry>& v, std::size_t i) {
        std::size_t j = i + 1;
        while (j < v.size() && v[j].key == v[i].key && v[j].gens == v[i].gens) ++j;
        return j;
    };
    std::size_t i = 0, j = 0;
    while (i < _current.size() || j < _previous.size()) {
        if (j >= _previous.size() || (i < _current.size() && less(_current[i], _previous[j]))) {
            // The end of the run may equal the list's size, hence the pointer arithmetic below
            // instead of indexing.
            const std::size_t e = runEnd(_current, i);
            AddEvent(_current[i].trigger ? EventType::TriggerEnter : EventType::CollisionEnter, &_current[i],
                     &_current[0] + e);
            i = e;
        } else if (i >= _current.size() || less(_previous[j], _current[i])) {
            const std::size_t e = runEnd(_previous, j);
            // Only triggers report an exit; a collision pair that parts drops out silently.
            if (_previous[j].trigger) AddEvent(EventType::TriggerExit, &_previous[j], &_previous[0] + e);
            j = e;
        } else {
            i = runEnd(_current, i);
            j = runEnd(_previous, j);
        }
    }
    // The swap comes last because AddEvent reads entries of _current. From here on, the pointers
    // inside _previous may dangle; only its keys, generations and trigger flags are used.
    _previous.swap(_current);
}

// Takes the run [first, last) of one pair. A collision's contacts are appended to the shared
// _contacts, and the event keeps their start and count.
void PhysicsWorld::AddEvent(EventType type, const PairEntry* first, const PairEntry* last)
{
    Event ev;
    ev.type = type;
    ev.slotA = static_cast<std::uint32_t>(first->key >> 32);
    ev.slotB = static_cast<std::uint32_t>(first->key & 0xFFFFFFFFu);
    ev.genA = static_cast<std::uint32_t>(first->gens >> 32);
    ev.genB = static_cast<std::uint32_t>(first->gens & 0xFFFFFFFFu);
    ev.contactStart = static_cast<std::uint32_t>(_contacts.size());
    ev.contactCount = 0;
    ev.relativeVelocity = Vector3(0.0f);
    if (type == EventType::TriggerExit) {
        // The pair is from the previous step: its colliders may be gone; Dispatch checks.
        _events.push_back(ev);
        return;
    }
    // Entered pairs are from this step: colliders and manifolds are alive until callbacks run.
    Collider* a = first->a;
    Collider* b = first->b;
    if (type == EventType::CollisionEnter) {
        auto velocityOf = [this](const Collider* c) {
            const ColliderRecord& r = Rec(*c);
            // The velocity saved before the step, since the step has already changed the body's
            // current one by resolving the hit.
            if (r.body != nullptr) return r.body->stepVelocity;
            if (r.object) return FromBt(r.object->getLinearVelocity());
            return Vector3(0.0f);
        };
        ev.relativeVelocity = velocityOf(a) - velocityOf(b);
        for (const PairEntry* e = first; e != last; ++e) {
            const auto* m = static_cast<const btPersistentManifold*>(e->manifold);
            for (int k = 0; k < m->getNumContacts(); ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                if (!Touching(pt)) continue;
                Collider* c0 = Resolve(m->getBody0(), pt.m_index0);
                Collider* c1 = Resolve(m->getBody1(), pt.m_index1);
                // A manifold between compound bodies also holds points of other collider pairs.
                // Either order is accepted, as a need not be on body 0.
                if (!((c0 == a && c1 == b) || (c0 == b && c1 == a))) continue;
                RawContact rc;
                rc.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                // Bullet's normal points from body 1 toward body 0.
                const Vector3 n = FromBt(pt.m_normalWorldOnB);
                rc.normalTowardA = (c0 == a) ? n : -n;
                rc.separation = pt.getDistance();
                _contacts.push_back(rc);
                ++ev.contactCount;
            }
        }
        if (ev.contactCount == 0) return;
    }
    _events.push_back(ev);
}

void PhysicsWorld::Dispatch()
{
    // Callbacks may destroy or disable anything: every call re-checks both colliders.
    for (std::size_t i = 0; i < _events.size(); ++i) {
        const Event ev = _events[i];
        Collider* a = Valid(ev.slotA, ev.genA);
        Collider* b = Valid(ev.slotB, ev.genB);
        // If either collider is gone, neither side hears of the event, trigger exits included.
        if (a == nullptr || b == nullptr) continue;
        if (!Deliver(ev, *a, *b, true)) continue;
        Deliver(ev, *b, *a, false);
    }
    _events.clear();
}

// Tells self's side about other and returns false once either collider is no longer valid, which
// makes Dispatch skip the second side.
bool PhysicsWorld::Deliver(const Event& ev, Collider& self, Collider& other, bool selfIsA)
{
    auto alive = [&] { return Valid(ev.slotA, ev.genA) != nullptr && Valid(ev.slotB, ev.genB) != nullptr; };
    if (ev.type == EventType::CollisionEnter) {
        const BodyRecord* otherBody = Rec(other).body;
        _collision.collider = &other;
        _collision.rigidbody = otherBody ? otherBody->rigidbody : nullptr;
        _collision.gameObject = otherBody ? otherBody->rigidbody->GetGameObject() : other.GetGameObject();
        // Velocity and normals are stored from a's point of view, so b gets them negated: a at 5
        // and b at 2 along x gives 3 for a and -3 for b.
        _collision.relativeVelocity = selfIsA ? ev.relativeVelocity : -ev.relativeVelocity;
        _collision.contacts.clear();
        for (std::uint32_t k = 0; k < ev.contactCount; ++k) {
            const RawContact& rc = _contacts[ev.contactStart + k];
            ContactPoint cp;
            cp.point = rc.point;
            cp.normal = selfIsA ? rc.normalTowardA : -rc.normalTowardA;
            cp.separation = rc.separation;
            cp.thisCollider = &self;
            cp.otherCollider = &other;
            _collision.contacts.push_back(cp);
        }
    }
    // The collider's own object hears of its contacts, and so does the object of the
    // rigidbody it belongs to (a member's collider sits on a child of the body).
    const BodyRecord* selfBody = Rec(self).body;
    GameObject* receivers[2] = {self.GetGameObject(), selfBody ? selfBody->rigidbody->GetGameObject() : nullptr};
    // A collider on the body's own object would otherwise get each callback twice.
    if (receivers[1] == receivers[0]) receivers[1] = nullptr;
    for (GameObject* g : receivers) {
        if (g == nullptr) continue;
        // Indexed, with the size read anew each round, because a callback may change the component
        // list.
        for (std::size_t k = 0; k < g->Components().size(); ++k) {
            if (!alive()) return false;
            Component* comp = g->Components()[k].get();
            if (!comp->IsActiveAndEnabled()) continue;
            switch (ev.type) {
            case EventType::TriggerEnter: comp->OnTriggerEnter(other); break;
            case EventType::TriggerExit: comp->OnTriggerExit(other); break;
            case EventType::CollisionEnter: comp->OnCollisionEnter(_collision); break;
            }
        }
    }
    // The last callback may have removed a collider too, so validity is checked once more.
    return alive();
}

}  // namespace engine
