/*
 * Defines the static state shared by all integrations and lets the first one to wake claim the
 * instance handle.
 */
#include "integrations/Advertising.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace Modules::Mediation {

engine::Ref<Advertising> Advertising::_instance;
std::function<void()> Advertising::_actionCallback;
std::vector<std::function<void()>> Advertising::_actionsCallback;
std::queue<CallbackTypes> Advertising::_callbacksToDispatch;

void Advertising::Awake()
{
    if (!_instance) {
        _instance = this;
    } else {
        // Destruction waits for the frame's end, so the call below still runs for a duplicate.
        engine::Object::Destroy(GetGameObject());
    }
    engine::DontDestroyOnLoad(GetGameObject());
}

}  // namespace Modules::Mediation
