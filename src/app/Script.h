#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"
#include "engine/input/PadButton.h"

namespace engine {
class InputSystem;
class World;
}

namespace throng {

/// One timed input of a --script file. Screen coordinates are pixels of the 1080x1920
/// reference screen as a player sees it: x right from the left edge, y DOWN from the top edge.
struct ScriptEvent {
    enum class Kind {
        PointerDown, PointerMove, PointerUp, Touches, KeyPress, KeyDown, KeyUp, Tap, Restart, End,
        PadPress, PadDown, PadUp, Stick
    };
    Kind kind = Kind::PointerUp;
    double t = 0.0;  // game seconds from the first frame
    double x = 0.0;  // pointer x, or the stick's tilt -1..1 for Stick
    double y = 0.0;
    bool hasY = false;  // a move without "y" keeps the last one
    int count = 0;      // Touches
    engine::KeyCode key = engine::KeyCode::None;
    engine::PadButton pad = engine::PadButton::None;  // PadPress, PadDown, PadUp
    std::string target;  // Tap: object name, "Root/Child" path, or panel id / PanelId name
    int line = 0;        // line in the file, for messages
};

/// Game seconds a replay without an End line runs on after its last event (enough for a
/// win's dance and its screen), then stops.
inline constexpr double REPLAY_TAIL_SECONDS = 10.0;

/// A parsed script: the events in time order and the header's run settings, if any.
struct Script {
    std::vector<ScriptEvent> events;
    bool hasSeed = false;
    std::uint32_t seed = 1;
    int level = 0;  // 1-based pool template from the header; 0: none
};

/// Parses one line into out. A header line ({"seed":S} and/or {"level":N}, no "t") sets
/// header fields instead and returns true with isHeader. On failure returns false with what
/// was expected in expected (no file or line prefix).
bool ParseScriptLine(std::string_view line, ScriptEvent& out, bool& isHeader, Script& header, std::string& expected);

/// Parses a whole script text. Blank lines are skipped; times must not go back. On failure
/// returns false with "NAME:LINE: expected ..." in error.
bool ParseScript(std::string_view text, const std::string& name, Script& script, std::string& error);
/// Reads and parses a file; a missing file, a folder, a FIFO or any other file that is not
/// a regular one is an error too, and so is a NUL byte in the text.
bool LoadScript(const std::string& path, Script& script, std::string& error);

/// The line (without newline) that parses back to the same event.
std::string FormatScriptEvent(const ScriptEvent& event);

/// Plays a script into a World's input, frame by frame.
class ScriptPlayer {
public:
    explicit ScriptPlayer(const Script& script) : _script(script) { _keyUps.reserve(8); }

    /// Applies every event due at time (game seconds from the first frame): input is
    /// pushed for the next tick, taps click at once. Call before World::Tick.
    void BeforeFrame(engine::World& world, double time);
    /// Where the script's pointer, touch and key events go; unset, straight into the World's
    /// input. The window sends them through its own event handling, as a mouse would come.
    void SetInputSink(std::function<void(const engine::InputEvent&)> sink) { _sink = std::move(sink); }
    /// Where the script's gamepad buttons and left stick go: the front end's pad mapping.
    /// Unset (a build without it), pad lines are skipped with one warning.
    void SetPadSink(std::function<void(engine::PadButton, bool)> buttons, std::function<void(float)> stick)
    {
        _padSink = std::move(buttons);
        _stickSink = std::move(stick);
    }
    /// Every event has been applied.
    bool Finished() const { return _next >= _script.events.size() && _keyUps.empty() && _padUps.empty(); }
    /// An End line was reached: the recorded run stopped here.
    bool EndReached() const { return _ended; }
    /// A script without an End line has nothing more to say at time (game seconds): every
    /// event has been applied and REPLAY_TAIL_SECONDS have passed since the last one.
    bool RanOut(double time) const;
    /// Whether the frame at time will find the script over: its End line due by then or, when
    /// runningOutEnds (a replay), nothing left to say (RanOut) once that frame's events are in.
    bool EndsBy(double time, bool runningOutEnds) const;

private:
    void Apply(engine::World& world, const ScriptEvent& event);
    /// REPLAY_TAIL_SECONDS have passed at time since the last event.
    bool TailPassed(double time) const;
    /// Hands a pad button to the pad sink; false (one warning per player) without one.
    bool SendPad(engine::PadButton button, bool down, int line);
    void Send(engine::InputSystem& input, engine::InputEventType type, float x = 0.0f, float y = 0.0f, int count = 0,
              engine::KeyCode key = engine::KeyCode::None);
    /// A pointer event at a script point (reference pixels, y down).
    void SendPointer(engine::InputSystem& input, engine::InputEventType type, double x, double y);

    const Script& _script;
    std::size_t _next = 0;
    double _lastY = 0.0;
    bool _ended = false;
    std::vector<engine::KeyCode> _keyUps;  // key presses release one frame later
    std::function<void(const engine::InputEvent&)> _sink;
    std::function<void(engine::PadButton, bool)> _padSink;
    std::function<void(float)> _stickSink;
    std::vector<engine::PadButton> _padUps;  // pad presses release one frame later
    bool _padWarned = false;
};

/// Screen y of the script (down from the top) to the engine's (up from the bottom).
inline float ScriptToEngineY(double y, int screenHeight) { return static_cast<float>(screenHeight - y); }
inline double EngineToScriptY(float y, int screenHeight) { return static_cast<double>(screenHeight) - y; }

}  // namespace throng
