#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

/// A line on the start screen, shown only while the preference store could not be opened
/// for writing: the player sees that this session's progress will not be kept.
class StoreWarning final : public engine::Component {
    THRONG_COMPONENT(StoreWarning)
public:
    static constexpr const char* TEXT = "PROGRESS WILL NOT BE SAVED";

    void Text(engine::Text* text) { _text = text; }
    void OnEnable() override;

private:
    engine::Ref<engine::Text> _text;
};
