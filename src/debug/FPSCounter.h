#pragma once

#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace DebugPanel {

/// Frame-rate label: the mean rate over the last framesBufferShort unscaled frame times,
/// rewritten once every updateEvery frames (the first frame included).
class FPSCounter : public engine::Component {
    THRONG_COMPONENT(FPSCounter)
public:
    /// "{value}" in formattedString is replaced by the rounded rate ("" for a rate below 0.5).
    static void Format(const std::string& pattern, float rate, std::string& out);

    void Awake() override;
    void Update() override;

    int framesBufferShort = 5;
    int updateEvery = 3;
    engine::Ref<engine::Text> counter;
    std::string formattedString = "FPS: {value}";

private:
    int _updatesLeft = 0;
    // Oldest first; reserved in Awake so that the steady state does not allocate.
    std::vector<float> framesShort;
    std::string _label;
};

}  // namespace DebugPanel
