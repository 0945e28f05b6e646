// Feeds arbitrary bytes to the --script / --replay parser; a script that parses is played
// into a World for a bounded number of frames, and every event must read back the same
// from the line the recorder would write for it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/Script.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    engine::LogCapture quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    throng::Script script;
    std::string error;
    if (!throng::ParseScript(text, "fuzz", script, error)) return 0;
    for (const throng::ScriptEvent& e : script.events) {
        throng::ScriptEvent back;
        bool header = false;
        throng::Script h;
        std::string expected;
        if (!throng::ParseScriptLine(throng::FormatScriptEvent(e), back, header, h, expected) || header ||
            back.kind != e.kind || back.t != e.t || back.key != e.key || back.target != e.target || back.count != e.count) {
            std::abort();  // the recorder would write a line that replays differently
        }
    }
    engine::World world(script.seed);
    throng::ScriptPlayer player(script);
    for (int frame = 0; frame < 120 && !player.EndReached(); ++frame) {
        player.BeforeFrame(world, frame / 60.0);
        world.Tick(1.0f / 60.0f);
    }
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }
