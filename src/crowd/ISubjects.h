#pragma once

namespace engine {
class Transform;
}

/// A pickup or gate that reacts when a crowd member touches it.
class ISubjects {
public:
    virtual ~ISubjects() = default;
    virtual void TakeSubject(engine::Transform* takeObject, engine::Transform* folowTarget) = 0;
    virtual void Restart() = 0;
};
