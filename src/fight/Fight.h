#pragma once

#include <span>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "fight/IFight.h"

namespace engine {
class Rigidbody;
}

/// The per-character fight component of crowd members and enemies.
class Fight : public engine::Component {
    THRONG_COMPONENT(Fight)
public:
    enum class CcharacterType { Player = 0, Enemy = 1 };

    CcharacterType type = CcharacterType::Player;

    /// Points the character at the fight's player-side target and registers this fighter
    /// with the fight manager (no check against a second registration).
    void SetTargetFight();

    IFight* CharacterAnimFight() const { return _characterAnimFight; }
    void CharacterAnimFight(IFight* value) { _characterAnimFight = value; }
    engine::Transform* LookTarget() const { return _lookTarget.Get(); }
    void LookTarget(engine::Transform* value) { _lookTarget = value; }

    void Awake() override;

private:
    engine::Ref<engine::Rigidbody> _rb;
    engine::Ref<engine::Transform> _lookTarget;
    IFight* _characterAnimFight = nullptr;  // a component of the same object: lives as long as this one
};

template <> struct engine::EnumTraits<Fight::CcharacterType> {
    static std::span<const engine::EnumName<Fight::CcharacterType>> Names()
    {
        static const engine::EnumName<Fight::CcharacterType> names[] = {{Fight::CcharacterType::Player, "Player"},
                                                                         {Fight::CcharacterType::Enemy, "Enemy"}};
        return names;
    }
};
