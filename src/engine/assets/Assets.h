#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include <nlohmann/json.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/LoadContext.h"

namespace engine {

/// Loads JSON assets by path relative to the assets folder and caches them, so that every
/// user of "settings/player.json" shares one instance. A broken asset is refused: Load
/// returns nullptr and logs the file, the JSON path and what was expected.
class Assets {
public:
    /// Folder of the assets: the one SetRoot named (--assets-dir), THRONG_ASSETS_DIR, or
    /// AssetsFolder::Default() (next to the installed program, else the source tree's).
    static std::string Root();
    static void SetRoot(std::string root);

    /// Reads and parses a JSON file; on failure records the error in ctx.
    static bool ReadJson(const std::string& path, nlohmann::json& out, LoadContext& ctx);

    /// Registers how assets of type T are built from their JSON.
    template <class T>
    static void RegisterLoader(std::function<std::shared_ptr<T>(const nlohmann::json&, LoadContext&)> loader)
    {
        Loaders()[typeid(T)] = [loader](const nlohmann::json& j, LoadContext& ctx) {
            return std::static_pointer_cast<void>(loader(j, ctx));
        };
    }
    /// Registers T::FromJson(json, ctx) as the loader of T (see THRONG_REGISTER_LOADER).
    template <class T> static bool RegisterLoader()
    {
        RegisterLoader<T>(&T::FromJson);
        return true;
    }

    /// The cached asset at path, loaded on first use; nullptr (errors logged) when broken.
    template <class T> static std::shared_ptr<T> Load(const std::string& path)
    {
        return std::static_pointer_cast<T>(LoadUntyped(typeid(T), path, nullptr));
    }
    /// As Load, but errors go to ctx (used while loading another asset).
    template <class T> static std::shared_ptr<T> Load(const std::string& path, LoadContext& ctx)
    {
        return std::static_pointer_cast<T>(LoadUntyped(typeid(T), path, &ctx));
    }
    /// Path an asset was loaded from, or empty.
    static std::string PathOf(const void* asset);
    /// Drops cached assets that nothing else holds; returns how many went.
    static std::size_t ReleaseUnused();
    static void ClearCache();

    /// Type-erased Load with errors into ctx (the field codecs use it).
    static std::shared_ptr<void> LoadUntypedFor(std::type_index type, const std::string& path, LoadContext& ctx)
    {
        return LoadUntyped(type, path, &ctx);
    }

private:
    using Loader = std::function<std::shared_ptr<void>(const nlohmann::json&, LoadContext&)>;
    static std::map<std::type_index, Loader>& Loaders();
    static std::shared_ptr<void> LoadUntyped(std::type_index type, const std::string& path, LoadContext* outer);
};

}  // namespace engine

/// In an asset type's .cpp: Assets::Load<Type> builds the type with Type::FromJson.
#define THRONG_REGISTER_LOADER(Type)                                                                 \
    namespace {                                                                                      \
    [[maybe_unused]] const bool THRONG_CONCAT(throngLoader_, __LINE__) = ::engine::Assets::RegisterLoader<Type>(); \
    }
