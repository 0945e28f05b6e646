/*
 * Resolves anchors, pivots and scales into screen rectangles. FrameOf climbs the parents to a root
 * canvas or the bare screen, then applies ChildFrame at each RectTransform on the way down.
 * Nothing is cached here, so every query repeats the climb and sees current values.
 * SetPivotScreenPosition runs the same mapping backwards.
 */
#include "engine/ui/RectTransform.h"

#include "engine/assets/FieldList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::Reflect(FieldList<RectTransform>& f)
{
    f.Field("anchorMin", &RectTransform::_anchorMin)
        .Field("anchorMax", &RectTransform::_anchorMax)
        .Field("pivot", &RectTransform::_pivot)
        .Field("anchoredPosition", &RectTransform::_anchoredPosition)
        .Field("sizeDelta", &RectTransform::_sizeDelta);
}

Vector2 RectTransform::AnchorReference(const Rect& parent) const
{
    // Parent width 1000 from x 0, anchors 0.2 and 0.6, pivot 0.5: lo is 200, hi is 600 and the
    // reference point is 400.
    const Vector2 lo = parent.Min() + _anchorMin * parent.Size();
    const Vector2 hi = parent.Min() + _anchorMax * parent.Size();
    return lo + (hi - lo) * _pivot;
}

RectTransform::Frame RectTransform::ChildFrame(const Frame& parent) const
{
    const Rect& p = parent.rect;
    // With those anchors and a sizeDelta of -20, the width is 0.4 * 1000 - 20 = 380.
    const Vector2 size = (_anchorMax - _anchorMin) * p.Size() + _sizeDelta;
    const Vector2 pivotPos = AnchorReference(p) + _anchoredPosition;
    const glm::vec3 s = GetTransform()->GetLocalScale();

    Frame f;
    // Local zero is the pivot, so scaling leaves it in place and GetPivotScreenPosition can return
    // the offset directly.
    f.offset = parent.ToScreen(pivotPos);
    f.scale = parent.scale * Vector2(s.x, s.y);
    // Kept as min + size rather than through FromMinMax: a negative size collapses nothing
    // here, and ScreenRect() normalises the corners.
    f.rect = Rect{-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
    return f;
}

RectTransform::Frame RectTransform::ScreenFrame()
{
    Frame f;
    f.rect = Rect{0.0f, 0.0f, static_cast<float>(Input::ScreenWidth()), static_cast<float>(Input::ScreenHeight())};
    return f;
}

RectTransform::Frame RectTransform::CanvasFrame(const Canvas& canvas)
{
    const float k = canvas.GetScaleFactor();
    Frame f;
    f.scale = Vector2(k);
    // Dividing by k offsets the frame's scale: 2160 pixels at k = 2 are 1080 units, which
    // ScreenRect turns back into 2160.
    f.rect = Rect{0.0f, 0.0f, static_cast<float>(Input::ScreenWidth()) / k, static_cast<float>(Input::ScreenHeight()) / k};
    return f;
}

RectTransform::Frame RectTransform::FrameOf(const GameObject& object)
{
    // Tested before the RectTransform, so a root canvas fills the screen whatever its own anchors
    // say, and the climb ends here.
    if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas != nullptr && canvas->IsRootCanvas()) {
        return CanvasFrame(*canvas);
    }
    const Frame parent = object.Parent() != nullptr ? FrameOf(*object.Parent()) : ScreenFrame();
    if (const RectTransform* rt = object.GetComponent<RectTransform>()) return rt->ChildFrame(parent);
    return parent;
}

Rect RectTransform::GetScreenRect() const { return FrameOf(*GetGameObject()).ScreenRect(); }

Vector2 RectTransform::GetSize() const { return FrameOf(*GetGameObject()).rect.Size(); }

Vector2 RectTransform::GetPivotScreenPosition() const { return FrameOf(*GetGameObject()).offset; }

void RectTransform::SetPivotScreenPosition(const Vector2& screen)
{
    const GameObject* g = GetGameObject();
    const Frame parent = g->Parent() != nullptr ? FrameOf(*g->Parent()) : ScreenFrame();
    // A zero parent scale cannot be inverted; the rect stays where it is.
    if (parent.scale.x == 0.0f || parent.scale.y == 0.0f) return;
    // Undoes ChildFrame's steps in reverse order; this object's own scale plays no part because it
    // acts about the pivot.
    const Vector2 local = (screen - parent.offset) / parent.scale;
    _anchoredPosition = local - AnchorReference(parent.rect);
}

}  // namespace engine

THRONG_REGISTER_COMPONENT(engine::RectTransform, "RectTransform")
