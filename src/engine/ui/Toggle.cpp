/*
 * Keeps an on/off value in step with its check graphic and its group. Clicks and both setters end
 * in Set, which has the group switch the others off before it updates the graphic and raises the
 * event. Membership follows enabling: OnEnable registers with the group and OnDisable unregisters.
 */
#include "engine/ui/Toggle.h"

#include "engine/assets/FieldList.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

void Toggle::Reflect(FieldList<Toggle>& f)
{
    f.Field("interactable", &Toggle::_interactable)
        .Field("isOn", &Toggle::_isOn)
        .Field("group", &Toggle::_group)
        .Field("graphic", &Toggle::_graphic);
}

// While the toggle or its group is disabled, the value changes freely with no group rule applied.
bool Toggle::GroupInForce() const { return _group && _group->IsActiveAndEnabled() && IsActiveAndEnabled(); }

void Toggle::Set(bool value, bool notify)
{
    if (_isOn == value) return;
    _isOn = value;
    // _isOn is already false when switching off, so AnyTogglesOn tells whether another member is
    // on.
    if (GroupInForce() && (_isOn || (!_group->AnyTogglesOn() && !_group->GetAllowSwitchOff()))) {
        // Switching off the group's last one on is refused when the group keeps one on.
        const bool changed = _isOn;
        // Set before the group is told: the others then find one on and may go off.
        _isOn = true;
        _group->NotifyToggleOn(*this, notify);
        // Refused switch-off: the value is back where it was, so no event is raised.
        if (!changed) return;
    }
    SyncGraphic();
    if (notify) onValueChanged.Invoke(_isOn);
}

void Toggle::SetGroup(ToggleGroup* group)
{
    if (_group.Get() == group) return;
    if (_group && IsActiveAndEnabled()) _group->UnregisterToggle(*this);
    _group = group;
    if (_group && IsActiveAndEnabled()) {
        _group->RegisterToggle(*this);
        if (_isOn) _group->NotifyToggleOn(*this, true);
    }
}

void Toggle::SetGraphic(Graphic* graphic)
{
    _graphic = graphic;
    SyncGraphic();
}

void Toggle::SyncGraphic()
{
    if (_graphic) _graphic->SetEnabled(_isOn);
}

void Toggle::OnPointerClick(const PointerEventData&)
{
    if (IsInteractable()) SetIsOn(!_isOn);
}

void Toggle::OnEnable()
{
    if (_group) {
        _group->RegisterToggle(*this);
        if (_isOn && _group->IsActiveAndEnabled()) _group->NotifyToggleOn(*this, true);
    }
    SyncGraphic();
}

void Toggle::OnDisable()
{
    Selectable::OnDisable();
    if (_group) _group->UnregisterToggle(*this);
}

}  // namespace engine

THRONG_REGISTER_COMPONENT(engine::Toggle, "Toggle")
