#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/math/MathTypes.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;

/// Layout of a UI object, beside its Transform: a rectangle placed relative to the parent's
/// rectangle (the nearest ancestor with a RectTransform, or the root Canvas, which fills the
/// screen). Anchors and pivot are fractions of the parent's rect / of this rect; position and
/// size are in canvas units (reference-resolution pixels). The Transform's local x/y scale
/// scales the rect about its pivot (children too); its position and rotation are ignored.
/// An object in between without a RectTransform passes its parent's rect through.
class RectTransform final : public Component {
    THRONG_COMPONENT(RectTransform)
public:
    /// Affine map from an object's local layout space to screen pixels
    /// (screen = offset + scale * local) and the object's rect in that local space.
    struct Frame {
        Vector2 offset{0.0f};
        Vector2 scale{1.0f};
        Rect rect;

        /// The rect in screen pixels.
        Rect ScreenRect() const { return Rect::FromMinMax(offset + scale * rect.Min(), offset + scale * rect.Max()); }
        Vector2 ToScreen(const Vector2& local) const { return offset + scale * local; }
    };

    Vector2 GetAnchorMin() const { return _anchorMin; }
    void SetAnchorMin(const Vector2& v) { _anchorMin = v; }
    Vector2 GetAnchorMax() const { return _anchorMax; }
    void SetAnchorMax(const Vector2& v) { _anchorMax = v; }
    /// Point of this rect (fractions of its size) that anchoredPosition places and scale keeps.
    Vector2 GetPivot() const { return _pivot; }
    void SetPivot(const Vector2& v) { _pivot = v; }
    /// Offset of the pivot from the anchor reference point, canvas units.
    Vector2 GetAnchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(const Vector2& v) { _anchoredPosition = v; }
    /// Size beyond the anchors' span, canvas units (the whole size when the anchors meet).
    Vector2 GetSizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(const Vector2& v) { _sizeDelta = v; }

    /// This rect in screen pixels (x right, y up from the bottom) for the current screen size.
    Rect GetScreenRect() const;
    /// Laid-out size in canvas units (unscaled).
    Vector2 GetSize() const;
    /// The pivot's position in screen pixels.
    Vector2 GetPivotScreenPosition() const;
    /// Moves the rect (by its anchored position) so that its pivot lands on a screen point.
    void SetPivotScreenPosition(const Vector2& screen);

    /// Layout of this rect inside a parent frame, with the Transform's local scale.
    Frame ChildFrame(const Frame& parent) const;
    /// Layout frame of any object: through its parent chain up to the root Canvas; above a
    /// root Canvas, or with no Canvas at all, the screen at scale 1 is the parent.
    static Frame FrameOf(const GameObject& object);
    /// The frame of a root canvas: the whole screen in canvas units, scaled by its factor.
    static Frame CanvasFrame(const Canvas& canvas);
    /// The whole screen at scale 1.
    static Frame ScreenFrame();

private:
    Vector2 AnchorReference(const Rect& parent) const;

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition{0.0f, 0.0f};
    Vector2 _sizeDelta{100.0f, 100.0f};
};

}  // namespace engine
