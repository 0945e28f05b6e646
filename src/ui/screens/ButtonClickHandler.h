#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

/// Base of the buttons that bind themselves: on creation it listens to _button's click
/// with ClickHandler, then runs AwakeAdditional.
class ButtonClickHandler : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;

protected:
    /// What a click does.
    virtual void ClickHandler() = 0;
    /// Extra creation work of a subclass; runs after the listener was added.
    virtual void AwakeAdditional() {}

    engine::Ref<engine::Button> _button;

private:
    engine::Subscription _click;
};
