/*
 * Turns an asset path into a shared object. LoadUntyped looks in the cache, refuses include
 * cycles, has ReadJson check the path and parse the file, then builds the object with a registered
 * loader or from the type's reflected fields. A loader may load further assets, which re-enters
 * LoadUntyped; the loading chain records that nesting. Only a load without errors enters the
 * cache. The cache, root override, loaders and chain are statics shared by all calls, without
 * locks.
 */
#include "engine/assets/Assets.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include "engine/app/Diagnostics.h"
#include "engine/assets/AssetsFolder.h"
#include "engine/assets/JsonText.h"
#include "engine/core/Log.h"
#include "engine/files/RegularFile.h"

namespace engine {

namespace {

// The asset pointer has lost its type, and Load casts it back unchecked, so the stored type is
// what LoadUntyped compares before handing the pointer out.
struct CacheEntry {
    std::type_index type;
    std::shared_ptr<void> asset;
};

std::map<std::string, CacheEntry>& Cache()
{
    static std::map<std::string, CacheEntry> cache;
    return cache;
}

std::string& RootOverride()
{
    static std::string root;
    return root;
}

bool g_releaserRegistered = false;

// Assets whose load is under way, outermost first: an asset met again here includes itself.
std::vector<std::string>& LoadingChain()
{
    static std::vector<std::string> chain;
    return chain;
}

// Pops the chain's last entry when a load ends, however it ends.
class ChainStep {
public:
    explicit ChainStep(const std::string& path) { LoadingChain().push_back(path); }
    ~ChainStep() { LoadingChain().pop_back(); }
    // A copy would pop the chain a second time when destroyed.
    ChainStep(const ChainStep&) = delete;
    ChainStep& operator=(const ChainStep&) = delete;
};

std::string ChainText(const std::string& last)
{
    std::string text;
    for (const auto& p : LoadingChain()) text += p + " -> ";
    return text + last;
}

// A refusal logged once stays said: a restart that meets it again adds no line.
bool FirstTimeSaid(const std::string& line)
{
    static std::set<std::string> said;
    return said.insert(line).second;
}

// Asset paths stay inside the assets folder: a path from data must not reach other files.
bool IsSafeAssetPath(const std::string& path)
{
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    std::size_t start = 0;
    // The bound includes path.size() so that a trailing slash is caught: for "a/" the second pass
    // starts at 2, reads an empty part and refuses the path.
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == ".." || part.empty()) return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

}  // namespace

std::string Assets::Root()
{
    if (!RootOverride().empty()) return RootOverride();
    // An empty variable counts as unset. It is read on each call, so nothing is remembered from an
    // earlier value.
    if (const char* env = std::getenv("THRONG_ASSETS_DIR"); env && *env) return env;
    return AssetsFolder::Default();
}

void Assets::SetRoot(std::string root)
{
    RootOverride() = std::move(root);
    // Cache keys are relative paths, so without this the same path would keep returning the asset
    // loaded from the previous root.
    ClearCache();
}

std::map<std::type_index, Assets::Loader>& Assets::Loaders()
{
    // Created on first call because THRONG_REGISTER_LOADER fills it from other files during static
    // initialisation, in no fixed order.
    static std::map<std::type_index, Loader> loaders;
    return loaders;
}

bool Assets::ReadJson(const std::string& path, nlohmann::json& out, LoadContext& ctx)
{
    if (!IsSafeAssetPath(path)) return ctx.Fail("asset path \"" + path + "\" must be relative and stay inside the assets folder");
    // The text check above cannot see links: the resolved file must lie in the resolved folder.
    namespace fs = std::filesystem;
    std::error_code ec;
    // canonical resolves links and needs the target to exist, so a missing folder or file already
    // ends in an error code here, before anything is read.
    fs::path root = fs::canonical(Root(), ec);
    if (ec) return ctx.Fail("the assets folder \"" + Root() + "\" cannot be opened: " + ec.message());
    fs::path file = fs::canonical(root / path, ec);
    if (ec && !AssetsFolder::Fixtures().empty()) {
        // A test's fixture: the same path under the fixtures folder, held to the same rules.
        std::error_code fixtureEc;
        const fs::path fixtures = fs::canonical(AssetsFolder::Fixtures(), fixtureEc);
        const fs::path fixture = fixtureEc ? fs::path() : fs::canonical(fixtures / path, fixtureEc);
        if (!fixtureEc) {
            // The root moves along with the file, so the containment check below measures a
            // fixture against its own folder.
            root = fixtures;
            file = fixture;
            ec.clear();
        }
    }
    if (ec) return ctx.Fail("cannot open asset file \"" + path + "\": " + ec.message());
    // With root /a/assets, a link to /a/other/x.json gives ../other/x.json, whose first part is
    // "..", and is refused.
    const fs::path inside = file.lexically_relative(root);
    if (inside.empty() || *inside.begin() == "..") {
        return ctx.Fail("asset path \"" + path + "\" leads out of the assets folder through a link");
    }
    std::string text;
    std::string why;
    if (!ReadRegularFile(file.string(), text, why)) return ctx.Fail("asset file \"" + path + "\" " + why);
    return ParseJsonText(text, out, why) || ctx.Fail(why);
}

std::shared_ptr<void> Assets::LoadUntyped(std::type_index type, const std::string& path, LoadContext* outer)
{
    if (!g_releaserRegistered) {
        g_releaserRegistered = true;
        Diagnostics::AddUnusedAssetReleaser([] { return Assets::ReleaseUnused(); });
    }
    auto& cache = Cache();
    // A finished asset returns here without touching the chain. One still loading is not cached
    // yet, so a cycle passes this lookup and is caught by the chain check below.
    if (auto it = cache.find(path); it != cache.end()) {
        if (it->second.type == type) return it->second.asset;
        const std::string msg = "asset \"" + path + "\" is already loaded as another type";
        if (outer) outer->Fail(msg);
        else Log::Error(msg);
        return nullptr;
    }

    // Included assets nest their loads: a cycle or a runaway chain is refused by name.
    constexpr std::size_t MAX_INCLUDE_DEPTH = 16;
    auto& chain = LoadingChain();
    std::string refusal;
    // If A includes B and B includes A, the chain holds A and B when A is met again, and the
    // message reads "include cycle: A -> B -> A".
    if (std::find(chain.begin(), chain.end(), path) != chain.end()) {
        refusal = "include cycle: " + ChainText(path);
    } else if (chain.size() >= MAX_INCLUDE_DEPTH) {
        refusal = "assets included deeper than " + std::to_string(MAX_INCLUDE_DEPTH) + ": " + ChainText(path);
    }
    if (!refusal.empty()) {
        if (outer) outer->Fail(refusal);
        else if (FirstTimeSaid(refusal)) Log::Error("asset refused: " + refusal);
        return nullptr;
    }
    // Pushed only after the checks, which would otherwise find the path itself; it stays on the
    // chain until this function returns, covering every nested load.
    ChainStep step(path);

    LoadContext ctx(path);
    if (outer) ctx.ShareNestedWith(*outer);
    nlohmann::json json;
    std::shared_ptr<void> asset;
    if (ReadJson(path, json, ctx)) {
        // A registered loader takes precedence; the reflected fields serve only types without one.
        if (auto loader = Loaders().find(type); loader != Loaders().end()) {
            asset = loader->second(json, ctx);
        } else if (const TypeInfo* info = ComponentRegistry::Instance().Find(type); info && info->createAsset) {
            // Tuning assets: {"type": "PlayerSettings", <fields>}.
            if (!json.is_object()) {
                ctx.Expected("an object", json);
            } else if (!json.contains("type") || json["type"] != info->name) {
                LoadContext::Scope s(ctx, "type");
                ctx.Fail("expected \"" + info->name + "\"");
            } else {
                asset = info->createAsset();
                // The "type" key was checked above and is not a field, so it is skipped rather
                // than reported as unknown.
                info->ReadFields(asset.get(), json, ctx, "type");
            }
        } else {
            ctx.Fail("no loader for this asset type");
        }
    }
    // One error discards the asset even if an object was built. Nothing is cached, so the next
    // Load reads the file again. Nested errors go to the including asset's context, leaving the
    // log line to the outermost load.
    if (ctx.HasErrors()) {
        if (outer) {
            for (const auto& e : ctx.Errors()) outer->FailNested(e);
            outer->CountUnsaid(ctx.Unsaid());
        } else if (FirstTimeSaid(ctx.ErrorText())) {
            Log::Error("asset refused: " + ctx.ErrorText());
        }
        return nullptr;
    }
    cache.emplace(path, CacheEntry{type, asset});
    return asset;
}

std::string Assets::PathOf(const void* asset)
{
    for (const auto& [path, entry] : Cache()) {
        if (entry.asset.get() == asset) return path;
    }
    return {};
}

std::size_t Assets::ReleaseUnused()
{
    std::size_t released = 0;
    auto& cache = Cache();
    for (auto it = cache.begin(); it != cache.end();) {
        // A count of one means the cache is the sole owner. The map is walked once, in path order:
        // if "b" holds "a", then "a" still counts two when visited and goes only in a later call,
        // after "b" was erased.
        if (it->second.asset.use_count() == 1) {
            it = cache.erase(it);
            ++released;
        } else {
            ++it;
        }
    }
    return released;
}

// Holders keep their instances alive, but a later Load of the same path builds a separate one.
void Assets::ClearCache() { Cache().clear(); }

namespace detail {
std::shared_ptr<void> LoadAsset(std::type_index type, const std::string& path, LoadContext& ctx)
{
    return Assets::LoadUntypedFor(type, path, ctx);
}
std::string AssetPath(const void* asset) { return Assets::PathOf(asset); }
}  // namespace detail

}  // namespace engine
