/*
 * Cuts an image's rectangle down to its filled fraction and gives its enums and fields their
 * serialized names. FillRect reads the fraction through GetFillAmount, so a stored value outside
 * [0, 1] can neither enlarge the rect nor flip it. Radial fills pass through uncut.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/assets/FieldList.h"

namespace engine {

std::span<const EnumName<Image::Type>> EnumTraits<Image::Type>::Names()
{
    // Static because the returned span only points at the table and must not outlive it.
    static const EnumName<Image::Type> names[] = {{Image::Type::Simple, "Simple"}, {Image::Type::Filled, "Filled"}};
    return names;
}

std::span<const EnumName<Image::FillMethod>> EnumTraits<Image::FillMethod>::Names()
{
    static const EnumName<Image::FillMethod> names[] = {{Image::FillMethod::Horizontal, "Horizontal"},
                                                        {Image::FillMethod::Vertical, "Vertical"},
                                                        {Image::FillMethod::Radial360, "Radial360"}};
    return names;
}

void Image::Reflect(FieldList<Image>& f)
{
    f.Field("color", &Image::_color)
        .Field("raycastTarget", &Image::_raycastTarget)
        .Field("sprite", &Image::_sprite)
        .Field("imageType", &Image::_type)
        .Field("fillMethod", &Image::_fillMethod)
        .Field("fillOrigin", &Image::_fillOrigin)
        .Field("fillClockwise", &Image::_fillClockwise)
        .Field("fillAmount", &Image::_fillAmount)
        .Field("cornerRadius", &Image::_cornerRadius);
}

float Image::GetFillAmount() const
{
    // Loaded or inspected values bypass the setter, so the getter clamps too.
    if (!(_fillAmount > 0.0f)) return 0.0f;
    return std::min(_fillAmount, 1.0f);
}

void Image::SetFillAmount(float amount) { _fillAmount = amount > 0.0f ? std::min(amount, 1.0f) : 0.0f; }

Rect Image::FillRect(const Rect& rect) const
{
    if (_type != Type::Filled || _fillMethod == FillMethod::Radial360) return rect;
    const float f = GetFillAmount();
    Rect r = rect;
    if (_fillMethod == FillMethod::Horizontal) {
        r.width = rect.width * f;
        // Origin 1 keeps the right edge fixed: x 10 and width 200 at 0.25 give width 50 and x 160,
        // still ending at 210. Other origins keep the left edge.
        if (_fillOrigin == 1) r.x = rect.x + rect.width - r.width;
    } else {
        r.height = rect.height * f;
        // With y pointing up, this keeps the top edge in place.
        if (_fillOrigin == 1) r.y = rect.y + rect.height - r.height;
    }
    return r;
}

}  // namespace engine

THRONG_REGISTER_COMPONENT(engine::Image, "Image")
