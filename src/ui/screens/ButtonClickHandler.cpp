#include "ui/screens/ButtonClickHandler.h"

void ButtonClickHandler::Awake()
{
    if (_button) {
        _button->onClick.Add(this, &ButtonClickHandler::ClickHandler);
        _listening = _button;
    }
    AwakeAdditional();
}

void ButtonClickHandler::OnDestroy()
{
    // The button may outlive this component; it must not call into a destroyed one.
    if (_listening) _listening->onClick.Remove(this, &ButtonClickHandler::ClickHandler);
}
