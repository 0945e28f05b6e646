#pragma once

#include <string>

namespace engine {
class Scene;
}

namespace throng {

/// Loads a scene file that is not in the build list ({"name": ..., "objects": [...]}, the
/// build list's format) as the only loaded scene, for look-development scenes and tools.
/// file is a path inside the assets folder ("scenes/lookdev.json"), or a file path from the
/// working folder that lies inside it. nullptr (errors logged, naming the file and the JSON
/// path) when it cannot be built.
engine::Scene* LoadSceneFile(const std::string& file);

/// The assets-folder path of a scene file named either way (see LoadSceneFile).
std::string AssetPathOfSceneFile(const std::string& file);

}  // namespace throng
