#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class ParticleSystem;
}

class CharacterAnim;

/// Shows a punch effect while its character is fighting. Punch() is shaped like an
/// animation event handler; the engine's clips carry no events, so the component also
/// calls it itself at each punch of the "Fight" motion.
class PunchFX : public engine::Component {
    THRONG_COMPONENT(PunchFX)
public:
    engine::Ref<engine::ParticleSystem> punch_FX;
    engine::Ref<CharacterAnim> characterAnim;

    /// Clears and plays the punch effect if the character is fighting; otherwise nothing.
    void Punch();

    void Update() override;

private:
    float _phaseOld = -1.0f;  // normalised "Fight" time seen last frame; -1 when not fighting
};
