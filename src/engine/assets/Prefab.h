#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/LoadContext.h"

namespace engine {

class GameObject;
class Prefab;
class Transform;

/// One object of a template or scene as parsed from JSON: its own values, its components'
/// field values (still JSON, read into each new instance), its children, and, for a
/// template instance, the template and the overrides applied to it.
struct PrefabNode {
    static constexpr const char* JSON_PLURAL = "objects";
    struct ComponentEntry {
        static constexpr const char* JSON_PLURAL = "components";
        const TypeInfo* type = nullptr;
        nlohmann::json fields;
        bool enabled = true;
        std::vector<std::string> jsonPath;
    };
    struct Override {
        static constexpr const char* JSON_PLURAL = "overrides";
        std::string path;  // object inside the instance, "." for its root
        const TypeInfo* type = nullptr;
        int index = 0;     // which component of that type on the object
        nlohmann::json fields;
        std::vector<std::string> jsonPath;
    };

    std::string name = "GameObject";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    // For template instances: which of the values above the instance sets itself.
    bool hasName = false, hasTag = false, hasLayer = false, hasActive = false;
    bool hasPosition = false, hasRotation = false, hasScale = false;

    std::shared_ptr<Prefab> instanceOf;
    std::vector<Override> overrides;
    std::vector<ComponentEntry> components;
    std::vector<PrefabNode> children;
    std::vector<std::string> jsonPath;
};

/// Codecs of the nested parts of a node, so that a node's keys read through the field
/// reflection like a component's (Prefab::ParseNode).
template <> struct FieldCodec<PrefabNode> {
    static bool Read(const nlohmann::json& j, PrefabNode& node, LoadContext& ctx);
    static nlohmann::json Write(const PrefabNode& node, SaveContext& ctx);
};
template <> struct FieldCodec<PrefabNode::ComponentEntry> {
    static bool Read(const nlohmann::json& j, PrefabNode::ComponentEntry& entry, LoadContext& ctx);
    static nlohmann::json Write(const PrefabNode::ComponentEntry& entry, SaveContext& ctx);
};
template <> struct FieldCodec<PrefabNode::Override> {
    static bool Read(const nlohmann::json& j, PrefabNode::Override& ov, LoadContext& ctx);
    static nlohmann::json Write(const PrefabNode::Override& ov, SaveContext& ctx);
};

/// A template: a tree of objects loaded from JSON, instantiated any number of times.
/// Format: {"name", "tag", "layer" (name or index), "active", "position", "rotation"
/// (Euler degrees or quaternion), "scale", "components": [{"type": "X", "enabled": b,
/// <fields>} or {"type": "X", "fields": {...}}], "children": [...]}; a child may instead be {"template": "path.json",
/// <any of the object values>, "overrides": [{"path": "A/B", "type": "X", "index": 0,
/// "fields": {...}}], "components": [...], "children": [...]}.
class Prefab {
public:
    const PrefabNode& Root() const { return _root; }
    const std::string& Path() const { return _path; }

    /// Parses and checks a template; nullptr with errors in ctx when it is broken.
    static std::shared_ptr<Prefab> FromJson(const nlohmann::json& json, LoadContext& ctx);
    /// Parses one object node (used for scenes too).
    static bool ParseNode(const nlohmann::json& json, PrefabNode& node, LoadContext& ctx, int depth = 0);

    /// Builds the objects of a node under parent (or as a root of the active scene) inside
    /// an open construction scope; reads fields, queues references in ctx.
    static GameObject* Build(const PrefabNode& node, Transform* parent, LoadContext& ctx);

private:
    PrefabNode _root;
    std::string _path;
};

/// Creates an instance of a template at a world position and rotation, optionally under a
/// parent; its components wake before this returns. nullptr (logged) when it cannot be built.
GameObject* Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);
/// Creates an instance keeping the template's own local placement, under parent.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
/// Copies a live object tree (its registered components and their fields); references
/// into the copied tree point at the copy, references outside it stay.
GameObject* Instantiate(GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);

/// Writes a live object tree as template JSON (components without a registered type are
/// left out and logged).
nlohmann::json SerializeTree(const GameObject* root, SaveContext& ctx);

}  // namespace engine
