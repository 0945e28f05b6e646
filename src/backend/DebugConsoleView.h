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
/// options the game registered, an inspector of the loaded scenes whose objects' serialized
/// fields can be edited in place, and the run's game events as its trace records them. It shows the engine's DebugConsole model: open while the
/// model's panel is shown (F1 or the back-quote key toggle it in development builds), and a
/// small code prompt while the model waits for its entry code.
class DebugConsoleView {
public:
    /// Draws the console for this frame (inside an ImGui frame); screen size in ImGui points.
    void Draw(float screenWidth, float screenHeight);
    /// The toggle key: opens the panel, or closes it when open or waiting for the code.
    static void Toggle();
    /// Whether a point (ImGui points from the top-left) lies on a console window drawn in the
    /// last frame; a press there belongs to the console.
    bool Covers(float x, float y) const;

private:
    void DrawLog();
    void DrawOptions();
    void DrawGameEvents();
    void DrawInspector();
    void DrawObjectTree(engine::GameObject& object);
    void DrawComponent(engine::Component& component, int index);

    struct Area {
        float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    };
    void RememberWindow();

    Area _area;  // the console window drawn last frame (empty when none)
    engine::Ref<engine::GameObject> _selected;
    engine::DebugTab _drawnTab = engine::DebugTab::Profiler;  // none drawn yet
    char _code[64] = {};
    bool _autoScroll = true;
    bool _followEvents = true;
    bool _showInfo = true;
    std::string _editText;
};

}  // namespace throng::backend
