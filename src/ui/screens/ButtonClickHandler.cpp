#include "ui/screens/ButtonClickHandler.h"

void ButtonClickHandler::Awake()
{
    if (_button) {
        _click = _button->onClick.Subscribe(this, &ButtonClickHandler::ClickHandler);
    }
    AwakeAdditional();
}

void ButtonClickHandler::OnDestroy()
{
    // The button may outlive this component; it must not call into a destroyed one.
    _click.Reset();
}
