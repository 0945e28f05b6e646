/*
 * Compacts a scene's root list in place after destroyed roots have left empty slots.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

namespace engine {

Scene::~Scene() = default;

void Scene::CloseRootHoles() const
{
    // With [A, empty, B], B moves to index 1 and the size becomes 2.
    std::size_t w = 0;
    for (std::size_t r = 0; r < _roots.size(); ++r) {
        if (!_roots[r]) continue;
        _roots[r]->_slot = w;
        if (w != r) _roots[w] = std::move(_roots[r]);
        ++w;
    }
    _roots.resize(w);
    _rootHoles = 0;
}

}  // namespace engine
