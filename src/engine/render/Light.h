#pragma once

#include <span>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

enum class LightType { Directional };

template <> struct EnumTraits<LightType> {
    static std::span<const EnumName<LightType>> Names()
    {
        static constexpr EnumName<LightType> NAMES[] = {{LightType::Directional, "Directional"}};
        return NAMES;
    }
};

/// A light source. Directional lights shine along their object's forward (+z) axis.
class Light : public Component {
    THRONG_COMPONENT(Light)

public:
    LightType GetType() const { return _type; }
    Color GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    float GetIntensity() const { return _intensity; }
    void SetIntensity(float intensity) { _intensity = intensity; }
    /// Whether this light casts shadows (the backend keeps one shadow map for the first).
    bool GetShadows() const { return _shadows; }
    void SetShadows(bool shadows) { _shadows = shadows; }
    /// World-space direction the light travels.
    Vector3 Direction() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderScene;
    LightType _type = LightType::Directional;
    Color _color = Color::White();
    float _intensity = 1.0f;
    bool _shadows = true;
    int _slot = -1;
};

}  // namespace engine
