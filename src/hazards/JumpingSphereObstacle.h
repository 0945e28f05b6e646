#pragma once

#include "hazards/AnimatedObstacle.h"

/// Animated hazard: a sphere bouncing on the road.
class JumpingSphereObstacle final : public AnimatedObstacle {
    THRONG_COMPONENT(JumpingSphereObstacle)
};
