/*
 * Reads scripts of one JSON object per line, writes events back in the same form, and plays them
 * into a running world. Parsing turns each line into an event or header values and stops at the
 * first bad line with its name and number. The player keeps an index into the events and, before
 * each frame, applies those whose time has come, which relies on the parser having refused times
 * that go back. Input goes to the sinks when they are set; otherwise pointer, touch and key events
 * go to the world's input and pad lines are skipped with one warning.
 */
#include "app/Script.h"

#include "app/ReferenceScreen.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/files/RegularFile.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UIEventSystem.h"
#include "game/GameEvents.h"
#include "ui/manager/IPanel.h"
#include "ui/manager/PanelId.h"

namespace throng {

namespace {

using Kind = ScriptEvent::Kind;

// Scripted times are written by hand ("t":0.5) while frames start at k/60 s: a small
// tolerance keeps 0.5 on frame 30 instead of 31.
constexpr double TIME_TOLERANCE = 1e-6;

// False when the key is absent, is not a number or is not finite. Whole numbers are accepted as
// well, since the value is read as a double.
bool Number(const nlohmann::json& j, const char* key, double& out)
{
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return false;
    out = it->get<double>();
    return std::isfinite(out);
}

// Shortest text that reads back as the same double.
std::string Num(double v)
{
    // The longest shortest-form double takes 24 characters, such as -1.7976931348623157e+308, so
    // 32 are enough.
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// Stops at the first key outside the list and hands it back in extra for the error message.
bool OnlyKeys(const nlohmann::json& j, std::initializer_list<const char*> keys, std::string& extra)
{
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* k : keys) known = known || it.key() == k;
        if (!known) {
            extra = it.key();
            return false;
        }
    }
    return true;
}

// A panel id as a number or a PanelId name; -1 when target is neither.
int PanelIdOf(const std::string& target)
{
    // The whole text must be a number to count as an id: "12" gives 12, while "12a" is looked up
    // among the names. A negative number is returned as it is, and the caller refuses it.
    int id = 0;
    auto [ptr, ec] = std::from_chars(target.data(), target.data() + target.size(), id);
    if (ec == std::errc() && ptr == target.data() + target.size()) return id;
    for (const auto& n : engine::EnumTraits<Modules::UI::PanelId>::Names()) {
        if (target == n.name) return static_cast<int>(n.value);
    }
    return -1;
}

// Several objects can carry the same id, so the search goes on until one of them takes the click.
// The cast is needed to get from the panel interface to the game object.
bool TapPanel(int id)
{
    for (Modules::UI::IPanel* panel : engine::FindObjectsOfType<Modules::UI::IPanel>()) {
        auto* component = dynamic_cast<engine::Component*>(panel);
        if (panel->Id() == id && component != nullptr && engine::UIEventSystem::Click(*component->GetGameObject())) {
            return true;
        }
    }
    return false;
}

}  // namespace

// On failure expected holds a phrase that completes "expected ...", and out is left alone. A
// header line writes into header directly instead of out.
bool ParseScriptLine(std::string_view line, ScriptEvent& out, bool& isHeader, Script& header, std::string& expected)
{
    isHeader = false;
    // The last argument turns exceptions off, so bad JSON comes back as a discarded value and is
    // refused below.
    nlohmann::json j = nlohmann::json::parse(line.begin(), line.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        expected = "a JSON object on one line";
        return false;
    }
    std::string extra;
    // A line without "t" can only be a header. {"speed":2} is refused by naming "speed"; an empty
    // object has no key to name and gets the shorter message.
    if (!j.contains("t")) {
        if (!OnlyKeys(j, {"seed", "level"}, extra) || j.empty()) {
            expected = extra.empty() ? "\"t\" (game seconds)" : "\"t\" (game seconds), not a header with \"" + extra + "\"";
            return false;
        }
        double v = 0.0;
        if (j.contains("seed")) {
            // The range is checked before the cast, because converting a double outside the
            // target's range is undefined. Comparing with floor refuses fractions such as 1.5.
            if (!Number(j, "seed", v) || v < 0 || v > 4294967295.0 || v != std::floor(v)) {
                expected = "\"seed\" as a whole number 0..4294967295";
                return false;
            }
            header.hasSeed = true;
            header.seed = static_cast<std::uint32_t>(v);
        }
        if (j.contains("level")) {
            if (!Number(j, "level", v) || v < 1 || v > 1000000 || v != std::floor(v)) {
                expected = "\"level\" as a level number >= 1";
                return false;
            }
            header.level = static_cast<int>(v);
        }
        isHeader = true;
        return true;
    }
    ScriptEvent e;
    if (!Number(j, "t", e.t) || e.t < 0.0) {
        expected = "\"t\" as a number of seconds >= 0";
        return false;
    }
    // {"t":1} counts 0 and {"t":1,"key":"A","tap":"B"} counts 2, and both are refused. With
    // exactly one action present, the order of the branches below does not matter and the last one
    // can assume a key line.
    int actions = 0;
    for (const char* k : {"pointer", "touches", "key", "keydown", "keyup", "tap", "restart", "end", "pad", "paddown",
                          "padup", "stick"}) {
        actions += j.contains(k) ? 1 : 0;
    }
    if (actions != 1) {
        expected = "exactly one of \"pointer\", \"touches\", \"key\", \"keydown\", \"keyup\", \"tap\", \"restart\", "
                   "\"end\", \"pad\", \"paddown\", \"padup\", \"stick\"";
        return false;
    }
    if (j.contains("pointer")) {
        const auto& p = j["pointer"];
        // A value that is not a string becomes empty text, which matches none of the three words
        // and ends in the error branch.
        const std::string what = p.is_string() ? p.get<std::string>() : "";
        if (what == "down") {
            e.kind = Kind::PointerDown;
            if (!Number(j, "x", e.x) || !Number(j, "y", e.y)) {
                expected = "\"x\" and \"y\" as numbers (pixels) for a pointer down";
                return false;
            }
            e.hasY = true;
        } else if (what == "move") {
            e.kind = Kind::PointerMove;
            if (!Number(j, "x", e.x)) {
                expected = "\"x\" as a number (pixels) for a pointer move";
                return false;
            }
            // A move may leave y out; the player then keeps the height of the last pointer line
            // that had one.
            e.hasY = j.contains("y");
            if (e.hasY && !Number(j, "y", e.y)) {
                expected = "\"y\" as a number (pixels)";
                return false;
            }
        } else if (what == "up") {
            e.kind = Kind::PointerUp;
        } else {
            expected = "\"pointer\" as \"down\", \"move\" or \"up\"";
            return false;
        }
        if (!OnlyKeys(j, {"t", "pointer", "x", "y"}, extra)) {
            expected = "only \"t\", \"pointer\", \"x\", \"y\" on a pointer line, not \"" + extra + "\"";
            return false;
        }
    } else if (j.contains("touches")) {
        double n = 0.0;
        if (!Number(j, "touches", n) || n < 0 || n > 10 || n != std::floor(n)) {
            expected = "\"touches\" as a whole number 0..10";
            return false;
        }
        e.kind = Kind::Touches;
        e.count = static_cast<int>(n);
    } else if (j.contains("tap")) {
        if (!j["tap"].is_string() || j["tap"].get<std::string>().empty()) {
            expected = "\"tap\" as a button name, path or panel id";
            return false;
        }
        e.kind = Kind::Tap;
        e.target = j["tap"].get<std::string>();
    } else if (j.contains("restart")) {
        // The comparison is with the JSON value true, so 1 and "true" are refused.
        if (j["restart"] != true) {
            expected = "\"restart\":true";
            return false;
        }
        e.kind = Kind::Restart;
    } else if (j.contains("end")) {
        if (j["end"] != true) {
            expected = "\"end\":true";
            return false;
        }
        e.kind = Kind::End;
    } else if (j.contains("stick")) {
        if (!Number(j, "stick", e.x) || e.x < -1.0 || e.x > 1.0) {
            expected = "\"stick\" as the left stick's tilt -1 (left) .. 1 (right)";
            return false;
        }
        e.kind = Kind::Stick;
    } else if (j.contains("pad") || j.contains("paddown") || j.contains("padup")) {
        const char* k = j.contains("pad") ? "pad" : j.contains("paddown") ? "paddown" : "padup";
        const auto& v = j[k];
        e.pad = v.is_string() ? engine::PadButtonFromName(v.get<std::string>()) : engine::PadButton::None;
        if (e.pad == engine::PadButton::None) {
            expected = std::string("\"") + k + "\" as a pad button (South or A, East or B, West, North, Back, Start, "
                       "DpadUp, DpadDown, DpadLeft, DpadRight)";
            return false;
        }
        // The fourth character tells the three names apart: "pad" ends there, "paddown" has 'd'
        // and "padup" has 'u'. The key names below work the same way.
        e.kind = k[3] == '\0' ? Kind::PadPress : k[3] == 'd' ? Kind::PadDown : Kind::PadUp;
    } else {
        const char* k = j.contains("key") ? "key" : j.contains("keydown") ? "keydown" : "keyup";
        const auto& v = j[k];
        e.key = v.is_string() ? engine::KeyCodeFromName(v.get<std::string>()) : engine::KeyCode::None;
        if (e.key == engine::KeyCode::None) {
            expected = std::string("\"") + k + "\" as a key name (A..Z, 0..9, Space, Escape, Return, F1..F12, ...)";
            return false;
        }
        e.kind = k[3] == '\0' ? Kind::KeyPress : k[3] == 'd' ? Kind::KeyDown : Kind::KeyUp;
    }
    // Pointer lines had their own check above. All action names can be allowed here because the
    // count has already ruled out a second one; what this refuses is a stray key such as "x" on a
    // tap line.
    if (e.kind != Kind::PointerDown && e.kind != Kind::PointerMove && e.kind != Kind::PointerUp &&
        !OnlyKeys(j, {"t", "touches", "key", "keydown", "keyup", "tap", "restart", "end", "pad", "paddown", "padup", "stick"},
                  extra)) {
        expected = "no \"" + extra + "\" on this line";
        return false;
    }
    out = std::move(e);
    return true;
}

// Starts from an empty script. After a failure, script still holds what was read before the bad
// line, so callers must go by the return value. A header may stand on any line, and a later one
// replaces the values it names.
bool ParseScript(std::string_view text, const std::string& name, Script& script, std::string& error)
{
    script = Script{};
    int lineNumber = 0;
    double last = 0.0;
    std::size_t pos = 0;
    // The last line needs no newline. For "a\n" the second pass starts at pos 2, equal to the
    // size, sees an empty line and skips it; pos then becomes 3 and the loop ends.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        // Accepts files with Windows line ends.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The JSON reader would stop at a NUL and quietly drop the rest of the line.
        if (line.find('\0') != std::string_view::npos) {
            error = name + ":" + std::to_string(lineNumber) + ": expected text, got a NUL byte";
            return false;
        }
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        ScriptEvent e;
        bool isHeader = false;
        std::string expected;
        if (!ParseScriptLine(line, e, isHeader, script, expected)) {
            error = name + ":" + std::to_string(lineNumber) + ": expected " + expected;
            return false;
        }
        if (isHeader) continue;
        // Equal times are allowed, and such events are applied in file order.
        if (e.t < last) {
            error = name + ":" + std::to_string(lineNumber) + ": expected \"t\" >= " + Num(last) +
                    " (times must not go back)";
            return false;
        }
        last = e.t;
        e.line = lineNumber;
        script.events.push_back(std::move(e));
    }
    return true;
}

bool LoadScript(const std::string& path, Script& script, std::string& error)
{
    std::string text;
    std::string why;
    if (!engine::ReadRegularFile(path, text, why)) {
        error = path + ": cannot read the script file: it " + why;
        return false;
    }
    return ParseScript(text, path, script, error);
}

// Writes only the fields its kind uses, so a caller may reuse one event and leave old values in
// the others. Times and positions go through Num and read back as the same doubles.
std::string FormatScriptEvent(const ScriptEvent& e)
{
    std::string s = "{\"t\":" + Num(e.t) + ",";
    switch (e.kind) {
    case Kind::PointerDown:
        return s + "\"pointer\":\"down\",\"x\":" + Num(e.x) + ",\"y\":" + Num(e.y) + "}";
    case Kind::PointerMove:
        return s + "\"pointer\":\"move\",\"x\":" + Num(e.x) + (e.hasY ? ",\"y\":" + Num(e.y) : std::string()) + "}";
    case Kind::PointerUp:
        return s + "\"pointer\":\"up\"}";
    case Kind::Touches:
        return s + "\"touches\":" + std::to_string(e.count) + "}";
    case Kind::KeyPress:
        return s + "\"key\":\"" + engine::KeyCodeName(e.key) + "\"}";
    case Kind::KeyDown:
        return s + "\"keydown\":\"" + engine::KeyCodeName(e.key) + "\"}";
    case Kind::KeyUp:
        return s + "\"keyup\":\"" + engine::KeyCodeName(e.key) + "\"}";
    case Kind::Tap:
        // dump adds the quotes and escapes any quote or backslash in the target.
        return s + "\"tap\":" + nlohmann::json(e.target).dump() + "}";
    case Kind::Restart:
        return s + "\"restart\":true}";
    case Kind::End:
        return s + "\"end\":true}";
    case Kind::PadPress:
        return s + "\"pad\":\"" + engine::PadButtonName(e.pad) + "\"}";
    case Kind::PadDown:
        return s + "\"paddown\":\"" + engine::PadButtonName(e.pad) + "\"}";
    case Kind::PadUp:
        return s + "\"padup\":\"" + engine::PadButtonName(e.pad) + "\"}";
    case Kind::Stick:
        return s + "\"stick\":" + Num(e.x) + "}";
    }
    return s + "}";
}

// An empty script counts as ending at time 0, so its tail runs from the start.
bool ScriptPlayer::TailPassed(double time) const
{
    const double last = _script.events.empty() ? 0.0 : _script.events.back().t;
    return time >= last + REPLAY_TAIL_SECONDS - TIME_TOLERANCE;
}

// An end line that was already applied takes precedence: the run then stops for that reason, not
// for lack of input.
bool ScriptPlayer::RanOut(double time) const { return !_ended && Finished() && TailPassed(time); }

// Looks ahead with its own copy of the index, so nothing is applied and _next stays put. With an
// end line at 2.0 it is false for 1.9 and true for 2.0, whatever runningOutEnds says. Without an
// end line, it is true only if running out counts, no events would be left and the tail has
// passed.
bool ScriptPlayer::EndsBy(double time, bool runningOutEnds) const
{
    if (_ended) return true;
    std::size_t next = _next;
    for (; next < _script.events.size() && _script.events[next].t <= time + TIME_TOLERANCE; ++next) {
        if (_script.events[next].kind == Kind::End) return true;
    }
    return runningOutEnds && next >= _script.events.size() && TailPassed(time);
}

void ScriptPlayer::BeforeFrame(engine::World& world, double time)
{
    engine::InputSystem& input = world.GetInput();
    // Releases of the previous frame's presses go first. A "key" line thus holds its key for one
    // frame, and pressing the same key again in this frame is not undone by the old release.
    for (engine::KeyCode key : _keyUps) Send(input, engine::InputEventType::KeyUp, 0.0f, 0.0f, 0, key);
    _keyUps.clear();
    for (engine::PadButton button : _padUps) SendPad(button, false, 0);
    _padUps.clear();
    // Applies everything that is due, so a long frame catches up on several events at once, in
    // order.
    while (_next < _script.events.size() && _script.events[_next].t <= time + TIME_TOLERANCE) {
        Apply(world, _script.events[_next]);
        ++_next;
    }
}

// A sink replaces the world's input entirely; an event does not go to both.
void ScriptPlayer::Send(engine::InputSystem& input, engine::InputEventType type, float x, float y, int count,
                        engine::KeyCode key)
{
    const engine::InputEvent event{type, x, y, count, key};
    if (_sink) {
        _sink(event);
    } else {
        input.Push(event);
    }
}

void ScriptPlayer::SendPointer(engine::InputSystem& input, engine::InputEventType type, double x, double y)
{
    // The script's pixels are the 1080x1920 reference screen's, on a window of any size too.
    const engine::Vector2 p = ReferenceScreen::ToEngine(x, y, input.ScreenWidth(), input.ScreenHeight());
    Send(input, type, p.x, p.y);
}

void ScriptPlayer::Apply(engine::World& world, const ScriptEvent& e)
{
    using Type = engine::InputEventType;
    engine::InputSystem& input = world.GetInput();
    switch (e.kind) {
    case Kind::PointerDown:
        _lastY = e.y;
        SendPointer(input, Type::PointerDown, e.x, e.y);
        break;
    case Kind::PointerMove:
        // Kept in the script's own pixels, before conversion. After a down at y 1500, a move with
        // only x 600 is sent as (600, 1500).
        if (e.hasY) _lastY = e.y;
        SendPointer(input, Type::PointerMove, e.x, _lastY);
        break;
    case Kind::PointerUp:
        Send(input, Type::PointerUp);
        break;
    case Kind::Touches:
        Send(input, Type::TouchCount, 0.0f, 0.0f, e.count);
        break;
    case Kind::KeyPress:
        Send(input, Type::KeyDown, 0.0f, 0.0f, 0, e.key);
        // The release is queued for the start of the next frame, so the press can be seen in this
        // one.
        _keyUps.push_back(e.key);
        break;
    case Kind::KeyDown:
        Send(input, Type::KeyDown, 0.0f, 0.0f, 0, e.key);
        break;
    case Kind::KeyUp:
        Send(input, Type::KeyUp, 0.0f, 0.0f, 0, e.key);
        break;
    case Kind::Tap: {
        // Names and paths are tried before panel ids, so a button whose name is a number wins over
        // the panel with that id. A tap that finds nothing is logged with its script line and the
        // script goes on.
        if (engine::UIEventSystem::ClickByName(e.target)) break;
        const int id = PanelIdOf(e.target);
        if (id >= 0 && TapPanel(id)) break;
        engine::Log::Warning("script line " + std::to_string(e.line) + ": nothing named \"" + e.target +
                             "\" to tap at t=" + Num(e.t));
        break;
    }
    case Kind::Restart:
        GameEvents::OnRestartGame.Invoke();
        break;
    case Kind::End:
        // Sets a flag and nothing more; later lines due in the same frame are still applied.
        _ended = true;
        break;
    case Kind::PadPress:
        // No release is queued for a press that had nowhere to go.
        if (SendPad(e.pad, true, e.line)) _padUps.push_back(e.pad);
        break;
    case Kind::PadDown:
    case Kind::PadUp:
        SendPad(e.pad, e.kind == Kind::PadDown, e.line);
        break;
    case Kind::Stick:
        if (_stickSink) {
            _stickSink(static_cast<float>(e.x));
        } else {
            // No button is sent here. The call with None only brings up the missing mapping
            // warning, and does nothing if a pad sink is set.
            SendPad(engine::PadButton::None, false, e.line);
        }
        break;
    }
}

// Returns whether the button reached the sink. Without a sink the warning is logged once per
// player, naming the first pad or stick line met, however many follow.
bool ScriptPlayer::SendPad(engine::PadButton button, bool down, int line)
{
    if (_padSink && button != engine::PadButton::None) {
        _padSink(button, down);
        return true;
    }
    if (!_padSink && !_padWarned) {
        _padWarned = true;
        engine::Log::Warning("script line " + std::to_string(line) +
                             ": this build has no gamepad mapping; the script's pad lines are skipped");
    }
    return false;
}

}  // namespace throng
