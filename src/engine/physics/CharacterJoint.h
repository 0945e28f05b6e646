#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"
#include "engine/physics/PhysicsComponent.h"

namespace engine {

class Rigidbody;

/// A ball joint with a cone and a twist limit between the Rigidbody on this object and
/// `connectedBody` (a Bullet cone-twist constraint). The joint holds the two anchors
/// together: `anchor` in this object's frame, `connectedAnchor` in the connected body's
/// object frame. `axis` (this object's frame) is the twist axis; the limits are measured
/// from the bodies' relative pose when the joint connects: it may swing up to `swingLimit`
/// degrees away from that axis and twist up to `twistLimit` degrees about it. The joint
/// connects once both bodies are in the physics world, and lets go while either is out
/// (disabled, deactivated, destroyed) or the joint itself is disabled.
class CharacterJoint final : public PhysicsComponent {
    THRONG_COMPONENT(CharacterJoint)
public:
    CharacterJoint();
    ~CharacterJoint() override;

    Ref<Rigidbody> connectedBody;
    Vector3 anchor{0.0f};
    Vector3 connectedAnchor{0.0f};
    Vector3 axis{1.0f, 0.0f, 0.0f};
    float swingLimit = 60.0f;
    float twistLimit = 30.0f;

    /// True while the Bullet constraint is in the world.
    bool IsConnected() const;
};

}  // namespace engine
