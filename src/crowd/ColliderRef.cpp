/*
 * Reads and writes a collider reference as an object path with an optional #index, which tells
 * apart several colliders on one object. Both directions count the colliders in the order
 * GetComponents returns them, so reordering an object's colliders changes what a stored index
 * means.
 */
#include "crowd/ColliderRef.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"

bool engine::FieldCodec<ColliderRef>::Read(const nlohmann::json& j, ColliderRef& ref, LoadContext& ctx)
{
    // Cleared first, so that a failed read does not leave the previous collider in place.
    ref = nullptr;
    nlohmann::json path = j;
    std::size_t index = 0;
    if (j.is_string()) {
        const std::string text = j.get<std::string>();
        // Splits at the last #: "Body#2" becomes path "Body" and index 2, while plain "Body" keeps
        // index 0.
        const std::size_t hash = text.rfind('#');
        if (hash != std::string::npos) {
            const std::string digits = text.substr(hash + 1);
            if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
                return ctx.Expected("a collider path, optionally followed by #index", j);
            }
            index = std::stoul(digits);
            path = text.substr(0, hash);
        }
    }
    ColliderRef* slot = &ref;
    return detail::ReadObjectRef(
        path, ctx,
        [slot, index](GameObject* g, Object* external) {
            // An external object is already the target, so the index plays no part; one that is
            // not a collider casts to null and fails.
            if (external != nullptr) {
                *slot = dynamic_cast<Collider*>(external);
                return slot->Get() != nullptr;
            }
            std::vector<Collider*> colliders;
            g->GetComponents<Collider>(colliders);
            if (index >= colliders.size()) return false;
            *slot = colliders[index];
            return true;
        },
        "a collider");
}

nlohmann::json engine::FieldCodec<ColliderRef>::Write(const ColliderRef& ref, SaveContext& ctx)
{
    Collider* c = ref.Get();
    if (c == nullptr) return nullptr;
    nlohmann::json out = detail::WriteObjectRef(c->GetGameObject(), c, ctx);
    if (!out.is_string()) return out;
    std::vector<Collider*> colliders;
    c->GetGameObject()->GetComponents<Collider>(colliders);
    // Starts at 1 because the first collider is written as the bare path, which reads back as
    // index 0.
    for (std::size_t i = 1; i < colliders.size(); ++i) {
        if (colliders[i] == c) return out.get<std::string>() + "#" + std::to_string(i);
    }
    return out;
}
