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
    int RootCount() const { return static_cast<int>(Roots().size()); }
    GameObject* GetRoot(int index) const { return Roots()[static_cast<std::size_t>(index)].get(); }
    /// The root objects in creation order (moves and re-parenting append).
    const std::vector<std::unique_ptr<GameObject>>& Roots() const
    {
        if (_rootHoles > 0) CloseRootHoles();
        return _roots;
    }

private:
    friend class World;
    friend class WorldLifecycle;
    friend class GameObject;
    friend class Transform;
    /// Drops the empty slots that destroyed roots left, keeping the order of the others.
    void CloseRootHoles() const;

    std::string _name;
    int _buildIndex;
    bool _loaded = true;
    // A batch of destroys empties the slots of its roots and closes the holes once at its
    // end (or when the list is read), so that destroying N roots costs O(N), not O(N^2).
    // Only the World's own walks see the empty slots, and they skip them.
    mutable std::vector<std::unique_ptr<GameObject>> _roots;
    mutable std::size_t _rootHoles = 0;
};

}  // namespace engine
