#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/assets/EnumNames.h"
#include "engine/assets/LoadContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"

namespace engine {

/// Reads and writes one field type. Specialise for new value types.
template <class F, class Enable = void> struct FieldCodec;

template <> struct FieldCodec<bool> {
    static bool Read(const nlohmann::json& j, bool& v, LoadContext& ctx)
    {
        if (!j.is_boolean()) return ctx.Expected("a boolean", j);
        v = j.get<bool>();
        return true;
    }
    static nlohmann::json Write(const bool& v, SaveContext&) { return v; }
};

namespace detail {
/// Shortest text of a number for messages ("1e+19", "0.5", "7").
std::string NumberText(double v);
/// Reads a JSON number into out when it is finite and within lo..hi (and whole, for
/// wholeOnly); otherwise records "expected <what> lo..hi, got ..." and returns false.
bool ReadNumber(const nlohmann::json& j, double& out, double lo, double hi, bool wholeOnly, LoadContext& ctx);
}  // namespace detail

/// Integers: whole JSON numbers that fit the field's type; anything else is refused, never
/// wrapped or cut.
template <class F> struct FieldCodec<F, std::enable_if_t<std::is_integral_v<F> && !std::is_same_v<F, bool>>> {
    static bool Read(const nlohmann::json& j, F& v, LoadContext& ctx)
    {
        using Limits = std::numeric_limits<F>;
        // 64-bit values are read exactly from the integer forms before doubles are tried.
        if (j.is_number_unsigned()) {
            const auto u = j.get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(Limits::max())) {
                v = static_cast<F>(u);
                return true;
            }
        } else if (j.is_number_integer()) {
            const auto i = j.get<std::int64_t>();
            if ((Limits::is_signed || i >= 0) && i >= static_cast<std::int64_t>(Limits::min()) &&
                (sizeof(F) >= sizeof(std::int64_t) || i <= static_cast<std::int64_t>(Limits::max()))) {
                v = static_cast<F>(i);
                return true;
            }
        }
        // Past 2^53 a double no longer holds every whole number; such values come as integers.
        constexpr double EXACT = 9007199254740992.0;
        const double lo = std::max(static_cast<double>(Limits::min()), -EXACT);
        const double hi = std::min(static_cast<double>(Limits::max()), EXACT);
        double d = 0.0;
        if (!detail::ReadNumber(j, d, lo, hi, true, ctx)) return false;
        v = static_cast<F>(d);
        return true;
    }
    static nlohmann::json Write(const F& v, SaveContext&) { return v; }
};

/// Floating-point fields: finite numbers that fit the type (1e308 is no float).
template <class F> struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static bool Read(const nlohmann::json& j, F& v, LoadContext& ctx)
    {
        double d = 0.0;
        const double max = static_cast<double>(std::numeric_limits<F>::max());
        if (!detail::ReadNumber(j, d, -max, max, false, ctx)) return false;
        v = static_cast<F>(d);
        return true;
    }
    static nlohmann::json Write(const F& v, SaveContext&) { return v; }
};

template <> struct FieldCodec<std::string> {
    static bool Read(const nlohmann::json& j, std::string& v, LoadContext& ctx)
    {
        if (!j.is_string()) return ctx.Expected("a string", j);
        v = j.get<std::string>();
        return true;
    }
    static nlohmann::json Write(const std::string& v, SaveContext&) { return v; }
};

template <class E> struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Read(const nlohmann::json& j, E& v, LoadContext& ctx)
    {
        if (j.is_string()) {
            const auto name = j.get<std::string>();
            for (const auto& n : EnumTraits<E>::Names()) {
                if (n.name == name) {
                    v = n.value;
                    return true;
                }
            }
            std::string names;
            for (const auto& n : EnumTraits<E>::Names()) names += (names.empty() ? "" : ", ") + std::string(n.name);
            return ctx.Fail("expected one of " + names + ", got \"" + name + "\"");
        }
        return ctx.Expected("an enum name", j);
    }
    static nlohmann::json Write(const E& v, SaveContext&)
    {
        for (const auto& n : EnumTraits<E>::Names()) {
            if (n.value == v) return std::string(n.name);
        }
        return static_cast<long long>(v);
    }
};

namespace detail {
bool ReadFloats(const nlohmann::json& j, float* out, std::size_t n, LoadContext& ctx);
bool ReadRotation(const nlohmann::json& j, glm::quat& q, LoadContext& ctx);
}  // namespace detail

template <glm::length_t N> struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static bool Read(const nlohmann::json& j, V& v, LoadContext& ctx) { return detail::ReadFloats(j, &v[0], N, ctx); }
    static nlohmann::json Write(const V& v, SaveContext&)
    {
        nlohmann::json a = nlohmann::json::array();
        for (glm::length_t i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
};

/// Rotations: [x, y, z] Euler degrees (Z, then X, then Y) or [x, y, z, w] quaternion.
template <> struct FieldCodec<glm::quat> {
    static bool Read(const nlohmann::json& j, glm::quat& q, LoadContext& ctx) { return detail::ReadRotation(j, q, ctx); }
    static nlohmann::json Write(const glm::quat& q, SaveContext&) { return {q.x, q.y, q.z, q.w}; }
};

/// Colours: "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] in 0..1.
template <> struct FieldCodec<Color> {
    static bool Read(const nlohmann::json& j, Color& c, LoadContext& ctx);
    static nlohmann::json Write(const Color& c, SaveContext&) { return {c.r, c.g, c.b, c.a}; }
};

template <class T> struct FieldCodec<std::vector<T>> {
    static bool Read(const nlohmann::json& j, std::vector<T>& v, LoadContext& ctx)
    {
        if (!j.is_array()) return ctx.Expected("an array", j);
        v.clear();
        v.resize(j.size());
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i) {
            LoadContext::Scope s(ctx, i);
            // References resolve later into the element; keep the storage stable.
            ok = FieldCodec<T>::Read(j[i], v[i], ctx) && ok;
        }
        return ok;
    }
    static nlohmann::json Write(const std::vector<T>& v, SaveContext& ctx)
    {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& e : v) a.push_back(FieldCodec<T>::Write(e, ctx));
        return a;
    }
};

namespace detail {
/// Reads a reference written as a path inside the tree ("." the root, "A/B" a descendant),
/// null or "" for none, or {"$external": i} for an object outside a cloned tree.
bool ReadObjectRef(const nlohmann::json& j, LoadContext& ctx, std::function<bool(GameObject*, Object*)> assign,
                   const char* what);
nlohmann::json WriteObjectRef(GameObject* target, Object* exact, SaveContext& ctx);
}  // namespace detail

/// References to objects or components (classes or interfaces) of the same tree.
template <class T> struct FieldCodec<Ref<T>> {
    static bool Read(const nlohmann::json& j, Ref<T>& ref, LoadContext& ctx)
    {
        ref = nullptr;
        Ref<T>* slot = &ref;
        return detail::ReadObjectRef(
            j, ctx,
            [slot](GameObject* g, Object* external) {
                if (external != nullptr) {
                    *slot = dynamic_cast<T*>(external);
                    return slot->Get() != nullptr;
                }
                if constexpr (std::is_same_v<T, GameObject>) {
                    *slot = g;
                } else if constexpr (std::is_same_v<T, Transform>) {
                    *slot = g->GetTransform();
                } else {
                    *slot = g->GetComponent<T>();
                }
                return slot->Get() != nullptr;
            },
            "a reference");
    }
    static nlohmann::json Write(const Ref<T>& ref, SaveContext& ctx)
    {
        T* t = ref.Get();
        if (t == nullptr) return nullptr;
        GameObject* g = nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            g = t;
        } else {
            g = dynamic_cast<Component*>(t) ? dynamic_cast<Component*>(t)->GetGameObject() : nullptr;
        }
        return detail::WriteObjectRef(g, dynamic_cast<Object*>(t), ctx);
    }
};

namespace detail {
std::shared_ptr<void> LoadAsset(std::type_index type, const std::string& path, LoadContext& ctx);
std::string AssetPath(const void* asset);
}  // namespace detail

/// Shared assets (templates, tuning assets, controllers) by asset path.
template <class T> struct FieldCodec<std::shared_ptr<T>> {
    static bool Read(const nlohmann::json& j, std::shared_ptr<T>& v, LoadContext& ctx)
    {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
            v.reset();
            return true;
        }
        if (!j.is_string()) return ctx.Expected("an asset path", j);
        const std::size_t before = ctx.ErrorCount();
        v = std::static_pointer_cast<T>(detail::LoadAsset(typeid(T), j.get<std::string>(), ctx));
        // The asset's own errors say why; only a silent failure needs a line here.
        return v != nullptr || (ctx.ErrorCount() == before && ctx.Fail("cannot load asset \"" + j.get<std::string>() + "\""));
    }
    static nlohmann::json Write(const std::shared_ptr<T>& v, SaveContext&)
    {
        if (!v) return nullptr;
        return detail::AssetPath(v.get());
    }
};

}  // namespace engine
