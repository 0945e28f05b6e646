/*
 * Ties a named sound to a game object: a search up the parents finds the source to play, and
 * enabling the component can play it too.
 */
#include "game/SoundSource.h"

#include "engine/assets/FieldList.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void SoundSource::Reflect(engine::FieldList<SoundSource>& f)
{
    f.Field("_sound", &SoundSource::_sound)
        .Field("_volume", &SoundSource::_volume)
        .Field("_pitch", &SoundSource::_pitch)
        .Field("_onEnable", &SoundSource::_onEnable)
        .Field("_onHit", &SoundSource::_onHit);
}

// The two pitches multiply: 1.2 scaled by 1.5 plays at 1.8.
void SoundSource::Play(float pitchScale) const { engine::Audio::PlaySound(_sound, _volume, _pitch * pitchScale); }

SoundSource* SoundSource::Find(engine::GameObject* object)
{
    // A null object skips the loop and gives nullptr.
    for (engine::Transform* t = object != nullptr ? object->GetTransform() : nullptr; t != nullptr; t = t->GetParent()) {
        if (auto* source = t->GetGameObject()->GetComponent<SoundSource>()) return source;
    }
    return nullptr;
}

void SoundSource::OnEnable()
{
    if (_onEnable) Play();
}

THRONG_REGISTER_COMPONENT(SoundSource, "SoundSource")
