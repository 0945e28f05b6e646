#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class LoadContext;

/// The 32 named physics layers and which pairs of them collide (the collision matrix).
/// One process-wide table, read from the tuning asset ASSET_PATH on first use:
///   {"layers": ["Default", "TransparentFX", "", ...],  // index = layer, "" = unnamed
///    "ignore": [["Dead", "Player"], ...],               // pairs that never touch
///    "soft": [["Player", "Player"]]}                    // optional: crowd contact pairs
/// Pairs not listed collide. A soft pair still collides, but two dynamic bodies of a soft
/// pair are kept apart by the engine's crowd separation (in the ground plane, no contact
/// callbacks) instead of rigid contacts; against static or kinematic colliders a soft pair
/// is an ordinary contact. Changes made at run time are never written back. It lives with the
/// assets: the scene loader names layers through it, the physics reads its matrices.
class PhysicsLayers {
public:
    static constexpr int LAYER_COUNT = 32;
    static constexpr const char* ASSET_PATH = "settings/physics_layers.json";

    /// The table, loaded from ASSET_PATH on first use; a missing or broken asset logs an
    /// error and leaves the built-in defaults (Default, TransparentFX, Ignore Raycast,
    /// Water, UI; everything collides).
    static PhysicsLayers& Instance();

    /// Replaces the table with the one in j; on error records it in ctx and keeps the old.
    bool Load(const nlohmann::json& j, LoadContext& ctx);
    /// Loads an asset file (path relative to the assets folder); false and logged on error.
    bool LoadFile(const std::string& assetPath);
    /// The errors of the last LoadFile when the file is there but was refused, else empty.
    /// Scenes name layers of the file, so the scene loader refuses with this one cause
    /// instead of a line per object that names a layer.
    const std::string& LoadError() const { return _loadError; }
    void ResetToDefaults();

    /// Name of a layer, "" when unnamed or out of range.
    const std::string& LayerName(int layer) const;
    /// Index of the named layer, or -1.
    int NameToLayer(std::string_view name) const;
    bool Collides(int a, int b) const;
    /// True when a and b collide and the pair is soft.
    bool IsSoft(int a, int b) const;
    /// Makes a pair soft or rigid (both directions); does not change whether it collides.
    void SetSoft(int a, int b, bool soft);
    /// Bit i set when `layer` and layer i form a soft pair that collides.
    std::uint32_t SoftMask(int layer) const;
    /// Changes one cell of the matrix (both directions); bodies already in a world pick it up
    /// before their next physics step or query.
    void SetCollides(int a, int b, bool collides);
    /// Bit i set when `layer` collides with layer i.
    std::uint32_t CollisionMask(int layer) const;
    /// Bumped by every change; worlds compare it to refresh their filters.
    std::uint32_t Version() const { return _version; }

private:
    PhysicsLayers();
    std::array<std::string, LAYER_COUNT> _names;
    std::array<std::uint32_t, LAYER_COUNT> _masks{};
    std::array<std::uint32_t, LAYER_COUNT> _soft{};
    std::uint32_t _version = 1;
    std::string _loadError;
};

}  // namespace engine
