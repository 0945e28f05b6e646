#pragma once

#include <span>

#include <glm/glm.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "fight/IFight.h"

namespace engine {
class Camera;
class ParticleSystem;
class Rigidbody;
}  // namespace engine

/// The per-character fight component of crowd members and enemies: registers crowd
/// members with the fight manager, keeps the character facing the right way every frame
/// and runs its knock-out when the fight manager strikes it.
class Fight : public engine::Component {
    THRONG_COMPONENT(Fight)
public:
    enum class CcharacterType { Player = 0, Enemy = 1 };

    /// Which side the character is on; set on the template.
    CcharacterType type = CcharacterType::Player;

    /// Points the character at the fight's player-side target and registers this fighter
    /// with the fight manager (no check against a second registration).
    void SetTargetFight();
    /// Starts the knock-out routine on this fighter.
    void Combat();
    /// The knock-out: hit effect, 0.2 s later the character dies and is thrown up and back.
    engine::Routine Combat_Timer();

    /// The character component on the same object (the crowd member or the enemy).
    IFight* CharacterAnimFight() const { return _characterAnimFight; }
    void CharacterAnimFight(IFight* value) { _characterAnimFight = value; }
    /// The opponent while paired; set by the fight manager.
    engine::Transform* LookTarget() const { return _lookTarget.Get(); }
    void LookTarget(engine::Transform* value) { _lookTarget = value; }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::Rigidbody> _rb;
    engine::Ref<engine::ParticleSystem> _punchFX;
    engine::Ref<engine::Camera> _cam;
    engine::Ref<engine::Transform> _lookTarget;
    glm::vec3 _pos{0.0f};
    glm::vec3 _posOld{0.0f};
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
