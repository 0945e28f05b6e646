#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/debugconsole/DebugConsole.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace throng::backend {

/// The debug console drawn with ImGui over the game: the log with its counters, the tuning
/// options the game registered, and an inspector of the loaded scenes whose objects' serialized
/// fields can be edited in place. It shows the engine's DebugConsole model: open while the
/// model's panel is shown (F1 or the back-quote key toggle it in development builds), and a
/// small code prompt while the model waits for its entry code.
class DebugConsoleView {
public:
    /// Draws the console for this frame (inside an ImGui frame); screen size in ImGui points.
    void Draw(float screenWidth, float screenHeight);
    /// The toggle key: opens the panel, or closes it when open or waiting for the code.
    static void Toggle();

private:
    void DrawLog();
    void DrawOptions();
    void DrawInspector();
    void DrawObjectTree(engine::GameObject& object);
    void DrawComponent(engine::Component& component, int index);

    engine::Ref<engine::GameObject> _selected;
    engine::DebugTab _drawnTab = engine::DebugTab::Profiler;  // none drawn yet
    char _code[64] = {};
    bool _autoScroll = true;
    bool _showInfo = true;
    std::string _editText;
};

}  // namespace throng::backend
