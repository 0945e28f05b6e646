#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

/// A loaded scene: a named set of root objects. Owned by the World.
class Scene {
public:
    Scene(std::string name, int buildIndex) : _name(std::move(name)), _buildIndex(buildIndex) {}
    ~Scene();

    const std::string& GetName() const { return _name; }
    /// Index in the build list, or -1 for scenes made at run time.
    int GetBuildIndex() const { return _buildIndex; }
    bool IsLoaded() const { return _loaded; }
    int RootCount() const { return static_cast<int>(_roots.size()); }
    GameObject* GetRoot(int index) const { return _roots[static_cast<std::size_t>(index)].get(); }
    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return _roots; }

private:
    friend class World;
    friend class WorldLifecycle;
    friend class GameObject;
    friend class Transform;
    std::string _name;
    int _buildIndex;
    bool _loaded = true;
    std::vector<std::unique_ptr<GameObject>> _roots;
};

}  // namespace engine
