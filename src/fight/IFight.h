#pragma once

namespace engine {
class Transform;
}

/// The fighter-side view of a character, implemented by the crowd member and the enemy.
class IFight {
public:
    virtual ~IFight() = default;
    virtual bool IsDead() const = 0;
    virtual bool IsFail() const = 0;
    virtual bool IsFight() const = 0;
    virtual void IsFight(bool value) = 0;
    virtual engine::Transform* Target() const = 0;
    virtual void Target(engine::Transform* value) = 0;
    virtual void Dead() = 0;
};
