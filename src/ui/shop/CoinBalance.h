#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

/// Shows the coin balance ("SoftCurrency") and follows every credit and purchase while
/// it is enabled.
class CoinBalance final : public engine::Component {
    THRONG_COMPONENT(CoinBalance)
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Show(int coins);

    engine::Ref<engine::Text> _amount;
    engine::Subscription _changed;
};
