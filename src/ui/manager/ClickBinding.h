#pragma once

#include <functional>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace Modules::UI {

/// Calls a public method of a screen component when a button is clicked, so that templates
/// can say which control does what. Methods are bindable once registered by name
/// ("StartGameLogic.OnTapToPlay") with THRONG_REGISTER_CLICK. The button defaults to the one
/// on this object, the target to this object; the target's first component of the
/// method's class receives the call.
class ClickBinding final : public engine::Component {
    THRONG_COMPONENT(ClickBinding)
public:
    using Call = std::function<bool(engine::GameObject&)>;

    /// Makes T::method bindable under name; false when the name was taken.
    template <class T> static bool Register(const char* name, void (T::*method)())
    {
        return Add(name, [method](engine::GameObject& target) {
            T* t = target.GetComponent<T>();
            if (t == nullptr) return false;
            (t->*method)();
            return true;
        });
    }
    /// Whether a method of that name is bindable.
    static bool IsRegistered(const std::string& name);

    const std::string& GetMethod() const { return _method; }

    void Awake() override;
    void OnDestroy() override;

private:
    static bool Add(const char* name, Call call);
    void OnClick();

    engine::Ref<engine::Button> _button;
    engine::Ref<engine::GameObject> _target;
    std::string _method;
    const Call* _call = nullptr;
    engine::Subscription _click;
};

}  // namespace Modules::UI

/// In the .cpp of a component with a public argument-less method a button may call.
#define THRONG_REGISTER_CLICK(Type, Method, Name)                                                    \
    namespace {                                                                                      \
    [[maybe_unused]] const bool THRONG_CONCAT(throngClickRegistered_, __LINE__) =                    \
        ::Modules::UI::ClickBinding::Register<Type>(Name, &Type::Method);                            \
    }
