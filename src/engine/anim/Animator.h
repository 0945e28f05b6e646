#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/HumanoidPose.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Transform;
class SharedPoses;

/// A parameter's name that keeps the parameter's place in the controller it was last found
/// in, for a setter called every frame by the many animators of one controller: they find it
/// without a search by name. For the game's thread only (the key is updated as it is used).
class AnimatorParameterKey {
public:
    explicit AnimatorParameterKey(std::string name) : _name(std::move(name)) {}
    const std::string& Name() const { return _name; }

private:
    friend class Animator;
    std::string _name;
    mutable std::uint64_t _controller = 0;  // AnimatorController::Serial of the place, 0: none yet
    mutable int _index = -1;
};

/// Plays an AnimatorController on its object: runs the state machine, poses the procedural
/// character (read by a SkinnedMeshRenderer on this object or below) and writes transform
/// clips into the named children. Evaluated once per frame after LateUpdate, before the
/// camera brain, by the AnimatorSystem, while enabled and active.
///
/// Times are normalised: 1 is one cycle of the state. A state's normalised time keeps
/// counting past 1 (2.25 is a quarter into its third loop); a state that does not loop
/// holds its last frame from 1 on. During a cross-fade the current state is the source and
/// the next state the destination, as in the engines this mirrors; the destination becomes
/// current when the cross-fade completes. The animator keeps its state while disabled.
/// Only layer 0 exists; -1 means the default layer.
class Animator : public Component {
    THRONG_COMPONENT(Animator)

public:
    Animator();
    ~Animator() override;

    const std::shared_ptr<AnimatorController>& GetController() const { return _controller; }
    /// Changes the controller: parameters go back to their defaults and the default state
    /// is entered at the next evaluation or call.
    void SetController(std::shared_ptr<AnimatorController> controller);

    /// Playback speed multiplier of the whole animator (1 normal, 0 frozen).
    float GetSpeed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }

    /// Jumps to state at normalizedTime, cancelling any cross-fade. Unknown states are
    /// logged and ignored.
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0.0f);
    /// Cross-fades from the current pose to state over normalizedDuration (a fraction of
    /// the current state's length); the destination starts at normalizedOffset and the
    /// fade starts normalizedTransitionTime (0..1) of the way through, so 1 switches at once.
    /// A cross-fade started during another one fades from the pose shown at that moment.
    void CrossFade(std::string_view state, float normalizedDuration, int layer = -1, float normalizedOffset = 0.0f,
                   float normalizedTransitionTime = 0.0f);

    /// Triggers stay set until a transition that tests them fires, or ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    /// SetFloat by a key that remembers where it found the parameter (same warnings).
    void SetFloat(const AnimatorParameterKey& key, float value);
    /// A float parameter, or a float that a clip animates under that name; 0 when unknown.
    float GetFloat(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    /// Ends playback of recorded frames. This animator never records, so there is nothing
    /// to stop: it keeps evaluating its state machine as before (kept for callers that reset
    /// an animator with StopPlayback before Play).
    void StopPlayback() {}

    /// Name of the current state ("" before a controller with states is set).
    const std::string& GetCurrentStateName() const;
    bool IsInState(std::string_view name) const;
    /// Normalised time of the current state (see the class comment).
    float GetNormalizedTime() const { return _current.time; }
    bool IsInTransition() const { return _inTransition; }
    /// Destination of the running cross-fade, or "".
    const std::string& GetNextStateName() const;
    /// Normalised time of the destination state; 0 when not in a transition.
    float GetNextNormalizedTime() const { return _inTransition ? _next.time : 0.0f; }
    /// Fraction 0..1 of the running cross-fade; 0 when not in a transition.
    float GetTransitionProgress() const;

    /// Pose of the procedural character after the last evaluation (rest before the first).
    const HumanoidPose& GetPose() const { return _pose; }

    /// Detail by distance, for crowds (off by default): beyond DETAIL_NEAR units from the
    /// main camera the pose is worked out every second frame, beyond DETAIL_FAR every
    /// fourth, and there it is shared with the other far animators showing the same motion
    /// at nearly the same phase and blend. The state machine, its times and parameters
    /// still advance every frame; only the pose drawn lags. The distance itself is measured
    /// every DETAIL_MEASURE_FRAMES frames (and on the first), so a change of detail follows
    /// a move within that many frames.
    bool GetDetailByDistance() const { return _detailByDistance; }
    void SetDetailByDistance(bool on) { _detailByDistance = on; }
    static constexpr float DETAIL_NEAR = 20.0f;
    static constexpr float DETAIL_FAR = 40.0f;
    static constexpr unsigned DETAIL_MEASURE_FRAMES = 4;

    /// Advances the state machine by deltaTime seconds (times the speed) and applies it.
    /// The AnimatorSystem calls this every frame; tests may call it directly.
    void Evaluate(float deltaTime);
    /// Looks up the animated children again (after the hierarchy below changed). Their
    /// current local values become the rest values that unanimated states return to.
    void Rebind();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimatorSystem;

    struct Slot {
        int state = -1;
        float time = 0.0f;  // normalised
    };
    struct Sample {
        Vector3 position{0.0f};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1.0f};
    };
    struct Binding {
        std::string path;
        Ref<Transform> target;
        std::uint8_t channels = 0;  // bit per ClipProperty
        Sample rest;
        Quaternion wantedRotation{1, 0, 0, 0};  // last rotation asked of the transform
        Quaternion heldRotation{1, 0, 0, 0};    // what the transform made of it
    };
    // Parameter values, held in the animator itself up to INLINE of them: a crowd animator
    // reads them every frame, and a block of their own would be one more cache miss each.
    class Values {
    public:
        static constexpr std::size_t INLINE = 8;
        void Reset(std::size_t count)
        {
            _size = count;
            _heap.assign(count > INLINE ? count : 0, 0.0f);
        }
        float& operator[](std::size_t i) { return _size > INLINE ? _heap[i] : _inline[i]; }
        const float& operator[](std::size_t i) const { return _size > INLINE ? _heap[i] : _inline[i]; }

    private:
        std::array<float, INLINE> _inline{};
        std::size_t _size = 0;
        std::vector<float> _heap;
    };
    // Target of a clip's float channel: a parameter (index >= 0) or an animated-only value.
    struct FloatTarget {
        bool extra = false;
        int index = -1;
    };

    bool Ready();
    // Built for the controller held, its default state entered: nothing left for Ready() to do.
    bool Running() const { return _current.state >= 0 && _initialised == _controller.get(); }
    void Initialise();
    void Bind();
    void EnterDefaultIfNeeded();
    int FindStateOrLog(std::string_view state, const char* call) const;
    float* ParameterValue(std::string_view name, AnimatorParameterType type);
    const float* ParameterValueConst(std::string_view name) const;
    void WarnOnce(std::string_view name, const char* what) const;

    float StateRate(int state) const;
    void StartTransition(int destination, float normalizedDuration, float normalizedOffset, float transitionTime);
    void FinishTransition();
    void CheckTransitions();
    bool ConditionsHold(const AnimatorTransition& t) const;
    void Apply();
    void PoseOf(const Slot& slot, HumanoidPose& out) const;
    void SampleBindings(const Slot& slot, std::vector<Sample>& out) const;
    void ApplyFloats(const Slot& slot, float weight);

    // What every evaluation reads comes first and together (a crowd evaluates thousands of
    // animators a frame, each scattered field a cache line to wait for); the pose follows,
    // then what only setup, cross-fades and clips use.
    std::shared_ptr<AnimatorController> _controller;
    const AnimatorController* _initialised = nullptr;  // controller the runtime state is built for
    Values _values;  // per controller parameter; bools and triggers 0/1
    Slot _current;
    Slot _next;
    float _speed = 1.0f;
    float _transitionDuration = 0.0f;  // seconds
    float _transitionElapsed = 0.0f;
    int _blendRun = -1;
    int _blendDead = -1;
    int _systemIndex = -1;
    bool _bound = false;
    bool _hasHumanoid = false;
    bool _inTransition = false;
    bool _fromSnapshot = false;
    bool _detailByDistance = false;
    bool _posed = false;             // a pose has been worked out since the controller was set
    bool _poseDue = true;            // cleared by the AnimatorSystem for a far animator's off frames
    std::uint8_t _detailPeriod = 0;  // frames between poses, kept by the AnimatorSystem (0: not yet measured)
    SharedPoses* _shared = nullptr;  // set by the AnimatorSystem for far animators
    StrideTerms* _stride = nullptr;  // set by the AnimatorSystem: what consecutive poses share
    std::vector<Binding> _bindings;
    HumanoidPose _pose;

    std::vector<std::string> _extraNames;
    std::vector<float> _extraValues;
    HumanoidPose _snapshotPose;
    std::vector<std::vector<int>> _curveBindings;         // [state][curve] -> binding or -1
    std::vector<std::vector<FloatTarget>> _floatTargets;  // [state][float channel]
    std::vector<Sample> _sampleA;
    std::vector<Sample> _sampleB;
    std::vector<Sample> _applied;  // last values written, also the cross-fade snapshot source
    std::vector<Sample> _snapshot;

    mutable std::vector<std::string> _warned;
};

}  // namespace engine
