#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace engine {

class Object;

/// Shared liveness record of an Object: Ref<T> handles hold it so that they can tell when
/// the object is gone. Freed when the object is dead and no handle holds it.
struct LifeBlock {
    Object* object = nullptr;
    std::uint32_t refs = 0;

    /// A block for a new object, from the object pool (see Object::operator new).
    static LifeBlock* Make(Object* object);
    /// Returns a block that neither its object nor any handle uses any more.
    static void Free(LifeBlock* block);
};

/// Base of everything that lives in the World: GameObjects and Components.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Objects, their liveness blocks included, come from size-class free lists: a crowd is
    // made and torn down in tens of thousands of objects, and the general heap frees them
    // several times slower (it merges neighbours and walks its bins on every free).
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept { ::operator delete(p, align); }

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
