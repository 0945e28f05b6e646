/*
 * Reads the transform through gameObject and yields nullptr when gameObject is null.
 */
#include "engine/physics/Collision.h"

#include "engine/core/GameObject.h"

namespace engine {

Transform* Collision::GetTransform() const { return gameObject ? gameObject->GetTransform() : nullptr; }

}  // namespace engine
