/*
 * Holds the named layers and two symmetric 32 by 32 bit tables, one for which pairs collide and
 * one for which are soft, and fills them from JSON. Load first reads names and name pairs into a
 * LayersFile, then SetPairs turns the pairs into bits of local tables; the members are replaced
 * only when nothing was refused, so a bad file leaves the old table whole. Softness is stored
 * apart from collision and the two are combined when asked. Changes raise _version, which is how
 * worlds notice them.
 */
#include "engine/assets/PhysicsLayers.h"

#include <filesystem>

#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/FieldList.h"
#include "engine/assets/LoadContext.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Sets or clears the pair's bit in both rows; false when it already was so.
bool SetPairBit(std::array<std::uint32_t, PhysicsLayers::LAYER_COUNT>& rows, int a, int b, bool on)
{
    auto& ra = rows[static_cast<std::size_t>(a)];
    auto& rb = rows[static_cast<std::size_t>(b)];
    // Looking at one row is enough, since both rows start uniform and are only changed together
    // here.
    if ((((ra >> b) & 1u) != 0) == on) return false;
    // Clearing the pair 1 and 3 takes bit 3 (0x8) out of row 1 and bit 1 (0x2) out of row 3. When
    // a equals b both references are the same row and the second write repeats the first.
    ra = on ? (ra | (1u << b)) : (ra & ~(1u << b));
    rb = on ? (rb | (1u << a)) : (rb & ~(1u << a));
    return true;
}

bool ValidLayer(int layer) { return layer >= 0 && layer < PhysicsLayers::LAYER_COUNT; }

// The asset as written: up to 32 names (index = layer), then pairs of names.
struct LayerNames {
    std::array<std::string, PhysicsLayers::LAYER_COUNT> names;
};
struct LayerPair {
    std::string a, b;
    bool read = false;  // false when the entry was refused
};
}  // namespace

template <> struct FieldCodec<LayerNames> {
    static bool Read(const nlohmann::json& j, LayerNames& v, LoadContext& ctx)
    {
        // A longer list is refused as a whole, because names has no slot for index 32 and above.
        if (!j.is_array() || j.size() > PhysicsLayers::LAYER_COUNT) {
            return ctx.Expected("an array of at most 32 layer names", j);
        }
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i) {
            LoadContext::Scope si(ctx, i);
            if (!j[i].is_string()) {
                ok = ctx.Expected("a layer name", j[i]) && ok;
                continue;
            }
            v.names[i] = j[i].get<std::string>();
            // Only earlier entries are compared, so a duplicate is reported once per earlier
            // match, at the later index. Empty names are exempt because several layers may be
            // unnamed.
            for (std::size_t k = 0; k < i && !v.names[i].empty(); ++k) {
                if (v.names[k] == v.names[i]) ok = ctx.Fail("layer name \"" + v.names[i] + "\" is used twice") && ok;
            }
        }
        return ok;
    }
    static nlohmann::json Write(const LayerNames& v, SaveContext&)
    {
        // Drops unnamed layers from the end only; a gap inside stays as "" because the position is
        // the layer number. Names at 0, 1, 2, 4 and 5 give six entries with "" at index 3.
        std::size_t n = v.names.size();
        while (n > 0 && v.names[n - 1].empty()) --n;
        return std::vector<std::string>(v.names.begin(), v.names.begin() + static_cast<std::ptrdiff_t>(n));
    }
};

template <> struct FieldCodec<LayerPair> {
    static bool Read(const nlohmann::json& j, LayerPair& v, LoadContext& ctx)
    {
        // The size test comes first, so j[0] and j[1] are read only when they exist.
        if (!j.is_array() || j.size() != 2 || !j[0].is_string() || !j[1].is_string()) {
            return ctx.Expected("a pair of layer names", j);
        }
        v.a = j[0].get<std::string>();
        v.b = j[1].get<std::string>();
        v.read = true;
        return true;
    }
    static nlohmann::json Write(const LayerPair& v, SaveContext&) { return {v.a, v.b}; }
};

namespace {

struct LayersFile {
    LayerNames layers;
    std::vector<LayerPair> ignore;
    std::vector<LayerPair> soft;
    static void Reflect(FieldList<LayersFile>& f)
    {
        f.Field("layers", &LayersFile::layers).Field("ignore", &LayersFile::ignore).Field("soft", &LayersFile::soft);
    }
};

const TypeInfo& LayersFileType()
{
    // Built once, on the first call, and shared by every later Load.
    static const TypeInfo type = [] {
        TypeInfo t;
        t.name = "physics layers";
        FieldList<LayersFile> fields;
        LayersFile::Reflect(fields);
        t.fields = std::move(fields.Fields());
        return t;
    }();
    return type;
}

int IndexOf(const std::array<std::string, PhysicsLayers::LAYER_COUNT>& names, const std::string& name)
{
    for (int i = 0; i < PhysicsLayers::LAYER_COUNT; ++i) {
        // An empty name must not match, or it would find the first unnamed layer.
        if (!name.empty() && names[static_cast<std::size_t>(i)] == name) return i;
    }
    return -1;
}

// Sets the cells the pairs under `key` name; an unknown name is refused at its pair.
bool SetPairs(const char* key, const std::vector<LayerPair>& pairs,
              const std::array<std::string, PhysicsLayers::LAYER_COUNT>& names,
              std::array<std::uint32_t, PhysicsLayers::LAYER_COUNT>& cells, bool set, LoadContext& ctx)
{
    LoadContext::Scope s(ctx, key);
    bool ok = true;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        // A refused entry has empty names, so looking it up would add a misleading "unknown layer"
        // error to the one already recorded.
        if (!pairs[i].read) continue;
        LoadContext::Scope si(ctx, i);
        const int a = IndexOf(names, pairs[i].a);
        const int b = IndexOf(names, pairs[i].b);
        if (a < 0 || b < 0) {
            ok = ctx.Fail("unknown layer \"" + (a < 0 ? pairs[i].a : pairs[i].b) + "\"") && ok;
            continue;
        }
        // The result is ignored: a pair listed twice, or once in each order, simply finds its bit
        // already set.
        SetPairBit(cells, a, b, set);
    }
    return ok;
}
}  // namespace

PhysicsLayers::PhysicsLayers() { ResetToDefaults(); }

PhysicsLayers& PhysicsLayers::Instance()
{
    // The table is never freed, so it can still be read while other static objects are destroyed.
    // When LoadFile fails, the defaults from the constructor stay.
    static PhysicsLayers* instance = [] {
        auto* table = new PhysicsLayers();
        table->LoadFile(ASSET_PATH);
        return table;
    }();
    return *instance;
}

void PhysicsLayers::ResetToDefaults()
{
    // Clearing first removes names a loaded file gave to other layers; layer 3 stays unnamed.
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
    LayersFile file;
    bool ok = LayersFileType().ReadFields(&file, j, ctx);
    if (!j.contains("layers")) {
        LoadContext::Scope s(ctx, "layers");
        ok = ctx.Fail("missing") && ok;
    }
    // Collision starts with every bit set and "ignore" clears cells; softness starts empty and
    // "soft" sets them. Ignoring layers 0 and 4 leaves row 0 as 0xFFFFFFEF and row 4 as
    // 0xFFFFFFFE.
    std::array<std::uint32_t, LAYER_COUNT> masks;
    masks.fill(0xFFFFFFFFu);
    std::array<std::uint32_t, LAYER_COUNT> soft{};
    // The call stands left of && so that it runs even after an earlier error, and one load reports
    // the faults of both lists.
    ok = SetPairs("ignore", file.ignore, file.layers.names, masks, false, ctx) && ok;
    ok = SetPairs("soft", file.soft, file.layers.names, soft, true, ctx) && ok;
    if (!ok) return false;
    _names = std::move(file.layers.names);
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
    // With ec, a lookup that fails returns false instead of throwing, so a path that cannot be
    // checked counts as missing.
    _loadError = std::filesystem::exists(Assets::Root() + "/" + assetPath, ec) ? ctx.ErrorText() : std::string();
    // A damaged table is said by the scene it refuses; only a missing one is said here.
    if (_loadError.empty()) Log::Error("physics layers: " + ctx.ErrorText());
    return false;
}

const std::string& PhysicsLayers::LayerName(int layer) const
{
    static const std::string none;
    return ValidLayer(layer) ? _names[static_cast<std::size_t>(layer)] : none;
}

int PhysicsLayers::NameToLayer(std::string_view name) const
{
    if (name.empty()) return -1;
    for (int i = 0; i < LAYER_COUNT; ++i) {
        if (_names[static_cast<std::size_t>(i)] == name) return i;
    }
    return -1;
}

bool PhysicsLayers::Collides(int a, int b) const
{
    // The range must be checked before the shift, which is undefined for 32 or more.
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (_masks[static_cast<std::size_t>(a)] >> b) & 1u;
}

void PhysicsLayers::SetCollides(int a, int b, bool collides)
{
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Error("PhysicsLayers::SetCollides: layer outside 0..31");
        return;
    }
    // Setting a cell to the value it already has leaves the version alone, so worlds need not
    // refresh.
    if (SetPairBit(_masks, a, b, collides)) ++_version;
}

bool PhysicsLayers::IsSoft(int a, int b) const
{
    // Collides also checks the range, so _soft is indexed with valid layers only.
    return Collides(a, b) && ((_soft[static_cast<std::size_t>(a)] >> b) & 1u) != 0;
}

void PhysicsLayers::SetSoft(int a, int b, bool soft)
{
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Error("PhysicsLayers::SetSoft: layer outside 0..31");
        return;
    }
    // The bit is kept even while the pair does not collide, and takes effect once SetCollides
    // turns the pair on.
    if (SetPairBit(_soft, a, b, soft)) ++_version;
}

std::uint32_t PhysicsLayers::SoftMask(int layer) const
{
    // A soft row 0x3 with a collision row 0xFFFFFFFE gives 0x2: layer 0 is marked soft but does
    // not collide, so it drops out.
    return ValidLayer(layer) ? _soft[static_cast<std::size_t>(layer)] & _masks[static_cast<std::size_t>(layer)] : 0u;
}

std::uint32_t PhysicsLayers::CollisionMask(int layer) const
{
    return ValidLayer(layer) ? _masks[static_cast<std::size_t>(layer)] : 0u;
}

}  // namespace engine
