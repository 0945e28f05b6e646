// Linked against the engine and game libraries, without the app and the front end, refusing
// undefined symbols: the link fails when game code calls into the app, SDL or GL. Run, it
// checks that the game's components registered themselves beside the engine's.
#include <cstdio>

#include "engine/assets/ComponentRegistry.h"

int main()
{
    const auto& registry = engine::ComponentRegistry::Instance();
    const bool ok = registry.Find("Canvas") != nullptr && registry.Find("GameManager") != nullptr &&
                    registry.Find("LevelSegments") != nullptr;
    std::printf("engine and game: %zu types registered\n", registry.All().size());
    if (!ok) std::printf("the engine's or the game's types are missing\n");
    return ok ? 0 : 1;
}
