#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/math/MathTypes.h"

namespace engine {

/// Root of a screen-space overlay UI: its object's active descendants are laid out over the
/// whole screen and drawn above the 3D view. Layout works in canvas units: the reference
/// resolution is scaled to the screen by matching its width (match 0), its height (match 1)
/// or a logarithmic blend in between, so a layout authored for 1080x1920 fits any screen.
/// Canvases draw in ascending sort order (ties: the one enabled first draws first); the
/// event system hits the top one first. A Canvas below another enabled Canvas is not a root:
/// its objects join the outer canvas and its own settings are unused.
class Canvas final : public Component {
    THRONG_COMPONENT(Canvas)
public:
    Vector2 GetReferenceResolution() const { return _referenceResolution; }
    /// Both sides must be > 0; others are ignored (scale factor 1).
    void SetReferenceResolution(const Vector2& size) { _referenceResolution = size; }
    /// 0 matches the width, 1 the height; clamped to [0, 1].
    float GetMatchWidthOrHeight() const;
    void SetMatchWidthOrHeight(float match) { _matchWidthOrHeight = match; }
    /// Expand: scale so that the whole reference area fits the screen, matching the width
    /// or the height, whichever is smaller (the match value is then unused).
    bool GetExpand() const { return _expand; }
    void SetExpand(bool expand) { _expand = expand; }
    int GetSortOrder() const { return _sortOrder; }
    void SetSortOrder(int order) { _sortOrder = order; }

    /// Screen pixels per canvas unit for the current screen size; always > 0.
    float GetScaleFactor() const;
    /// Drawn and hit-tested: enabled and its object active in the hierarchy.
    bool IsVisible() const { return IsActiveAndEnabled(); }
    /// No enabled Canvas above it.
    bool IsRootCanvas() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    Vector2 _referenceResolution{1080.0f, 1920.0f};
    float _matchWidthOrHeight = 0.0f;
    bool _expand = false;
    int _sortOrder = 0;
};

}  // namespace engine
