#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/Event.h"
#include "engine/input/KeyCode.h"
#include "engine/math/MathTypes.h"

namespace engine {
class World;
}

namespace throng {

/// Writes the input of a run in the --script form. Pointer, touch and key changes are read
/// from the input state after each frame; clicks made on a control directly (the autoplay
/// bot's restart) are written as taps on the control's path, a bare restart as "restart".
class Recorder {
public:
    /// Writes the header line ({"seed":S} and the level when one was asked).
    Recorder(std::FILE* out, std::uint32_t seed, int level);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    /// Call before code that may click controls directly (the bot), at the frame's time.
    void BeforeDirectInput();
    /// Call after it: a restart or panel change in between is written as a tap or restart.
    void AfterDirectInput(double time);
    /// Call after World::Tick with the time the frame started at.
    void AfterFrame(engine::World& world, double time);
    /// Writes the end line: a replay stops here.
    void Finish(double time);

private:
    void Write(const std::string& line);

    std::FILE* _out;
    bool _held = false;
    engine::Vector2 _position{0.0f, 0.0f};
    bool _hasY = false;
    float _lastY = 0.0f;
    int _touches = 0;
    std::array<bool, engine::KEY_CODE_COUNT> _keys{};
    std::string _candidate;  // path of the control the bot would press now
    int _directEvents = 0;
    bool _finished = false;
    engine::Subscription _restart;
};

}  // namespace throng
