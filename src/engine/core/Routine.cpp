/*
 * Ends the program when a routine throws, and destroys a coroutine frame that its Routine still
 * owns.
 */
#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Log.h"

namespace engine {

void Routine::promise_type::unhandled_exception()
{
    Log::Exception("a routine threw; routines must not throw");
    std::terminate();
}

Routine& Routine::operator=(Routine&& other) noexcept
{
    if (this != &other) {
        // The frame held so far must go first, or overwriting the handle would leak it.
        if (_handle) _handle.destroy();
        _handle = other._handle;
        other._handle = nullptr;
    }
    return *this;
}

Routine::~Routine()
{
    if (_handle) _handle.destroy();
}

}  // namespace engine
