#pragma once

#include "engine/assets/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"

/// A reference to one collider of an object in the same tree, so that one object can list
/// several of its volumes. JSON: "path" for the object's first collider, "path#i" for its
/// i-th (0-based, in component order).
struct ColliderRef : engine::Ref<engine::Collider> {
    using engine::Ref<engine::Collider>::Ref;
    using engine::Ref<engine::Collider>::operator=;
};

template <> struct engine::FieldCodec<ColliderRef> {
    static bool Read(const nlohmann::json& j, ColliderRef& ref, LoadContext& ctx);
    static nlohmann::json Write(const ColliderRef& ref, SaveContext& ctx);
};
