#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/Rect.h"

namespace engine {

class RectTransform;

/// Base of everything a canvas draws (Image, Text). It fills its object's RectTransform,
/// tinted by its colour times the alpha of the CanvasGroups above it. A raycast target
/// catches the pointer for the event system; a disabled Graphic is neither drawn nor hit.
class Graphic : public Component {
public:
    Color GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    bool IsRaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool value) { _raycastTarget = value; }

    /// The RectTransform beside it, or nullptr.
    RectTransform* GetRectTransform() const;
    /// The area it covers, screen pixels.
    Rect GetScreenRect() const;

protected:
    Graphic() = default;

    Color _color = Color::White();
    bool _raycastTarget = true;
};

}  // namespace engine
