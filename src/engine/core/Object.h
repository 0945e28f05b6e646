#pragma once

#include <cstdint>

namespace engine {

class Object;

/// Shared liveness record of an Object: Ref<T> handles hold it so that they can tell when
/// the object is gone. Freed when the object is dead and no handle holds it.
struct LifeBlock {
    Object* object = nullptr;
    std::uint32_t refs = 0;
};

/// Base of everything that lives in the World: GameObjects and Components.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    /// Unique for the process, never reused.
    std::uint64_t GetInstanceId() const { return _instanceId; }
    LifeBlock* Life() const { return _life; }

    /// True once Destroy() was asked for; the object itself goes at the end of the frame.
    bool IsDestroyRequested() const { return _destroyRequested; }

    /// Destroys a GameObject (with its children) or a Component at the end of the frame,
    /// or after delay seconds of scaled time.
    static void Destroy(Object* object, float delay = 0.0f);

protected:
    Object();

private:
    friend class WorldLifecycle;
    LifeBlock* _life;
    std::uint64_t _instanceId;
    bool _destroyRequested = false;
};

}  // namespace engine
