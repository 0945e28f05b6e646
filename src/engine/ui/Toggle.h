#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"

namespace engine {

class ToggleGroup;

/// An on/off control. A click flips it (while interactable); every change of isOn made by a
/// click or SetIsOn raises onValueChanged with the new value. Its optional graphic (the
/// check mark) is enabled exactly while it is on. In a ToggleGroup at most one member is
/// on, and unless the group allows switching off, the one that is on stays on when clicked.
class Toggle final : public Selectable, public IPointerClickHandler {
    THRONG_COMPONENT(Toggle)
public:
    /// Raised with the new value after each change that notifies.
    Event<bool> onValueChanged;

    bool IsOn() const { return _isOn; }
    /// Changes the value and raises onValueChanged when it changed (the group may keep it on).
    void SetIsOn(bool value) { Set(value, true); }
    /// Changes the value without raising onValueChanged (here or in the group's others).
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    ToggleGroup* GetGroup() const { return _group.Get(); }
    /// Moves the toggle to a group (nullptr for none); if it is on, the group's others go off.
    void SetGroup(ToggleGroup* group);
    Graphic* GetGraphic() const { return _graphic.Get(); }
    void SetGraphic(Graphic* graphic);

    void OnPointerClick(const PointerEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Set(bool value, bool notify);
    void SyncGraphic();
    bool GroupInForce() const;

    bool _isOn = false;
    Ref<ToggleGroup> _group;
    Ref<Graphic> _graphic;
};

}  // namespace engine
