/*
 * Keeps tuning properties and actions in two vectors and finds entries by a linear search on the
 * name. Registration goes through AddOrReplace, while GetValue, SetValue and Invoke look the entry
 * up and then call the function stored in it. Those functions may change the registry themselves,
 * so the calls that can do so run on copies.
 */
#include "engine/debugconsole/DebugOptions.h"

#include <algorithm>

namespace engine {

namespace {

// The return type follows the constness of V, so AddOrReplace gets a writable entry and the const
// lookups a read-only one.
template <class V>
auto FindByName(V& items, std::string_view name) -> decltype(items.data())
{
    for (auto& item : items) {
        if (item.name == name) return &item;
    }
    return nullptr;
}

template <class T>
void AddOrReplace(std::vector<T>& items, T item)
{
    // Replacing keeps the entry's position: registering A, B and then A again leaves the order A,
    // B.
    if (auto* existing = FindByName(items, item.name)) {
        *existing = std::move(item);
    } else {
        items.push_back(std::move(item));
    }
}

}  // namespace

void DebugOptions::AddProperty(DebugProperty property) { AddOrReplace(_properties, std::move(property)); }

void DebugOptions::AddAction(DebugAction action) { AddOrReplace(_actions, std::move(action)); }

bool DebugOptions::Remove(std::string_view name)
{
    // Joined with + so that both erasures run; a short-circuiting || would keep an action that
    // shares its name with a removed property.
    const auto removed = std::erase_if(_properties, [&](const DebugProperty& p) { return p.name == name; }) +
                         std::erase_if(_actions, [&](const DebugAction& a) { return a.name == name; });
    return removed > 0;
}

void DebugOptions::Clear()
{
    _properties.clear();
    _actions.clear();
}

std::vector<std::string> DebugOptions::Categories() const
{
    std::vector<std::string> result;
    auto note = [&](const std::string& category) {
        if (std::find(result.begin(), result.end(), category) == result.end()) result.push_back(category);
    };
    for (const auto& p : _properties) note(p.category);
    for (const auto& a : _actions) note(a.category);
    return result;
}

const DebugProperty* DebugOptions::FindProperty(std::string_view name) const
{
    return FindByName(_properties, name);
}

const DebugAction* DebugOptions::FindAction(std::string_view name) const
{
    return FindByName(_actions, name);
}

std::optional<float> DebugOptions::GetValue(std::string_view name) const
{
    const DebugProperty* p = FindProperty(name);
    if (!p || !p->getter) return std::nullopt;
    return p->getter();
}

bool DebugOptions::SetValue(std::string_view name, float value)
{
    const DebugProperty* p = FindProperty(name);
    if (!p || !p->setter) return false;
    // With limits 0 and 10, a value of 12 reaches the setter as 10.
    if (p->min) value = std::max(value, *p->min);
    if (p->max) value = std::min(value, *p->max);
    // Copy: the setter may re-register options and so move the entry.
    auto setter = p->setter;
    setter(value);
    return true;
}

bool DebugOptions::Invoke(std::string_view name)
{
    const DebugAction* a = FindAction(name);
    if (!a || !a->callback) return false;
    // Copied for the same reason as the setter: the callback may replace or remove the very entry
    // it was started from.
    auto callback = a->callback;
    callback();
    return true;
}

}  // namespace engine
