#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A float value shown and edited in the debug console's options tab.
struct DebugProperty {
    std::string name;
    std::string category;
    std::function<float()> getter;
    /// Empty for a read-only property.
    std::function<void(float)> setter;
    /// Optional limits; SetValue clamps to them. step is a hint for the editing widget.
    std::optional<float> min;
    std::optional<float> max;
    std::optional<float> step;
};

/// A button in the debug console's options tab.
struct DebugAction {
    std::string name;
    std::string category;
    std::function<void()> callback;
};

/// Registry of tuning options that game code adds for the debug console. Names are unique
/// per kind: adding a property or action under a name already taken replaces that entry in
/// place, so code that re-registers on every scene load does not pile up duplicates.
/// Main thread only.
class DebugOptions {
public:
    /// Adds the property, or replaces the property of the same name.
    void AddProperty(DebugProperty property);
    /// Adds the action, or replaces the action of the same name.
    void AddAction(DebugAction action);
    /// Removes the property or action (or both) of that name. True when one was removed.
    bool Remove(std::string_view name);
    /// Removes every property and action.
    void Clear();

    /// In registration order.
    const std::vector<DebugProperty>& Properties() const { return _properties; }
    const std::vector<DebugAction>& Actions() const { return _actions; }
    /// Category names in order of first use by a property or action.
    std::vector<std::string> Categories() const;

    /// nullptr when absent. Valid until the registry next changes.
    const DebugProperty* FindProperty(std::string_view name) const;
    const DebugAction* FindAction(std::string_view name) const;

    /// The property's current value; empty when absent or it has no getter.
    std::optional<float> GetValue(std::string_view name) const;
    /// Clamps value to the property's limits and passes it to its setter. False when the
    /// property is absent or read-only.
    bool SetValue(std::string_view name, float value);
    /// Runs the action's callback. False when absent or it has no callback.
    bool Invoke(std::string_view name);

private:
    std::vector<DebugProperty> _properties;
    std::vector<DebugAction> _actions;
};

}  // namespace engine
