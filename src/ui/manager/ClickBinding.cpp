/*
 * Connects button clicks to component methods chosen by name. Registration fills one shared map
 * from names to calls; Awake subscribes to the button and resolves the authored name to a map
 * entry, and a click runs that entry on the target object. A binding whose name is empty or
 * unknown stays subscribed, so that a click on it is logged.
 */
#include "ui/manager/ClickBinding.h"

#include <map>

#include "engine/assets/FieldList.h"
#include "engine/core/Log.h"

namespace Modules::UI {

namespace {

std::map<std::string, ClickBinding::Call>& Calls()
{
    // Created on first use, since registrations run from static initializers in other files.
    static std::map<std::string, ClickBinding::Call> calls;
    return calls;
}

}  // namespace

bool ClickBinding::Add(const char* name, Call call) { return Calls().emplace(name, std::move(call)).second; }

bool ClickBinding::IsRegistered(const std::string& name) { return Calls().contains(name); }

void ClickBinding::Awake()
{
    engine::Button* button = _button ? _button.Get() : GetComponent<engine::Button>();
    if (button == nullptr) {
        engine::Log::Error("ClickBinding on '" + GetGameObject()->GetName() + "': no button to listen to");
        return;
    }
    _click = button->onClick.Subscribe(this, &ClickBinding::OnClick);
    // Left empty the binding waits for a method name; a click then says so.
    if (_method.empty()) return;
    const auto it = Calls().find(_method);
    if (it == Calls().end()) {
        std::string known;
        for (const auto& [name, call] : Calls()) known += (known.empty() ? "" : ", ") + name;
        engine::Log::Error("ClickBinding on '" + GetGameObject()->GetName() + "': no bindable method \"" + _method +
                           "\" (known: " + known + ")");
        return;
    }
    // The pointer stays valid while the map grows, because std::map does not move its entries and
    // nothing here erases one.
    _call = &it->second;
}

void ClickBinding::OnDestroy()
{
    _click.Reset();
}

void ClickBinding::OnClick()
{
    if (_call == nullptr) {
        engine::Log::Error("ClickBinding on '" + GetGameObject()->GetName() + "': clicked, but bound to no method" +
                           (_method.empty() ? std::string() : " (\"" + _method + "\" is unknown)"));
        return;
    }
    engine::GameObject* target = _target ? _target.Get() : GetGameObject();
    // The call returns false when the target has no component of the method's class; the method
    // has not run in that case.
    if (!(*_call)(*target)) {
        engine::Log::Error("ClickBinding on '" + GetGameObject()->GetName() + "': '" + target->GetName() +
                           "' has no component for \"" + _method + "\"");
    }
}

void ClickBinding::Reflect(engine::FieldList<ClickBinding>& f)
{
    f.Field("_button", &ClickBinding::_button).Field("_target", &ClickBinding::_target).Field("_method", &ClickBinding::_method);
}

}  // namespace Modules::UI

THRONG_REGISTER_COMPONENT(Modules::UI::ClickBinding, "ClickBinding")
