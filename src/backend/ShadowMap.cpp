/*
 * Sets up a depth-only render target for the light's view and computes the matrix that maps world
 * space into it. Create has to succeed before BeginPass, which relies on the framebuffer and size
 * stored there. FitLight is static and touches no GL state, so its size argument must match the
 * map's for the snapping to land on real texels.
 */
#include "backend/ShadowMap.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace throng::backend {

ShadowMap::~ShadowMap()
{
    if (_framebuffer != 0) glDeleteFramebuffers(1, &_framebuffer);
    if (_texture != 0) glDeleteTextures(1, &_texture);
}

bool ShadowMap::Create(int size)
{
    _size = size;
    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A lookup now returns the result of testing a reference depth against the stored one, passing
    // when it is less or equal, instead of the depth itself.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _texture, 0);
    // There is no colour attachment, so colour drawing and reading are switched off for this
    // framebuffer.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    return ok;
}

void ShadowMap::BeginPass() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glViewport(0, 0, _size, _size);
    glClear(GL_DEPTH_BUFFER_BIT);
}

glm::mat4 ShadowMap::FitLight(const glm::vec3& lightDir, const glm::vec3& focus, float radius, int size)
{
    const glm::vec3 dir = glm::normalize(lightDir);
    // A nearly vertical light is almost parallel to the Y axis, which would leave lookAt without a
    // usable sideways direction, so Z takes over.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // A view from the light's side; only its orientation matters, so place it at the origin
    // and snap the focus in light space.
    const glm::mat4 view = glm::lookAt(glm::vec3(0.0f), dir, up);
    glm::vec3 centre = glm::vec3(view * glm::vec4(focus, 1.0f));
    // World width of one texel: radius 32 and size 1024 give 0.0625, so a centre at 1.1 snaps down
    // to 1.0625.
    const float texel = 2.0f * radius / static_cast<float>(size);
    centre.x = std::floor(centre.x / texel) * texel;
    centre.y = std::floor(centre.y / texel) * texel;
    // Depth range: generous behind the focus so tall casters up the light's path still land.
    const glm::mat4 projection = glm::ortho(centre.x - radius, centre.x + radius, centre.y - radius, centre.y + radius,
                                            -centre.z - 4.0f * radius, -centre.z + 2.0f * radius);
    return projection * view;
}

}  // namespace throng::backend
