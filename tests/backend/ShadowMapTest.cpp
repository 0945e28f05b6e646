#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "backend/ShadowMap.h"

using throng::backend::ShadowMap;

namespace {

glm::vec3 Clip(const glm::mat4& m, const glm::vec3& p)
{
    const glm::vec4 c = m * glm::vec4(p, 1.0f);
    return glm::vec3(c) / c.w;
}

}  // namespace

TEST(ShadowMap, TheFocusBallFitsInsideTheLightBox)
{
    const glm::vec3 lightDirs[] = {glm::normalize(glm::vec3(0.3f, -0.8f, 0.5f)), glm::vec3(0, -1, 0),
                                   glm::normalize(glm::vec3(-1, -0.2f, 0))};
    const glm::vec3 focus(3.0f, 0.0f, 40.0f);
    const float radius = 20.0f;
    for (const glm::vec3& dir : lightDirs) {
        const glm::mat4 m = ShadowMap::FitLight(dir, focus, radius, 1024);
        // Any point of the ball, and casters up the light's path, land inside the map.
        const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        const glm::vec3 side = glm::normalize(glm::cross(dir, up));
        const glm::vec3 other = glm::cross(side, dir);
        const glm::vec3 probes[] = {focus, focus + side * (radius * 0.98f), focus - other * (radius * 0.98f),
                                    focus - dir * (radius * 1.5f), focus + dir * (radius * 0.9f)};
        for (const glm::vec3& p : probes) {
            const glm::vec3 c = Clip(m, p);
            EXPECT_LE(std::abs(c.x), 1.0f);
            EXPECT_LE(std::abs(c.y), 1.0f);
            EXPECT_LE(std::abs(c.z), 1.0f);
        }
        // Nearer the light means a smaller depth: the depth test keeps the caster.
        EXPECT_LT(Clip(m, focus - dir * 5.0f).z, Clip(m, focus).z);
    }
}

TEST(ShadowMap, TheBoxMovesInWholeTexels)
{
    const glm::vec3 dir = glm::normalize(glm::vec3(0.3f, -0.8f, 0.5f));
    const float radius = 16.0f;
    const int size = 1024;
    const glm::mat4 a = ShadowMap::FitLight(dir, glm::vec3(0.0f, 0.0f, 10.0f), radius, size);
    // A fixed world point must map to the same spot on the map or move by whole texels,
    // whatever the focus does, so shadow edges do not shimmer as the camera glides.
    const glm::vec3 point(1.234f, 0.0f, 12.345f);
    for (float dz = 0.0f; dz < 0.2f; dz += 0.01f) {
        const glm::mat4 b = ShadowMap::FitLight(dir, glm::vec3(0.0f, 0.0f, 10.0f + dz), radius, size);
        const glm::vec2 shift = (glm::vec2(Clip(b, point)) - glm::vec2(Clip(a, point))) * (0.5f * static_cast<float>(size));
        EXPECT_NEAR(shift.x, std::round(shift.x), 2e-3f);
        EXPECT_NEAR(shift.y, std::round(shift.y), 2e-3f);
    }
}
