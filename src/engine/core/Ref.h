/*
 * Implements a counted handle that watches an object without keeping it alive. It pairs the typed
 * pointer with the object's LifeBlock, and access through Get checks that block before giving out
 * the pointer. Attach adds a count and Release drops it; whichever of object and last handle goes
 * later frees the block.
 */
#pragma once

#include <cstddef>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

/// Weak handle to an Object (or to an interface implemented by a Component). Tests false
/// once the object is destroyed, so a destroyed scene object counts as absent: `if (ref)`.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* ptr) { Reset(ptr); }
    Ref(const Ref& other) { Attach(other._life, other._ptr); }
    // Takes over the source's count, so refs stays unchanged.
    Ref(Ref&& other) noexcept : _life(other._life), _ptr(other._ptr)
    {
        other._life = nullptr;
        other._ptr = nullptr;
    }
    // Goes through Get, so a handle to a destroyed object converts to an empty one.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) { Reset(other.Get()); }
    ~Ref() { Release(); }

    Ref& operator=(const Ref& other)
    {
        if (this != &other) {
            LifeBlock* life = other._life;
            T* ptr = other._ptr;
            if (life) ++life->refs;  // guard against releasing the block we copy from
            Release();
            _life = life;
            _ptr = ptr;
        }
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept
    {
        if (this != &other) {
            Release();
            _life = other._life;
            _ptr = other._ptr;
            other._life = nullptr;
            other._ptr = nullptr;
        }
        return *this;
    }
    Ref& operator=(T* ptr)
    {
        Reset(ptr);
        return *this;
    }
    Ref& operator=(std::nullptr_t)
    {
        Release();
        return *this;
    }

    /// The object, or nullptr once it is destroyed.
    T* Get() const { return (_life && _life->object) ? _ptr : nullptr; }
    T* operator->() const { return Get(); }
    // Test the handle first: once the object is gone this dereferences null.
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    // Compares what Get returns, so handles to two different destroyed objects are equal.
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

    // A non-null ptr must point to a live object, because its block is read here. Resetting to the
    // same object works even if refs touches 0, since a live object keeps its block.
    void Reset(T* ptr = nullptr)
    {
        Release();
        if (ptr == nullptr) return;
        Object* obj;
        if constexpr (std::is_base_of_v<Object, T>) {
            obj = const_cast<Object*>(static_cast<const Object*>(ptr));
        } else {
            // An interface need not derive from Object, so the cast searches the complete object
            // at run time; if that is no Object, the handle stays empty.
            obj = dynamic_cast<Object*>(const_cast<std::remove_const_t<T>*>(ptr));
        }
        if (obj == nullptr) return;
        Attach(obj->Life(), ptr);
    }

private:
    // Overwrites without releasing, so the handle must be empty beforehand.
    void Attach(LifeBlock* life, T* ptr)
    {
        _life = life;
        _ptr = ptr;
        if (_life) ++_life->refs;
    }
    void Release()
    {
        if (_life) {
            // At zero refs with the object alive, the block is left for the object's destructor.
            if (--_life->refs == 0 && _life->object == nullptr) LifeBlock::Free(_life);
        }
        _life = nullptr;
        _ptr = nullptr;
    }

    LifeBlock* _life = nullptr;
    T* _ptr = nullptr;
};

}  // namespace engine
