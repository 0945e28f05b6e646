#pragma once

#include <span>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Graphic.h"

namespace engine {

/// A filled rectangle: a rounded rectangle when it names no sprite, otherwise the backend's
/// built-in shape of that name. Filled images show only the part fillAmount covers:
/// horizontally, vertically (a progress bar) or as a pie about the centre.
class Image final : public Graphic {
    THRONG_COMPONENT(Image)
public:
    enum class Type { Simple, Filled };
    /// Horizontal: origin 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom,
    /// 1 right, 2 top, 3 left (where the pie starts).
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    const std::string& GetSprite() const { return _sprite; }
    void SetSprite(std::string sprite) { _sprite = std::move(sprite); }
    Type GetType() const { return _type; }
    void SetType(Type type) { _type = type; }
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method) { _fillMethod = method; }
    int GetFillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin) { _fillOrigin = origin; }
    /// Radial fills run clockwise from their origin when true.
    bool GetFillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool value) { _fillClockwise = value; }
    /// Covered fraction in [0, 1]; values outside are clamped, NaN counts as 0.
    float GetFillAmount() const;
    void SetFillAmount(float amount);
    /// Corner radius of the plain rounded rectangle, canvas units.
    float GetCornerRadius() const { return _cornerRadius; }
    void SetCornerRadius(float radius) { _cornerRadius = radius; }

    /// The part of rect a Filled horizontal or vertical image covers; rect itself for a
    /// Simple or radial one (the backend cuts the pie).
    Rect FillRect(const Rect& rect) const;

private:
    std::string _sprite;
    Type _type = Type::Simple;  // "imageType" in JSON: "type" names the component there
    FillMethod _fillMethod = FillMethod::Horizontal;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
    float _fillAmount = 1.0f;
    float _cornerRadius = 0.0f;
};

template <> struct EnumTraits<Image::Type> {
    static std::span<const EnumName<Image::Type>> Names();
};
template <> struct EnumTraits<Image::FillMethod> {
    static std::span<const EnumName<Image::FillMethod>> Names();
};

}  // namespace engine
