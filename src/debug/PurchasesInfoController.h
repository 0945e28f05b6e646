#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace DebugPanel {

/// Says in the overlay that this build carries no in-app purchase support.
class PurchasesInfoController : public engine::Component {
    THRONG_COMPONENT(PurchasesInfoController)
public:
    static constexpr const char* NOTICE =
        "In-app purchases are not included in this build.\nDefine USE_INAPPS to include them.";

    void OnEnable() override;

    int FontSize = 28;
    engine::Ref<engine::Text> Text;
};

}  // namespace DebugPanel
