#pragma once

#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Toggle;

/// Keeps at most one of its active toggles on. Without allowSwitchOff it also keeps one
/// on: clicking the one that is on leaves it on, and on its first frame the group switches
/// its first toggle on if none is (and all but the first off if several are).
class ToggleGroup final : public Component {
    THRONG_COMPONENT(ToggleGroup)
public:
    bool GetAllowSwitchOff() const { return _allowSwitchOff; }
    void SetAllowSwitchOff(bool value) { _allowSwitchOff = value; }

    /// Some registered toggle is on.
    bool AnyTogglesOn() const;
    /// The first registered toggle that is on, or nullptr.
    Toggle* FirstActiveToggle() const;
    /// Switches every toggle off, notifying those that change, even without allowSwitchOff.
    void SetAllTogglesOff(bool notify = true);
    /// Applies the rules of the class comment to the current members.
    void EnsureValidState();

    void Start() override;

    // Called by Toggle as it enters, leaves or switches on in the group.
    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);
    /// Switches the other toggles off (notifying them when notify).
    void NotifyToggleOn(Toggle& toggle, bool notify);

private:
    bool _allowSwitchOff = false;
    std::vector<Ref<Toggle>> _toggles;
};

}  // namespace engine
