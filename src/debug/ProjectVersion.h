#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace DebugPanel {

/// Shows "Build:" and, on the next line, the application's version.
class ProjectVersion : public engine::Component {
    THRONG_COMPONENT(ProjectVersion)
public:
    void Start() override;

private:
    engine::Ref<engine::Text> _version;
};

}  // namespace DebugPanel
