#pragma once

#include <epoxy/gl.h>
#include <glm/glm.hpp>

namespace throng::backend {

/// The sun's depth map: a square depth texture the casters are drawn into from the light,
/// sampled with hardware comparison by the lit shader.
class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    /// Creates the texture and framebuffer (size in texels); false when the driver refuses.
    bool Create(int size);
    int Size() const { return _size; }
    GLuint Texture() const { return _texture; }
    /// Binds the map as the render target and clears it; the caller restores its own target.
    void BeginPass() const;

    /// Light clip-from-world matrix of an orthographic box looking along lightDir that holds
    /// a sphere of radius around focus. The box moves in whole texels so that shadow edges
    /// do not crawl as the camera follows the crowd.
    static glm::mat4 FitLight(const glm::vec3& lightDir, const glm::vec3& focus, float radius, int size);

private:
    GLuint _texture = 0;
    GLuint _framebuffer = 0;
    int _size = 0;
};

}  // namespace throng::backend
