#pragma once

/// A character that can lose its footing: the ground sensor (Fall) calls Fall() every frame
/// while an armed sensor touches no ground; the character acts on the first call only.
class IFallable {
public:
    virtual ~IFallable() = default;
    virtual void Fall() = 0;
};
