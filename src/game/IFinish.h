#pragma once

/// Marks the finish line: the leader calls it once when it enters the finish trigger.
class IFinish {
public:
    virtual ~IFinish() = default;
    virtual void OnFinishGame() = 0;
};
