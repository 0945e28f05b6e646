#pragma once

#include "engine/core/Event.h"

class Player;
namespace engine {
class GameObject;
}

/// Hooks for watching a run from outside the game (the --trace writer, tests). Game code
/// raises them at the moment the thing happens; nothing in the game subscribes.
struct RunObserver {
    /// A gate ("gate") or a pickup ("pickup") was taken: the object and the members it adds.
    static inline engine::Event<const char*, engine::GameObject*, int> OnSubjectTaken;
    /// A crowd member touched a hazard object (it dies of it unless already dying).
    static inline engine::Event<Player*, engine::GameObject*> OnMemberHit;
};
