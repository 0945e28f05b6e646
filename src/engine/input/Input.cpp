/*
 * Answers the game's input queries by forwarding them to the current InputSystem. Each call
 * fetches that system again and keeps no state here, so a change of the current system shows at
 * the next query. Every function tests for null before use and returns its neutral value instead.
 */
#include "engine/input/Input.h"

#include "engine/input/InputSystem.h"

namespace engine {

bool Input::GetMouseButtonDown(int button)
{
    const InputSystem* input = InputSystem::Current();
    // The checks run left to right: another button is refused before the system is touched, and
    // the null test guards the call after it.
    return button == 0 && input != nullptr && input->GetPointerDown();
}

bool Input::GetMouseButton(int button)
{
    const InputSystem* input = InputSystem::Current();
    return button == 0 && input != nullptr && input->GetPointer();
}

bool Input::GetMouseButtonUp(int button)
{
    const InputSystem* input = InputSystem::Current();
    return button == 0 && input != nullptr && input->GetPointerUp();
}

Vector3 Input::MousePosition()
{
    const InputSystem* input = InputSystem::Current();
    if (input == nullptr) return Vector3(0.0f);
    // Widens the two-dimensional pointer position with z 0.
    return Vector3(input->PointerPosition(), 0.0f);
}

int Input::TouchCount()
{
    const InputSystem* input = InputSystem::Current();
    return input != nullptr ? input->TouchCount() : 0;
}

bool Input::GetKey(KeyCode key)
{
    const InputSystem* input = InputSystem::Current();
    // Without a system the key reads as not held, the same result as for a key that is up.
    return input != nullptr && input->GetKey(key);
}

bool Input::GetKeyDown(KeyCode key)
{
    const InputSystem* input = InputSystem::Current();
    return input != nullptr && input->GetKeyDown(key);
}

bool Input::GetKeyUp(KeyCode key)
{
    const InputSystem* input = InputSystem::Current();
    return input != nullptr && input->GetKeyUp(key);
}

int Input::ScreenWidth()
{
    const InputSystem* input = InputSystem::Current();
    // Falls back to the default width rather than 0, since callers may divide by it.
    return input != nullptr ? input->ScreenWidth() : InputSystem::DEFAULT_SCREEN_WIDTH;
}

int Input::ScreenHeight()
{
    const InputSystem* input = InputSystem::Current();
    return input != nullptr ? input->ScreenHeight() : InputSystem::DEFAULT_SCREEN_HEIGHT;
}

}  // namespace engine
