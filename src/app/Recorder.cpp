/*
 * Turns the input a run received into script lines by comparing the input state after each frame
 * with the state kept from the frame before. Clicks made directly on a control do not show in that
 * state, so two calls bracket them: the first notes which button could be pressed, the second
 * writes one line if the restart event fired in between. The constructor writes the header, so it
 * comes before the event lines, and all lines go out through one flushing writer.
 */
#include "app/Recorder.h"

#include "app/ReferenceScreen.h"
#include "app/Script.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "game/GameEvents.h"
#include "ui/manager/PanelId.h"
#include "ui/manager/UI.h"
#include "ui/screens/GameplayLosePanel.h"
#include "ui/screens/GameplayWinPanel.h"
#include "ui/screens/LoseGameLogic.h"

namespace throng {

namespace {

// Walks up the parents and puts each name in front, so a button C under B under the root A gives
// "A/B/C".
std::string PathOf(engine::GameObject& object)
{
    std::string path = object.GetName();
    for (engine::Transform* t = object.GetTransform()->GetParent(); t != nullptr; t = t->GetParent()) {
        path = t->GetGameObject()->GetName() + "/" + path;
    }
    return path;
}

// The restart control the bot presses, tried in the bot's order.
template <class T> bool Candidate(std::string& path)
{
    T* screen = engine::FindObjectOfType<T>();
    engine::Button* button = screen ? screen->GetGameObject()->template GetComponent<engine::Button>() : nullptr;
    // path is set only on success, so a failed try leaves it empty for the next candidate type.
    if (button == nullptr || !button->IsInteractable() || !button->GetGameObject()->ActiveInHierarchy()) return false;
    path = PathOf(*button->GetGameObject());
    return true;
}

}  // namespace

Recorder::Recorder(std::FILE* out, std::uint32_t seed, int level) : _out(out)
{
    std::string header = "{\"seed\":" + std::to_string(seed);
    // Level 0 means none was asked. It must be left out, since the script parser refuses a "level"
    // below 1.
    if (level > 0) header += ",\"level\":" + std::to_string(level);
    Write(header + "}");
    _restart = GameEvents::OnRestartGame.Subscribe([this] { ++_directEvents; });
}

Recorder::~Recorder()
{
    if (_out != nullptr) std::fflush(_out);
}

void Recorder::BeforeDirectInput()
{
    // Drops restarts that fired outside the bracket, for example from a pointer press during the
    // tick, which is already recorded as pointer lines.
    _directEvents = 0;
    _candidate.clear();
    Modules::UI::UI* ui = Modules::UI::UI::Instance();
    const int panel = ui ? ui->CurrentPanelId() : -1;
    using Modules::UI::PanelId;
    // Only a result screen has a restart control; elsewhere the look-ups are skipped.
    if (panel != static_cast<int>(PanelId::WinPanel) && panel != static_cast<int>(PanelId::LosePanel)) return;
    if (!Candidate<GameplayWinPanel>(_candidate) && !Candidate<LoseGameLogic>(_candidate)) {
        Candidate<GameplayLosePanel>(_candidate);
    }
}

void Recorder::AfterDirectInput(double time)
{
    if (_directEvents == 0) return;
    ScriptEvent e;
    e.t = time;
    // With no pressable button noted beforehand there is no path to tap, so the bare event is
    // written instead.
    if (_candidate.empty()) {
        e.kind = ScriptEvent::Kind::Restart;
    } else {
        e.kind = ScriptEvent::Kind::Tap;
        e.target = _candidate;
    }
    Write(FormatScriptEvent(e));
    _directEvents = 0;
}

void Recorder::AfterFrame(engine::World& world, double time)
{
    const engine::InputSystem& input = world.GetInput();
    ScriptEvent e;
    e.t = time;
    const engine::Vector2 p = input.PointerPosition();
    // Written in the reference screen's pixels, whatever the size of the screen played on.
    ReferenceScreen::FromEngine(p, input.ScreenWidth(), input.ScreenHeight(), e.x, e.y);
    if (input.GetPointer() && !_held) {
        e.kind = ScriptEvent::Kind::PointerDown;
        Write(FormatScriptEvent(e));
        _lastY = p.y;
    } else if (input.GetPointer() && (p.x != _position.x || p.y != _position.y)) {
        e.kind = ScriptEvent::Kind::PointerMove;
        // y is written only when it differs from the last one written. After a down at y 300, a
        // move along y 300 gives a line with x alone, and the player reuses the y it kept.
        e.hasY = p.y != _lastY;
        Write(FormatScriptEvent(e));
        _lastY = p.y;
    } else if (!input.GetPointer() && _held) {
        e.kind = ScriptEvent::Kind::PointerUp;
        Write(FormatScriptEvent(e));
    }
    // Updated even when nothing was written, so the next frame compares with this one. Moves with
    // the pointer up leave no line; the next down carries its own position.
    _held = input.GetPointer();
    _position = p;
    if (input.TouchCount() != _touches) {
        _touches = input.TouchCount();
        e.kind = ScriptEvent::Kind::Touches;
        e.count = _touches;
        Write(FormatScriptEvent(e));
    }
    // Each key whose state changed gets its own line, so two keys pressed in one frame give two
    // lines with the same time.
    for (int k = 1; k < engine::KEY_CODE_COUNT; ++k) {
        const auto key = static_cast<engine::KeyCode>(k);
        const bool down = input.GetKey(key);
        if (down == _keys[static_cast<std::size_t>(k)]) continue;
        _keys[static_cast<std::size_t>(k)] = down;
        e.kind = down ? ScriptEvent::Kind::KeyDown : ScriptEvent::Kind::KeyUp;
        e.key = key;
        Write(FormatScriptEvent(e));
    }
}

void Recorder::Finish(double time)
{
    if (_finished) return;
    _finished = true;
    ScriptEvent e;
    e.t = time;
    e.kind = ScriptEvent::Kind::End;
    Write(FormatScriptEvent(e));
}

void Recorder::Write(const std::string& line)
{
    if (_out == nullptr) return;
    std::fputs(line.c_str(), _out);
    std::fputc('\n', _out);
    // Each line reaches the file at once, so a run cut short replays up to where it stopped.
    std::fflush(_out);
}

}  // namespace throng
