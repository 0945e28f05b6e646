#pragma once

namespace engine {

/// Clocks of the current World. Inside a fixed step DeltaTime() is the fixed step and
/// GetTime() the fixed-step clock. Seconds throughout.
class Time {
public:
    static float DeltaTime();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float UnscaledDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    /// Scaled seconds since the World started.
    static double GetTime();
    /// Unscaled seconds since the World started.
    static double UnscaledTime();
    static double RealtimeSinceStartup() { return UnscaledTime(); }
    static long long FrameCount();
    static bool InFixedTimeStep();
    /// -1 means as fast as possible; the window loop honours it.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    /// Cap on one frame's scaled time (0.333 s by default).
    static float MaximumDeltaTime();
};

struct TimeState {
    float deltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 0.3333333f;
    double time = 0.0;
    double fixedTime = 0.0;
    double unscaledTime = 0.0;
    long long frameCount = 0;
    long long fixedStepCount = 0;
    bool inFixedStep = false;
    int targetFrameRate = -1;
};

}  // namespace engine
