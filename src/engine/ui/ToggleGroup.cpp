/*
 * Enforces the one-on rule over a list of toggle references that may go null. Toggles add and
 * remove themselves, and switching a member goes back through Toggle::Set. The mutual calls end
 * because a member told to go off finds another one on and does not call back.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/assets/FieldList.h"
#include "engine/ui/Toggle.h"

namespace engine {

void ToggleGroup::Reflect(FieldList<ToggleGroup>& f) { f.Field("allowSwitchOff", &ToggleGroup::_allowSwitchOff); }

void ToggleGroup::RegisterToggle(Toggle& toggle)
{
    for (const auto& t : _toggles) {
        if (t.Get() == &toggle) return;
    }
    _toggles.emplace_back(&toggle);
}

// Also drops entries whose toggle is gone, so dead references do not pile up.
void ToggleGroup::UnregisterToggle(Toggle& toggle)
{
    std::erase_if(_toggles, [&](const Ref<Toggle>& t) { return !t || t.Get() == &toggle; });
}

// Expects toggle to be on already; otherwise the last member told to go off would refuse.
void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify)
{
    // Index loop: a value-changed handler may move toggles in or out of the group.
    for (std::size_t i = 0; i < _toggles.size(); ++i) {
        Toggle* t = _toggles[i].Get();
        if (t == nullptr || t == &toggle || !t->IsOn()) continue;
        if (notify) {
            t->SetIsOn(false);
        } else {
            t->SetIsOnWithoutNotify(false);
        }
    }
}

bool ToggleGroup::AnyTogglesOn() const { return FirstActiveToggle() != nullptr; }

Toggle* ToggleGroup::FirstActiveToggle() const
{
    for (const auto& t : _toggles) {
        if (t && t->IsOn()) return t.Get();
    }
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool notify)
{
    const bool keep = _allowSwitchOff;
    // Lifted for the loop: with only B on, B's Set(false) would find none on and switch B back on.
    _allowSwitchOff = true;
    for (std::size_t i = 0; i < _toggles.size(); ++i) {
        Toggle* t = _toggles[i].Get();
        if (t == nullptr) continue;
        if (notify) {
            t->SetIsOn(false);
        } else {
            t->SetIsOnWithoutNotify(false);
        }
    }
    _allowSwitchOff = keep;
}

void ToggleGroup::EnsureValidState()
{
    Toggle* first = FirstActiveToggle();
    if (first == nullptr) {
        if (_allowSwitchOff) return;
        for (const auto& t : _toggles) {
            if (t) {
                t->SetIsOn(true);
                // Leaves at once, as handlers run by SetIsOn may have changed the list being
                // iterated.
                return;
            }
        }
        return;
    }
    NotifyToggleOn(*first, true);
}

void ToggleGroup::Start() { EnsureValidState(); }

}  // namespace engine

THRONG_REGISTER_COMPONENT(engine::ToggleGroup, "ToggleGroup")
