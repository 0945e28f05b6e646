#pragma once

#include <span>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

/// Which point of the text block sits at the object's position.
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

template <> struct EnumTraits<TextAnchor> {
    static std::span<const EnumName<TextAnchor>> Names()
    {
        static constexpr EnumName<TextAnchor> NAMES[] = {
            {TextAnchor::UpperLeft, "UpperLeft"},     {TextAnchor::UpperCenter, "UpperCenter"},
            {TextAnchor::UpperRight, "UpperRight"},   {TextAnchor::MiddleLeft, "MiddleLeft"},
            {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
            {TextAnchor::LowerLeft, "LowerLeft"},     {TextAnchor::LowerCenter, "LowerCenter"},
            {TextAnchor::LowerRight, "LowerRight"},
        };
        return NAMES;
    }
};

/// Text drawn in the world (the crowd's count, gate labels) in the object's xy plane,
/// reading left to right along +x, for a camera looking along the object's +z.
class TextMesh : public Component {
    THRONG_COMPONENT(TextMesh)

public:
    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    Color GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    /// World units per line of text at scale 1.
    float GetCharacterSize() const { return _characterSize; }
    void SetCharacterSize(float size) { _characterSize = size; }
    TextAnchor GetAnchor() const { return _anchor; }
    void SetAnchor(TextAnchor anchor) { _anchor = anchor; }


    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderScene;
    std::string _text;
    Color _color = Color::White();
    float _characterSize = 1.0f;
    TextAnchor _anchor = TextAnchor::MiddleCenter;
    int _slot = -1;
};

}  // namespace engine
