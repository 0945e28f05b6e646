#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

/// The level label: "LEVEL " and the number of the level being played (completed levels
/// + 1, or the level the game manager built when there is one), rewritten whenever the
/// completed-level count changes while it is enabled and once the level is built.
class LevelCount final : public engine::Component {
    THRONG_COMPONENT(LevelCount)
public:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ShowLevel(int levelComplete);

    int _shown = -1;
    engine::Ref<engine::Text> _textLevel;
    engine::Subscription _changed;
};
