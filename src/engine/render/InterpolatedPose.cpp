#include "engine/render/InterpolatedPose.h"

#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"

namespace engine {

namespace {

// A quarter turn or more in one step is a snap, not motion.
constexpr float TELEPORT_COS_HALF_ANGLE = 0.7071f;

glm::quat RotationOf(const glm::mat4& m, glm::vec3& scale)
{
    scale = glm::vec3(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
    const glm::mat3 r(glm::vec3(m[0]) / scale.x, glm::vec3(m[1]) / scale.y, glm::vec3(m[2]) / scale.z);
    return glm::quat_cast(r);
}

}  // namespace

const Transform& InterpolatedPose::SourceOf(const Transform& t)
{
    const std::uint32_t local = t.LocalVersion();
    if (local == _sourceFor) return *_source;
    const Transform* parent = t.MatrixParent();
    const Transform* source = parent != nullptr ? parent : &t;
    if (source != _source) {
        // Versions of another transform say nothing about this one: take its matrix afresh.
        _beforeVersion = 0;
        _afterVersion = 0;
        _rootBefore = false;
        _source = source;
    }
    _sourceFor = local;
    return *source;
}

void InterpolatedPose::BeginStep(const Transform& t, long long step)
{
    const Transform& s = SourceOf(t);
    const std::uint32_t version = s.Version();
    if (version != _beforeVersion) {
        if (version == _afterVersion) {
            _beforeSlot = _afterSlot;  // where the last step left it
        } else {
            _beforeSlot = static_cast<std::uint8_t>(1 - _afterSlot);
            _poses[_beforeSlot] = s.LocalToWorldMatrix();
        }
        // Unmoved since the last step's end, the source is what it was then.
        _rootBefore = s.GetParent() == nullptr;
        _beforeRotation = s.GetLocalRotation();
        _beforeScale = s.GetLocalScale();
        _beforeVersion = version;
    }
    _beginStep = step;
}

void InterpolatedPose::EndStep(const Transform& t, long long step)
{
    if (_beginStep != step) return;  // not seen whole
    const Transform& s = SourceOf(t);
    const std::uint32_t version = s.Version();
    if (version == _beforeVersion) return;  // not moved
    _afterSlot = static_cast<std::uint8_t>(1 - _beforeSlot);
    const glm::quat rotation = s.GetLocalRotation();
    const glm::vec3 scale = s.GetLocalScale();
    // Compared by their bits: a zero's sign can change the matrix.
    if (_rootBefore && s.GetParent() == nullptr && std::memcmp(&rotation, &_beforeRotation, sizeof rotation) == 0 &&
        std::memcmp(&scale, &_beforeScale, sizeof scale) == 0) {
        glm::mat4& after = _poses[_afterSlot];
        after = Before();
        after[3] = glm::vec4(s.GetLocalPosition(), 1.0f);
    } else {
        _poses[_afterSlot] = s.LocalToWorldMatrix();
    }
    _afterVersion = version;
    _movedStep = step;
}

const glm::mat4& InterpolatedPose::DrawMatrix(const Transform& t, long long lastStep, float fraction,
                                              glm::mat4& blended) const
{
    const glm::mat4& live = t.LocalToWorldMatrix();
    if (_movedStep != lastStep || fraction >= 1.0f) return live;
    const glm::mat4& before = Before();
    const glm::mat4& after = After();
    const glm::vec3 step = glm::vec3(after[3]) - glm::vec3(before[3]);
    if (glm::dot(step, step) > TELEPORT_DISTANCE * TELEPORT_DISTANCE) return live;
    if (glm::mat3(before) == glm::mat3(after)) {
        // The step only slid it (the crowd runs with its rotation frozen): move it back.
        blended = live;
        blended[3] -= glm::vec4((1.0f - fraction) * step, 0.0f);
        return blended;
    }
    glm::vec3 scale;
    if (std::abs(glm::dot(RotationOf(before, scale), RotationOf(after, scale))) < TELEPORT_COS_HALF_ANGLE) return live;
    // Undo the part of the step's motion the frame has not reached; what came after the step
    // stays. Without anything after the step this is the plain blend of the two poses.
    blended = Blend(before, after, fraction) * glm::affineInverse(after) * live;
    return blended;
}

glm::mat4 InterpolatedPose::Blend(const glm::mat4& from, const glm::mat4& to, float fraction)
{
    glm::mat4 out = to;
    out[3] = glm::vec4(glm::mix(glm::vec3(from[3]), glm::vec3(to[3]), fraction), 1.0f);
    if (glm::mat3(from) == glm::mat3(to)) return out;
    glm::vec3 fromScale;
    glm::vec3 toScale;
    const glm::quat a = RotationOf(from, fromScale);
    glm::quat b = RotationOf(to, toScale);
    if (!(fromScale.x > 1e-12f && fromScale.y > 1e-12f && fromScale.z > 1e-12f && toScale.x > 1e-12f &&
          toScale.y > 1e-12f && toScale.z > 1e-12f)) {
        // A flattened axis has no rotation to speak of: blend the columns.
        for (int c = 0; c < 3; ++c) out[c] = glm::mix(from[c], to[c], fraction);
        return out;
    }
    if (glm::dot(a, b) < 0.0f) b = -b;
    const glm::mat3 r = glm::mat3_cast(glm::normalize(glm::lerp(a, b, fraction)));
    const glm::vec3 s = glm::mix(fromScale, toScale, fraction);
    for (int c = 0; c < 3; ++c) out[c] = glm::vec4(r[c] * s[c], 0.0f);
    return out;
}

}  // namespace engine
