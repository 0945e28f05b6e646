/*
 * Scaffolding for physics tests: it builds small scenes from boxes, spheres and crowd members,
 * steps a world by a fixed frame time and records the contacts that objects report. A test places
 * its objects with the helpers, calls Frames or Chase to let time pass, then reads positions from
 * the returned pointers and events from the log. The helpers do not tick, so nothing moves or
 * touches until one of those two calls. Runner attaches a log by itself; for objects from the
 * other helpers the test has to add one.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

using namespace engine;

/// Writes every contact callback of its object as "<kind> <other object's name>".
class ContactLog : public Component {
public:
    std::vector<std::string> events;
    std::vector<Collision> collisions;
    // Optional hook, called synchronously from inside the contact callback, after the event is
    // already in the list.
    std::function<void(const std::string&)> onEvent;

    void OnTriggerEnter(Collider& other) override { Add("enter " + other.GetName()); }
    void OnTriggerExit(Collider& other) override { Add("exit " + other.GetName()); }
    void OnCollisionEnter(const Collision& c) override
    {
        // Stored before Add, so a hook that runs on this event already finds its Collision at the
        // back of the list.
        collisions.push_back(c);
        // The name is that of the object holding the collider: touching a Runner called "M1" logs
        // "collision M1Collider".
        Add("collision " + c.collider->GetName());
    }
    // Compares whole strings, so "enter Gate" does not match "enter Gate2"; an event that never
    // came gives 0.
    int Count(const std::string& event) const
    {
        int n = 0;
        for (const auto& e : events) n += e == event;
        return n;
    }

private:
    void Add(const std::string& e)
    {
        events.push_back(e);
        if (onEvent) onEvent(e);
    }
};

/// A World ticked in 1/50 s frames (one fixed step each), with helpers to build small scenes.
class PhysicsScene : public ::testing::Test {
protected:
    static constexpr float FRAME = 0.02f;

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) world.Tick(FRAME);
    }

    GameObject* Ground(const std::string& name = "Ground", float topY = 0.0f, int layer = 0)
    {
        GameObject* g = GameObject::Create(name);
        g->SetLayer(layer);
        // The box is 1 thick and centred on its object, so half a unit lower puts its top at topY:
        // for 0 it spans y -1 to 0.
        g->GetTransform()->SetPosition(Vector3(0, topY - 0.5f, 0));
        g->AddComponent<BoxCollider>()->SetSize(Vector3(100, 1, 100));
        return g;
    }

    GameObject* StaticBox(const std::string& name, const Vector3& position, const Vector3& size, bool trigger,
                          int layer = 0)
    {
        GameObject* g = GameObject::Create(name);
        g->SetLayer(layer);
        g->GetTransform()->SetPosition(position);
        auto* box = g->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(trigger);
        return g;
    }

    /// A sphere body; with onChild the collider sits on a child object named name + "Collider".
    Rigidbody* Ball(const std::string& name, const Vector3& position, float radius = 0.25f, bool gravity = true,
                    bool onChild = false, int layer = 0)
    {
        GameObject* g = GameObject::Create(name);
        g->SetLayer(layer);
        g->GetTransform()->SetPosition(position);
        auto* rb = g->AddComponent<Rigidbody>();
        rb->SetUseGravity(gravity);
        GameObject* holder = g;
        if (onChild) {
            holder = GameObject::Create(name + "Collider", g->GetTransform());
            holder->SetLayer(layer);
        }
        holder->AddComponent<SphereCollider>()->SetRadius(radius);
        return rb;
    }

    World world;
};

/// Members as the crowd has them: a body with frozen rotation, the box on a child, raised
/// so that the object's origin is at its feet.
class CrowdScene : public PhysicsScene {
protected:
    Rigidbody* Runner(const std::string& name, const Vector3& at, const std::string& layer = "Player")
    {
        GameObject* g = GameObject::Create(name);
        g->SetLayer(LayerMask::NameToLayer(layer));
        g->GetTransform()->SetPosition(at);
        auto* rb = g->AddComponent<Rigidbody>();
        rb->SetFreezeRotation(true);
        GameObject* child = GameObject::Create(name + "Collider", g->GetTransform());
        child->SetLayer(LayerMask::NameToLayer(layer));
        auto* box = child->AddComponent<BoxCollider>();
        // Half the height of 1 lifts the box to span y 0 to 1 above the origin; centred at 0 it
        // would reach half a unit below the feet.
        box->SetCenter(Vector3(0, 0.5f, 0));
        box->SetSize(Vector3(0.6f, 1.0f, 0.6f));
        g->AddComponent<ContactLog>();
        return rb;
    }

    /// Pulls every runner toward a point, as members chase the leader.
    void Chase(const std::vector<Rigidbody*>& runners, const Vector3& target, int frames)
    {
        for (int f = 0; f < frames; ++f) {
            for (Rigidbody* rb : runners) {
                Vector3 d = target - rb->GetPosition();
                d.y = 0.0f;
                Vector3 v = rb->GetVelocity();
                // Speed is 4 times the remaining distance, so a 0.02 s frame covers about 8% of
                // it: 6 units away gives 24 units/s, or 0.48 in that frame. Keeping v.y leaves
                // falling to gravity.
                rb->SetVelocity(Vector3(d.x * 4.0f, v.y, d.z * 4.0f));
            }
            Frames(1);
        }
    }
};

}  // namespace physics_test
