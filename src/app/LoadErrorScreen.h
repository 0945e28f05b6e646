#pragma once

#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"

namespace engine {
class World;
}

namespace throng {

/// The window's screen for a scene that could not be loaded: the game cannot go on, so the
/// screen says what failed and where (the loader's error lines) and quits on any key, click
/// or tap. Built from code, so it needs no asset that might itself be broken.
class LoadErrorScreen final : public engine::Component {
    THRONG_COMPONENT(LoadErrorScreen)
public:
    /// Replaces every loaded scene with the error screen showing errors.
    static void Show(engine::World& world, const std::string& errors);
    /// The text shown: a title, then errors broken into lines of at most width characters.
    static std::string Wrap(const std::string& errors, std::size_t width);

    void Update() override;
};

}  // namespace throng
