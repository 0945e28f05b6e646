#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class TextMesh;
}

/// The crowd's size floating with the crowd: `_height` above the live members' middle and
/// `_behind` units behind the last of them, showing their count; hidden while the crowd is
/// empty.
class CrowdCounter : public engine::Component {
    THRONG_COMPONENT(CrowdCounter)
public:
    void FixedUpdate() override;
    void LateUpdate() override;
    int Shown() const { return _shown; }

private:
    engine::Ref<engine::TextMesh> _text;
    float _height = 2.2f;
    float _behind = 1.0f;
    int _shown = -1;
};
