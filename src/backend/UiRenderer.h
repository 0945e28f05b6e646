#pragma once

#include <array>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/ui/UIDrawList.h"

struct ImDrawList;
struct ImFont;

namespace throng::backend {

class Window;

/// Owns the Dear ImGui context of the window and draws the engine's canvases with ImGui's
/// draw lists: rounded panels, built-in sprite shapes, filled images (bars and pies), text
/// with its colour runs in DejaVu Sans Bold, canvas-group alpha, pressed buttons darkened.
/// Layout comes from the engine (UIDrawList, in screen pixels); this class only paints it,
/// while clicks and taps reach buttons and toggles through the engine's UIEventSystem.
class UiRenderer {
public:
    /// Baked pixel sizes of the UI font; text is drawn from the nearest size at or above.
    static constexpr std::array<float, 6> UI_FONT_SIZES = {16.0f, 24.0f, 34.0f, 48.0f, 68.0f, 96.0f};
    /// Baked size of the font the 3D text uses.
    static constexpr float WORLD_FONT_SIZE = 96.0f;

    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// Creates the ImGui context for the window, loads the fonts and starts its SDL and
    /// OpenGL backends. False with a one-line reason (the missing font file) in error.
    bool Init(Window& window, std::string& error);
    void Shutdown();

    /// Lets ImGui see an SDL event (the debug console reads the mouse and keys).
    void ProcessEvent(const SDL_Event& event);
    /// ImGui wanted the mouse / keyboard during the last frame (a window under the pointer,
    /// a text field being edited).
    bool WantsPointer() const;
    bool WantsKeyboard() const;

    /// Starts an ImGui frame; call before the World's frame so its render phase can draw.
    void BeginFrame();
    /// Draws the current World's canvases into the frame (screen of pixelWidth x
    /// pixelHeight pixels; pixelScale pixels per ImGui point).
    void DrawCanvases(int pixelHeight, float pixelScale);
    /// Ends the ImGui frame and renders it over the 3D view.
    void EndFrame();

    /// The bold font the 3D text uses, and the atlas texture (valid after the first BeginFrame).
    ImFont* WorldFont() const { return _worldFont; }
    ImFont* ConsoleFont() const { return _consoleFont; }
    unsigned int AtlasTexture() const;
    int AtlasWidth() const;
    int AtlasHeight() const;

    /// The UI font for a glyph height in pixels (the smallest baked size at or above it).
    static std::size_t FontIndexFor(float pixels);

private:
    void DrawImage(ImDrawList& list, const engine::UIDrawList::Item& item);
    void DrawText(ImDrawList& list, const engine::UIDrawList::Item& item);

    bool _initialised = false;
    bool _sdlBackend = false;
    bool _glBackend = false;
    std::array<ImFont*, UI_FONT_SIZES.size()> _uiFonts{};
    ImFont* _worldFont = nullptr;
    ImFont* _consoleFont = nullptr;
    engine::UIDrawList _drawList;
    std::vector<float> _lineWidths;
    int _pixelHeight = 1;
    float _pixelScale = 1.0f;
    std::vector<std::string> _unknownSprites;
};

}  // namespace throng::backend
