#pragma once

#include <cstddef>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/input/InputSource.h"

namespace engine {

/// Input from a script built in code, for tests and headless runs:
///   script.At(0.5).PointerDown(540, 400).After(1.0).PointerMove(600, 400).PointerUp();
/// Each event has a time (seconds of the unscaled time given to BeginFrame); at the start of
/// a frame every event due by then is applied, in order. NextFrame() makes the following
/// event wait at least one frame after the one before it, whatever the times say.
class ScriptedInputSource : public InputSource {
public:
    /// Sets the time for the events added next, seconds. Events stay in time order; add them
    /// before playback reaches their time.
    ScriptedInputSource& At(double time);
    /// Moves the time for the events added next on by seconds.
    ScriptedInputSource& After(double seconds);
    /// The next event added is applied no earlier than the frame after the previous event.
    ScriptedInputSource& NextFrame();

    ScriptedInputSource& PointerDown(float x, float y);
    ScriptedInputSource& PointerMove(float x, float y);
    ScriptedInputSource& PointerUp();
    ScriptedInputSource& TouchCount(int count);
    ScriptedInputSource& KeyDown(KeyCode key);
    ScriptedInputSource& KeyUp(KeyCode key);
    /// Pointer down at (x, y) now and up one frame later.
    ScriptedInputSource& Tap(float x, float y);
    /// Key down now and up one frame later.
    ScriptedInputSource& KeyPress(KeyCode key);

    void Poll(double time, InputSystem& input) override;

    /// True once every event has been applied.
    bool Finished() const { return _next >= _steps.size(); }
    /// Events not yet applied.
    std::size_t Remaining() const { return _steps.size() - _next; }
    /// Time that At/After last set, seconds.
    double Cursor() const { return _cursor; }
    /// Starts playback over from the first event (for a new run from time 0).
    void Rewind();

private:
    struct Step {
        double time = 0.0;
        bool afterFrame = false;
        InputEvent event;
    };

    ScriptedInputSource& Add(const InputEvent& event);

    std::vector<Step> _steps;
    std::size_t _next = 0;
    double _cursor = 0.0;
    bool _barrier = false;
    long _polls = 0;
    long _lastAppliedPoll = -1;
};

}  // namespace engine
