/*
 * Takes a graphic's area from its object's layout frame, so without a RectTransform it covers its
 * parent's rect.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::GetRectTransform() const { return GetComponent<RectTransform>(); }

Rect Graphic::GetScreenRect() const { return RectTransform::FrameOf(*GetGameObject()).ScreenRect(); }

}  // namespace engine
