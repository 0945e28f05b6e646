#pragma once

#include <cstddef>

#include "engine/core/Transform.h"

namespace engine {

/// Fetches bytes [from, to) of the object at p into the cache ahead of use: the passes over a
/// crowd's components and transforms each wait on scattered cache misses, and fetching a few
/// items ahead lets them overlap.
inline void PrefetchBytes(const void* p, std::size_t from, std::size_t to)
{
    const char* c = static_cast<const char*>(p);
    for (std::size_t o = from; o < to; o += 64) __builtin_prefetch(c + o);
}

/// The lines of a transform that its version and world matrix live in (past the component's).
inline void PrefetchTransform(const Transform* t) { PrefetchBytes(t, sizeof(Component), sizeof(Transform)); }

}  // namespace engine
