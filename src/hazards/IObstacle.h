#pragma once

/// A hazard: a crowd member that touches it is knocked out.
class IObstacle {
public:
    virtual ~IObstacle() = default;
    /// The damage of one hit (may have side effects: a bomb starts exploding).
    virtual int Damage() = 0;
};
