#pragma once

#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

/// A sound named on a template: what a hazard sounds like when it knocks a member out
/// (`_onHit`), and a sound played whenever its object becomes active (`_onEnable`: a
/// cannon ball fired, a bomb's blast shown). A control carrying one clicks with its sound.
class SoundSource : public engine::Component {
    THRONG_COMPONENT(SoundSource)
public:
    const std::string& Sound() const { return _sound; }
    float Volume() const { return _volume; }
    float Pitch() const { return _pitch; }
    bool OnHit() const { return _onHit; }

    /// Plays the sound at its volume, the pitch scaled by pitchScale.
    void Play(float pitchScale = 1.0f) const;

    /// The source of the object or of its nearest parent that has one, or nullptr.
    static SoundSource* Find(engine::GameObject* object);

    void OnEnable() override;

private:
    std::string _sound;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _onEnable = false;
    bool _onHit = true;
};
