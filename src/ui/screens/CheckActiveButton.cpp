/*
 * Deactivates its own object on enable if the watched one is active; the check is not repeated
 * while it stays enabled.
 */
#include "ui/screens/CheckActiveButton.h"

#include "engine/assets/FieldList.h"

void CheckActiveButton::Reflect(engine::FieldList<CheckActiveButton>& f)
{
    f.Field("_gameObject", &CheckActiveButton::_gameObject);
}

void CheckActiveButton::OnEnable()
{
    if (_gameObject && _gameObject->ActiveSelf()) GetGameObject()->SetActive(false);
}

THRONG_REGISTER_COMPONENT(CheckActiveButton, "CheckActiveButton")
