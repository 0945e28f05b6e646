/*
 * Keeps a symmetric table of layer pairs as two sets of bit rows, one for which layers collide and
 * one for which of those meet softly, along with the layer names. The shared instance starts from
 * built-in defaults and then tries the JSON asset; a load reads into local copies and replaces the
 * table only when the whole file was accepted. Every change to names or bits raises a version
 * counter, while setting a pair to the state it already has does not.
 */
#include "engine/physics/PhysicsLayers.h"

#include <filesystem>

#include "engine/assets/Assets.h"
#include "engine/assets/LoadContext.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Sets or clears the pair's bit in both rows; false when it already was so.
bool SetPairBit(std::array<std::uint32_t, PhysicsLayers::LAYER_COUNT>& rows, int a, int b, bool on)
{
    // With a = 1, b = 3 and on = false, a full table ends with row 1 at 0xFFFFFFF7 and row 3 at
    // 0xFFFFFFFD. When a == b both references name the same row and the second write changes
    // nothing.
    auto& ra = rows[static_cast<std::size_t>(a)];
    auto& rb = rows[static_cast<std::size_t>(b)];
    // Testing one row is enough because both are written together and start out equal, so the
    // table stays symmetric.
    if ((((ra >> b) & 1u) != 0) == on) return false;
    ra = on ? (ra | (1u << b)) : (ra & ~(1u << b));
    rb = on ? (rb | (1u << a)) : (rb & ~(1u << a));
    return true;
}

bool ValidLayer(int layer) { return layer >= 0 && layer < PhysicsLayers::LAYER_COUNT; }
}  // namespace

PhysicsLayers::PhysicsLayers() { ResetToDefaults(); }

PhysicsLayers& PhysicsLayers::Instance()
{
    // Built once, on first use, and never deleted, so it stays usable while other statics are
    // destroyed. The result of the load is ignored here: after a failure the constructor's
    // defaults stand.
    static PhysicsLayers* instance = [] {
        auto* table = new PhysicsLayers();
        table->LoadFile(ASSET_PATH);
        return table;
    }();
    return *instance;
}

// Slots not named here, such as 3, end up blank; all pairs collide and none is soft.
void PhysicsLayers::ResetToDefaults()
{
    for (auto& n : _names) n.clear();
    _names[0] = "Default";
    _names[1] = "TransparentFX";
    _names[2] = "Ignore Raycast";
    _names[4] = "Water";
    _names[5] = "UI";
    _masks.fill(0xFFFFFFFFu);
    _soft.fill(0u);
    ++_version;
}

bool PhysicsLayers::Load(const nlohmann::json& j, LoadContext& ctx)
{
    if (!j.is_object()) return ctx.Expected("an object with \"layers\" and \"ignore\"", j);
    std::array<std::string, LAYER_COUNT> names;
    std::array<std::uint32_t, LAYER_COUNT> masks;
    masks.fill(0xFFFFFFFFu);
    std::array<std::uint32_t, LAYER_COUNT> soft{};
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "layers" && it.key() != "ignore" && it.key() != "soft") {
            LoadContext::Scope s(ctx, it.key());
            // The call stands left of && so that it still runs when ok is already false; one load
            // can then report several errors.
            ok = ctx.Fail("unknown key \"" + it.key() + "\"") && ok;
        }
    }
    {
        LoadContext::Scope s(ctx, "layers");
        const auto found = j.find("layers");
        if (found == j.end()) {
            ok = ctx.Fail("missing") && ok;
        } else if (!found->is_array() || found->size() > LAYER_COUNT) {
            ok = ctx.Expected("an array of at most 32 layer names", *found) && ok;
        } else {
            for (std::size_t i = 0; i < found->size(); ++i) {
                LoadContext::Scope si(ctx, i);
                const auto& n = (*found)[i];
                if (!n.is_string()) {
                    ok = ctx.Expected("a layer name", n) && ok;
                    continue;
                }
                names[i] = n.get<std::string>();
                // Blank names may repeat, since they mark unused slots; any other name must be
                // unique for the pairs below to resolve to one layer.
                for (std::size_t k = 0; k < i && !names[i].empty(); ++k) {
                    if (names[k] == names[i]) ok = ctx.Fail("layer name \"" + names[i] + "\" is used twice") && ok;
                }
            }
        }
    }
    // Searches the names just read, not the current table, so a pair can't use a built-in name
    // that the file leaves out.
    auto indexOf = [&](const std::string& name) {
        for (int i = 0; i < LAYER_COUNT; ++i) {
            if (!name.empty() && names[static_cast<std::size_t>(i)] == name) return i;
        }
        return -1;
    };
    // Both lists hold [layer, layer] pairs; each names the cells it sets in `cells`.
    auto readPairs = [&](const char* key, std::array<std::uint32_t, LAYER_COUNT>& cells, bool set) {
        const auto found = j.find(key);
        // Both pair lists are optional, unlike "layers"; without one the cells keep their starting
        // value.
        if (found == j.end()) return;
        LoadContext::Scope s(ctx, key);
        if (!found->is_array()) {
            ok = ctx.Expected("an array of [layer, layer] pairs", *found) && ok;
            return;
        }
        for (std::size_t i = 0; i < found->size(); ++i) {
            LoadContext::Scope si(ctx, i);
            const auto& pair = (*found)[i];
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
                ok = ctx.Expected("a pair of layer names", pair) && ok;
                continue;
            }
            const int a = indexOf(pair[0].get<std::string>());
            const int b = indexOf(pair[1].get<std::string>());
            if (a < 0 || b < 0) {
                ok = ctx.Fail("unknown layer \"" + pair[a < 0 ? 0 : 1].get<std::string>() + "\"") && ok;
                continue;
            }
            // The result is dropped because a repeated or reversed pair is harmless.
            SetPairBit(cells, a, b, set);
        }
    };
    // Masks start full, so "ignore" clears bits; soft rows start empty, so "soft" sets them.
    readPairs("ignore", masks, false);
    readPairs("soft", soft, true);
    if (!ok) return false;
    _names = std::move(names);
    _masks = masks;
    _soft = soft;
    ++_version;
    return true;
}

bool PhysicsLayers::LoadFile(const std::string& assetPath)
{
    LoadContext ctx(assetPath);
    nlohmann::json j;
    if (Assets::ReadJson(assetPath, j, ctx) && Load(j, ctx)) {
        _loadError.clear();
        return true;
    }
    // A missing file leaves the built-in table (tools and test folders have none); a file
    // that is there but refused is a fault the scenes must not run past.
    std::error_code ec;
    // The error_code overload doesn't throw; if the check itself fails, the file counts as
    // missing.
    _loadError = std::filesystem::exists(Assets::Root() + "/" + assetPath, ec) ? ctx.ErrorText() : std::string();
    // A damaged table is said by the scene it refuses; only a missing one is said here.
    if (_loadError.empty()) Log::Error("physics layers: " + ctx.ErrorText());
    return false;
}

const std::string& PhysicsLayers::LayerName(int layer) const
{
    // A static empty string gives the returned reference something lasting to point at for an
    // invalid layer.
    static const std::string none;
    return ValidLayer(layer) ? _names[static_cast<std::size_t>(layer)] : none;
}

int PhysicsLayers::NameToLayer(std::string_view name) const
{
    // Without this an empty name would match the first unnamed slot.
    if (name.empty()) return -1;
    for (int i = 0; i < LAYER_COUNT; ++i) {
        if (_names[static_cast<std::size_t>(i)] == name) return i;
    }
    return -1;
}

bool PhysicsLayers::Collides(int a, int b) const
{
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (_masks[static_cast<std::size_t>(a)] >> b) & 1u;
}

void PhysicsLayers::SetCollides(int a, int b, bool collides)
{
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Error("PhysicsLayers::SetCollides: layer outside 0..31");
        return;
    }
    if (SetPairBit(_masks, a, b, collides)) ++_version;
}

bool PhysicsLayers::IsSoft(int a, int b) const
{
    // Collides runs first because it also checks both indices before the row is read and shifted.
    return Collides(a, b) && ((_soft[static_cast<std::size_t>(a)] >> b) & 1u) != 0;
}

void PhysicsLayers::SetSoft(int a, int b, bool soft)
{
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Error("PhysicsLayers::SetSoft: layer outside 0..31");
        return;
    }
    if (SetPairBit(_soft, a, b, soft)) ++_version;
}

std::uint32_t PhysicsLayers::SoftMask(int layer) const
{
    // A soft bit counts only while the pair collides: soft 0b1100 with collision row 0xFFFFFFF7
    // gives 0b0100. The stored bit survives, so allowing the pair again makes it soft again.
    return ValidLayer(layer) ? _soft[static_cast<std::size_t>(layer)] & _masks[static_cast<std::size_t>(layer)] : 0u;
}

std::uint32_t PhysicsLayers::CollisionMask(int layer) const
{
    return ValidLayer(layer) ? _masks[static_cast<std::size_t>(layer)] : 0u;
}

}  // namespace engine
