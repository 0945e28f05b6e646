#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Transform;

/// How the last fixed step moved a drawn object, so that a frame falling between two steps
/// can draw it part of the way along that motion instead of showing the same pose twice.
/// Only the renderer reads it; the simulation never does.
///
/// The pose is taken at the start and at the end of every step, so what moves the object
/// outside the steps (Update turning a runner to face where it goes, an animator posing a
/// body) is kept as it is now, and only the step's own motion is blended: the object is
/// drawn where it is, moved back by the part of the last step's motion that the frame has
/// not reached yet. Motion is then even at any refresh rate, one step behind the simulation.
class InterpolatedPose {
public:
    /// One step moving farther than this (units) is a teleport (a spawn, a restart, a snap,
    /// a pooled object taken up elsewhere) and is drawn where it landed, never smeared.
    static constexpr float TELEPORT_DISTANCE = 2.0f;

    /// At the start and the end of fixed step `step`. Cheap for a transform that did not move
    /// since the last call: a version compare.
    void BeginStep(const Transform& t, long long step);
    void EndStep(const Transform& t, long long step);
    /// The transform whose version and matrix the steps read for t: t's parent while t sits
    /// on it unmoved (its matrix is then a copy of the parent's), else t. Only valid after a
    /// step, and only to fetch ahead.
    const Transform* Source() const { return _source; }
    /// The matrix to draw t with, `fraction` (0..1) of the way through the motion that step
    /// lastStep made. The live matrix when that step did not move it, when it was not recorded
    /// over the whole step (new, or enabled again) and when it teleported; blended is the
    /// storage the result is written to otherwise.
    const glm::mat4& DrawMatrix(const Transform& t, long long lastStep, float fraction, glm::mat4& blended) const;

    /// The blend of two affine matrices without shear: positions and scales linear, rotations
    /// along the shorter arc.
    static glm::mat4 Blend(const glm::mat4& from, const glm::mat4& to, float fraction);

private:
    const Transform& SourceOf(const Transform& t);
    const glm::mat4& Before() const { return _poses[_beforeSlot]; }
    const glm::mat4& After() const { return _poses[_afterSlot]; }

    // The small fields first: a step that finds the object where the last one left it reads
    // only these. The two poses take turns as before and after (a slot each, by index), so
    // a step never copies a matrix.
    std::uint32_t _beforeVersion = 0;
    std::uint32_t _afterVersion = 0;
    // A crowd member's model sits on its root unmoved: the steps read the root's version and
    // matrix, so the model's copy of the matrix is not made twice a step just to be copied
    // again here. The versions above are then the root's. _sourceFor is t's LocalVersion
    // when _source was chosen: t's own placement or parent changing sends it back to choose.
    std::uint32_t _sourceFor = 0;
    const Transform* _source = nullptr;
    long long _beginStep = -2;
    long long _movedStep = -2;  // the last step that moved it
    // A root's matrix is made from its rotation and scale, with its position as the last
    // column. A step that only moves a root (the crowd runs with rotation frozen) then ends
    // with the before pose's first columns and the new position, bit for bit, so the root's
    // matrix is not made just for this: _rootBefore says the before pose is of a root whose
    // rotation and scale were these.
    glm::quat _beforeRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _beforeScale{1.0f};
    bool _rootBefore = false;
    std::uint8_t _beforeSlot = 0;
    std::uint8_t _afterSlot = 1;
    glm::mat4 _poses[2]{glm::mat4(1.0f), glm::mat4(1.0f)};
};

}  // namespace engine
