#pragma once

#include "hazards/AnimatedObstacle.h"

/// Animated hazard: a boxing glove punching out along its parent's x axis.
class BoxingGloveObstacle final : public AnimatedObstacle {
    THRONG_COMPONENT(BoxingGloveObstacle)
};
