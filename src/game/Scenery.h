#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

/// The world around the track, made from the road pieces the level holds, so that every
/// level, authored or generated, gets it without placing anything by hand: a plane of water
/// or ground far below, kerbs along both edges, and props repeating along the sides that
/// show the speed. The level played picks the look of its group of three levels (sky,
/// road, ground, kerbs, props). Primitives only, so it all draws in a few instanced draws; nothing
/// here collides or takes part in the game.
class Scenery : public engine::Component {
    THRONG_COMPONENT(Scenery)
public:
    /// Builds once the level's road is there (the level is made on the game's first frame).
    void LateUpdate() override;
    /// Pieces of road the scenery was built along (0 until built).
    int RoadPieces() const { return _pieces; }

    /// The look's index for a level (0 for level 1): one per group of three levels.
    static int LookIndex(int levelIndex);

private:
    void Build(int look);

    float _groundDepth = 14.0f;  // below the road's surface, units
    float _propSpacing = 6.0f;   // along z, units
    int _pieces = 0;
    bool _built = false;
};
