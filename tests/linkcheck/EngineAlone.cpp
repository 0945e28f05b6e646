// Linked against the engine library alone, refusing undefined symbols: the link fails when
// engine code calls into the game, the app or the front end. Run, it checks that the
// engine's own components registered themselves and that no game type came along.
#include <cstdio>

#include "engine/assets/ComponentRegistry.h"

int main()
{
    const auto& registry = engine::ComponentRegistry::Instance();
    const bool engineTypes = registry.Find("Canvas") != nullptr && registry.Find("Text") != nullptr;
    const bool gameTypes = registry.Find("GameManager") != nullptr;
    std::printf("engine alone: %zu types registered\n", registry.All().size());
    if (!engineTypes) std::printf("the engine's components are missing\n");
    if (gameTypes) std::printf("a game component is registered in the engine library\n");
    return engineTypes && !gameTypes ? 0 : 1;
}
