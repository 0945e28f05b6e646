/*
 * Draws the game's canvases through ImGui's background draw list and hosts the ImGui context,
 * fonts and backends that the console and 3D text also use. Init loads the fonts and starts the
 * backends; each frame then runs BeginFrame, DrawCanvases and EndFrame in that order, since the
 * draw list belongs to the open ImGui frame. DrawCanvases rebuilds the list of items and passes
 * each to DrawImage or DrawText, which share the pixel height and scale it stores. Canvas
 * rectangles are in pixels with y up, so both flip y and divide by the scale to reach ImGui's
 * space.
 */
#include "backend/UiRenderer.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "backend/FontFinder.h"
#include "backend/Window.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UINavigation.h"

namespace throng::backend {

using engine::UIDrawList;

namespace {

constexpr float PI = 3.14159265358979f;

// Clamps after applying alphaScale, so tints and shades that leave 0 to 1 cannot wrap round when
// packed into bytes.
ImU32 ToU32(const engine::Color& c, float alphaScale = 1.0f)
{
    return ImGui::ColorConvertFloat4ToU32(ImVec4(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                                                 std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a * alphaScale, 0.0f, 1.0f)));
}

// Scales brightness only; alpha is kept, and the result may exceed 1 because ToU32 clamps it
// later.
engine::Color Shade(engine::Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Ignores case on the sprite's side only, so name must be given in lower case or it can never
// match.
bool SpriteIs(std::string_view sprite, std::string_view name)
{
    if (sprite.size() != name.size()) return false;
    for (std::size_t i = 0; i < sprite.size(); ++i) {
        // The cast matters because tolower is undefined for negative values, which a plain char
        // can hold.
        if (std::tolower(static_cast<unsigned char>(sprite[i])) != name[i]) return false;
    }
    return true;
}

// A point on an ellipse in ImGui's y-down space, angle counter-clockwise as seen on screen.
ImVec2 OnEllipse(const ImVec2& c, float rx, float ry, float angle)
{
    return ImVec2(c.x + std::cos(angle) * rx, c.y - std::sin(angle) * ry);
}

// Nearly equal radii take ImGui's circle path; otherwise the outline is built point by point.
// Segments grow with the radius within limits: a circle of radius 20 gets 16, one of radius 5 gets
// the minimum of 12.
void FillEllipse(ImDrawList& list, const ImVec2& c, float rx, float ry, ImU32 color)
{
    if (std::abs(rx - ry) < 0.5f) {
        list.AddCircleFilled(c, rx, color, std::clamp(static_cast<int>(rx * 0.8f), 12, 64));
        return;
    }
    const int n = std::clamp(static_cast<int>(std::max(rx, ry) * 0.8f), 16, 64);
    // The negative step walks the outline clockwise on screen, the winding ImGui's anti-aliased
    // fill expects.
    for (int i = 0; i < n; ++i) list.PathLineTo(OnEllipse(c, rx, ry, -2.0f * PI * static_cast<float>(i) / static_cast<float>(n)));
    list.PathFillConvex(color);
}

// The keys' and pad's focus: a ring round the focused control while a screen is up and
// the focus is in use. A control that fills the screen (tap anywhere) gets none.
void DrawFocusRing(ImDrawList& list, int pixelHeight, float scale)
{
    engine::UINavigation* nav = engine::UINavigation::Current();
    const engine::InputSystem* input = engine::InputSystem::Current();
    if (nav == nullptr || input == nullptr || !nav->IsFocusShown()) return;
    const float h = static_cast<float>(input->ScreenHeight());
    if (!nav->IsScreenUp(input->ScreenWidth(), input->ScreenHeight())) return;
    const engine::Selectable* focused = nav->Focused();
    const auto* rt = focused != nullptr ? focused->GetGameObject()->GetComponent<engine::RectTransform>() : nullptr;
    if (rt == nullptr) return;
    const engine::Rect r = rt->GetScreenRect();
    if (engine::UINavigation::IsFullScreen(r, input->ScreenWidth(), input->ScreenHeight())) return;
    // The ring's gap and thickness follow the screen height: at 1080 the gap is 8.64 pixels and,
    // at scale 1, the line is 5.4 thick.
    const float gap = 0.008f * h;
    // The rectangle's top edge is r.y + r.height in y-up space, so that edge gives the smaller y
    // here.
    const ImVec2 min((r.x - gap) / scale, (static_cast<float>(pixelHeight) - r.y - r.height - gap) / scale);
    const ImVec2 max((r.x + r.width + gap) / scale, (static_cast<float>(pixelHeight) - r.y + gap) / scale);
    const float rounding = std::min(max.x - min.x, max.y - min.y) * 0.3f;
    list.AddRect(min, max, IM_COL32(255, 255, 255, 235), rounding, 0, std::max(2.0f, 0.005f * h / scale));
}

}  // namespace

UiRenderer::~UiRenderer() { Shutdown(); }

// Font files are found and checked before any ImGui state exists, so those failures can simply
// return. Once the context is created, a failure goes through Shutdown, which undoes just the
// steps that were completed.
bool UiRenderer::Init(Window& window, std::string& error)
{
    const std::vector<std::string> folders = FontFinder::SearchFolders();
    std::string regularPath;
    std::string boldPath;
    if (!FontFinder::Find(FontFinder::REGULAR, folders, regularPath, error)) return false;
    if (!FontFinder::Find(FontFinder::BOLD, folders, boldPath, error)) return false;
    if (!FontFinder::CheckFontFile(regularPath, error) || !FontFinder::CheckFontFile(boldPath, error)) return false;

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    _initialised = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the console's layout is not worth a file in the working folder
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 8.0f;
    style.FrameRounding = 4.0f;
    style.GrabRounding = 4.0f;
    style.Colors[ImGuiCol_WindowBg].w = 0.94f;

    // Glyphs sit far enough apart that the 3D text's outline never samples a neighbour.
    io.Fonts->TexGlyphPadding = 6;
    // On a high-DPI screen ImGui's points are several pixels: the console's font is baked at
    // its pixel size and scaled back, so it stays sharp. (The canvas fonts are pixel sizes.)
    int ww = 1;
    int wh = 1;
    int pw = 1;
    int ph = 1;
    window.GetWindowSize(ww, wh);
    window.GetDrawableSize(pw, ph);
    // Pixels per window point, never below 1. A drawable 2880 wide in a window 1440 wide gives 2:
    // the console font is baked at 34 and shown at a global scale of 0.5, which is 17 points
    // again.
    const float dpi = std::max(1.0f, static_cast<float>(pw) / static_cast<float>(ww));
    ImFontConfig console;
    console.OversampleH = 2;
    _consoleFont = io.Fonts->AddFontFromFileTTF(regularPath.c_str(), 17.0f * dpi, &console);
    io.FontGlobalScale = 1.0f / dpi;
    for (std::size_t i = 0; i < UI_FONT_SIZES.size(); ++i) {
        ImFontConfig cfg;
        // Small sizes get double horizontal oversampling for smoother sub-pixel placement; large
        // ones do without, which saves atlas space.
        cfg.OversampleH = UI_FONT_SIZES[i] < 40.0f ? 2 : 1;
        cfg.OversampleV = 1;
        _uiFonts[i] = io.Fonts->AddFontFromFileTTF(boldPath.c_str(), UI_FONT_SIZES[i], &cfg);
    }
    ImFontConfig world;
    world.OversampleH = 1;
    world.OversampleV = 1;
    _worldFont = io.Fonts->AddFontFromFileTTF(boldPath.c_str(), WORLD_FONT_SIZE, &world);
    // Building the atlas here, once every font is added, lets an unreadable font fail Init with a
    // message instead of surfacing in the first frame.
    if (_consoleFont == nullptr || _worldFont == nullptr ||
        std::any_of(_uiFonts.begin(), _uiFonts.end(), [](ImFont* f) { return f == nullptr; }) || !io.Fonts->Build()) {
        error = "the DejaVu Sans fonts in " + regularPath + " could not be read";
        Shutdown();
        return false;
    }
    io.FontDefault = _consoleFont;

    _sdlBackend = ImGui_ImplSDL2_InitForOpenGL(window.Handle(), window.Context());
    // The OpenGL backend starts only if the SDL one did, so _glBackend being true means both are
    // running. The frame methods test that flag alone.
    _glBackend = _sdlBackend && ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!_glBackend) {
        error = "the ImGui OpenGL backend could not start";
        Shutdown();
        return false;
    }
    return true;
}

// Backends go before the context because their state hangs off it. Each step is guarded by its own
// flag and the flags are then cleared, so this can run after a partial Init and again from the
// destructor.
void UiRenderer::Shutdown()
{
    if (_glBackend) ImGui_ImplOpenGL3_Shutdown();
    if (_sdlBackend) ImGui_ImplSDL2_Shutdown();
    if (_initialised) ImGui::DestroyContext();
    _glBackend = _sdlBackend = _initialised = false;
    // The context's atlas owned these fonts, so the pointers are dangling once it is destroyed.
    _worldFont = _consoleFont = nullptr;
    _uiFonts.fill(nullptr);
}

void UiRenderer::ProcessEvent(const SDL_Event& event)
{
    if (_sdlBackend) ImGui_ImplSDL2_ProcessEvent(&event);
}

// Without a context GetIO must not be called, hence the check; before Init the answer is that
// ImGui wants nothing.
bool UiRenderer::WantsPointer() const { return _initialised && ImGui::GetIO().WantCaptureMouse; }
bool UiRenderer::WantsKeyboard() const { return _initialised && ImGui::GetIO().WantCaptureKeyboard; }

// The OpenGL backend uploads the atlas when it starts its first frame, so the result is 0 until
// BeginFrame has run once.
unsigned int UiRenderer::AtlasTexture() const
{
    return _initialised ? static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(ImGui::GetIO().Fonts->TexID)) : 0u;
}
// Gives 1 rather than 0 without a context, so dividing by it to get texture coordinates stays
// finite.
int UiRenderer::AtlasWidth() const { return _initialised ? ImGui::GetIO().Fonts->TexWidth : 1; }
int UiRenderer::AtlasHeight() const { return _initialised ? ImGui::GetIO().Fonts->TexHeight : 1; }

std::size_t UiRenderer::FontIndexFor(float pixels)
{
    for (std::size_t i = 0; i < UI_FONT_SIZES.size(); ++i) {
        if (UI_FONT_SIZES[i] >= pixels - 0.5f) return i;
    }
    return UI_FONT_SIZES.size() - 1;
}

void UiRenderer::BeginFrame()
{
    if (!_glBackend) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

void UiRenderer::EndFrame()
{
    if (!_glBackend) return;
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// Items are drawn in list order, so later ones cover earlier ones, and the focus ring comes last
// to stay on top. ImGui's own windows still cover all of it, because this is the background list.
// A scale of zero or less is treated as 1.
void UiRenderer::DrawCanvases(int pixelHeight, float pixelScale)
{
    if (!_glBackend) return;
    _pixelHeight = pixelHeight;
    _pixelScale = pixelScale > 0.0f ? pixelScale : 1.0f;
    _drawList.Build();
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    for (const UIDrawList::Item& item : _drawList.Items()) {
        if (item.kind == UIDrawList::Kind::Image) {
            DrawImage(list, item);
        } else {
            DrawText(list, item);
        }
    }
    DrawFocusRing(list, _pixelHeight, _pixelScale);
}

// Works out the rectangle and tint, then handles radial fills separately; everything else is drawn
// as vector shapes chosen by sprite name.
void UiRenderer::DrawImage(ImDrawList& list, const UIDrawList::Item& item)
{
    const float s = _pixelScale;
    const auto toIm = [&](float x, float y) { return ImVec2(x / s, (static_cast<float>(_pixelHeight) - y) / s); };
    engine::Color color = item.color;
    // A held button darkens, so a tap is felt before it is released.
    if (const engine::GameObject* owner = item.graphic ? item.graphic->GetGameObject() : nullptr) {
        if (const auto* control = owner->GetComponent<engine::Selectable>(); control && control->IsPressed()) {
            color = Shade(color, 0.8f);
        }
    }
    // Straight fills use the already shortened fillRect, while a radial fill needs the full
    // rectangle because its sweep angle does the cutting.
    const engine::Rect& r = (item.imageType == engine::Image::Type::Filled && item.fillMethod != engine::Image::FillMethod::Radial360)
                                ? item.fillRect
                                : item.rect;
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    // With a pixel height of 1000 and scale 2, a rectangle at y 100 and height 50 runs from 425
    // down to 450 here.
    const ImVec2 min = toIm(r.x, r.y + r.height);
    const ImVec2 max = toIm(r.x + r.width, r.y);
    const ImVec2 centre((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
    const float rx = (max.x - min.x) * 0.5f;
    const float ry = (max.y - min.y) * 0.5f;
    const ImU32 col = ToU32(color);

    if (item.imageType == engine::Image::Type::Filled && item.fillMethod == engine::Image::FillMethod::Radial360) {
        if (item.fillAmount <= 0.0f) return;
        static constexpr float START[4] = {-0.5f * PI, 0.0f, 0.5f * PI, PI};  // bottom, right, top, left
        const float a0 = START[std::clamp(item.fillOrigin, 0, 3)];
        // OnEllipse angles grow counter-clockwise, so a clockwise fill sweeps negatively.
        const float sweep = 2.0f * PI * item.fillAmount * (item.fillClockwise ? -1.0f : 1.0f);
        // Convex slices of at most a quarter turn; fills above half a turn are not convex.
        const ImDrawListFlags flags = list.Flags;
        // Soft edges would show as faint lines where slices meet, so anti-aliasing is off for the
        // fan and the list's flags are restored afterwards.
        list.Flags &= ~ImDrawListFlags_AntiAliasedFill;
        // A fill of 0.6 sweeps 1.2 pi, which is 2.4 quarter turns, so it becomes three equal
        // slices of 0.4 pi.
        const int slices = static_cast<int>(std::ceil(std::abs(sweep) / (0.5f * PI)));
        for (int k = 0; k < slices; ++k) {
            const float b0 = a0 + sweep * static_cast<float>(k) / static_cast<float>(slices);
            const float b1 = a0 + sweep * static_cast<float>(k + 1) / static_cast<float>(slices);
            list.PathLineTo(centre);
            const int steps = 12;
            for (int i = 0; i <= steps; ++i) list.PathLineTo(OnEllipse(centre, rx, ry, b0 + (b1 - b0) * static_cast<float>(i) / steps));
            list.PathFillConvex(col);
        }
        list.Flags = flags;
        return;
    }

    const std::string_view sprite = item.sprite;
    if (sprite.empty()) {
        // Rounding stops at half the shorter side, where the panel's ends become full semicircles.
        const float rounding = std::min(item.cornerRadius / s, std::min(rx, ry));
        list.AddRectFilled(min, max, col, rounding);
    } else if (SpriteIs(sprite, "circle") || SpriteIs(sprite, "knob") || SpriteIs(sprite, "dot")) {
        FillEllipse(list, centre, rx, ry, col);
    } else if (SpriteIs(sprite, "coin")) {
        // Gold disc with a darker rim, a raised face and a highlight; the colour tints it.
        const engine::Color gold{1.0f * color.r, 0.78f * color.g, 0.16f * color.b, color.a};
        // Layers are painted back to front, each smaller than the last; the lowest one sits
        // slightly down, so the rim looks thicker at the bottom.
        FillEllipse(list, ImVec2(centre.x, centre.y + ry * 0.08f), rx, ry * 0.96f, ToU32(Shade(gold, 0.62f)));
        FillEllipse(list, centre, rx * 0.96f, ry * 0.92f, ToU32(Shade(gold, 0.85f)));
        FillEllipse(list, centre, rx * 0.74f, ry * 0.70f, ToU32(gold));
        FillEllipse(list, ImVec2(centre.x - rx * 0.28f, centre.y - ry * 0.3f), rx * 0.18f, ry * 0.12f,
                    ToU32(engine::Color{1, 1, 1, 0.65f * color.a}));
    } else if (SpriteIs(sprite, "bubble")) {
        // A speech bubble: its body fills the top 80 %, the tail points down at the centre.
        const float tail = (max.y - min.y) * 0.2f;
        const ImVec2 bodyMax(max.x, max.y - tail);
        list.AddRectFilled(min, bodyMax, col, std::min((bodyMax.y - min.y) * 0.5f, rx));
        // The tail starts one unit inside the body so that no gap shows at the join. For a bubble
        // 100 high the tail is 20 high and 32 wide.
        list.AddTriangleFilled(ImVec2(centre.x - tail * 0.8f, bodyMax.y - 1.0f), ImVec2(centre.x + tail * 0.8f, bodyMax.y - 1.0f),
                               ImVec2(centre.x, max.y), col);
    } else if (SpriteIs(sprite, "check") || SpriteIs(sprite, "checkmark")) {
        const ImVec2 pts[3] = {ImVec2(min.x + rx * 0.35f, centre.y + ry * 0.05f), ImVec2(min.x + rx * 0.8f, centre.y + ry * 0.5f),
                               ImVec2(max.x - rx * 0.3f, min.y + ry * 0.45f)};
        list.AddPolyline(pts, 3, col, 0, std::max(2.0f, std::min(rx, ry) * 0.28f));
    } else if (SpriteIs(sprite, "star")) {
        // A star is not convex, so each of its five points is two triangles sharing the centre.
        // The first point is at a quarter turn, straight up, and the inner corners lie 36 degrees
        // to either side of each point at 0.42 of the radius.
        for (int i = 0; i < 5; ++i) {
            const float a = 0.5f * PI + 2.0f * PI * static_cast<float>(i) / 5.0f;
            list.AddTriangleFilled(centre, OnEllipse(centre, rx, ry, a), OnEllipse(centre, rx * 0.42f, ry * 0.42f, a - PI / 5.0f), col);
            list.AddTriangleFilled(centre, OnEllipse(centre, rx * 0.42f, ry * 0.42f, a + PI / 5.0f), OnEllipse(centre, rx, ry, a), col);
        }
    } else if (SpriteIs(sprite, "arrow")) {
        list.AddTriangleFilled(ImVec2(min.x, min.y), ImVec2(max.x, centre.y), ImVec2(min.x, max.y), col);
    } else if (SpriteIs(sprite, "gradient")) {
        // Fades from the colour at the bottom to clear at the top (backdrops behind text).
        list.AddRectFilledMultiColor(min, max, ToU32(color, 0.0f), ToU32(color, 0.0f), col, col);
    } else {
        // Each unknown name is remembered so that it is logged once and not on every frame.
        if (std::find(_unknownSprites.begin(), _unknownSprites.end(), sprite) == _unknownSprites.end()) {
            _unknownSprites.emplace_back(sprite);
            engine::Log::Warning("UI: no built-in sprite named \"" + std::string(sprite) + "\"; drawn as a panel");
        }
        list.AddRectFilled(min, max, col, std::min(item.cornerRadius / s, std::min(rx, ry)));
    }
}

// Walks the runs twice with the same line-breaking loop, first to measure and then to draw, so
// both must split text identically. Runs differ in colour but can share a line.
void UiRenderer::DrawText(ImDrawList& list, const UIDrawList::Item& item)
{
    const auto runs = _drawList.Runs(item);
    if (runs.empty() || item.fontSize <= 0.0f) return;
    const float s = _pixelScale;
    ImFont* font = _uiFonts[FontIndexFor(item.fontSize)];
    const float size = item.fontSize / s;
    const float lineHeight = size * 1.12f;

    // Line widths first: alignment needs them before any glyph is placed.
    _lineWidths.clear();
    float width = 0.0f;
    for (const UIDrawList::Run& run : runs) {
        const char* p = run.text.data();
        const char* end = p + run.text.size();
        while (p < end) {
            const char* nl = std::find(p, end, '\n');
            width += font->CalcTextSizeA(size, FLT_MAX, 0.0f, p, nl).x;
            // Without a newline the line carries on into the next run, so width is kept. Runs
            // "Score" and " 10\nBest" give two lines, "Score 10" and "Best".
            if (nl == end) break;
            _lineWidths.push_back(width);
            width = 0.0f;
            p = nl + 1;
        }
    }
    // The last line has no newline to close it. Adding it here also means the list is never empty,
    // which lineStart depends on.
    _lineWidths.push_back(width);

    // Alignment values count along a 3 by 3 grid, row by row from the top left: 5 gives column 2
    // and row 1, which is right-aligned and vertically centred.
    const int align = static_cast<int>(item.alignment);
    const int column = align % 3;
    const int row = align / 3;
    const ImVec2 min(item.rect.x / s, (static_cast<float>(_pixelHeight) - item.rect.y - item.rect.height) / s);
    const ImVec2 max((item.rect.x + item.rect.width) / s, (static_cast<float>(_pixelHeight) - item.rect.y) / s);
    const float blockHeight = static_cast<float>(_lineWidths.size()) * lineHeight;
    float top = min.y;
    // A block taller than its rectangle gives a top above min.y, so it spills equally at both
    // ends.
    if (row == 1) top = 0.5f * (min.y + max.y - blockHeight);
    if (row == 2) top = max.y - blockHeight;
    const auto lineStart = [&](std::size_t line) {
        const float w = _lineWidths[std::min(line, _lineWidths.size() - 1)];
        if (column == 1) return 0.5f * (min.x + max.x - w);
        if (column == 2) return max.x - w;
        return min.x;
    };

    // Light text gets a soft drop shadow so it reads over the bright 3D scene.
    const engine::Color& base = item.color;
    // Weighted brightness of the item's base colour, not of each run: white scores 1 and gets a
    // shadow, pure red scores 0.299 and does not.
    const bool shadow = (0.299f * base.r + 0.587f * base.g + 0.114f * base.b) > 0.55f;
    // The shadow pass covers all the text before the colour pass starts, so no shadow falls on top
    // of a neighbouring letter.
    for (int pass = shadow ? 0 : 1; pass < 2; ++pass) {
        const ImVec2 offset = pass == 0 ? ImVec2(0.0f, std::max(1.0f, size * 0.06f)) : ImVec2(0.0f, 0.0f);
        std::size_t line = 0;
        float x = lineStart(0);
        for (const UIDrawList::Run& run : runs) {
            const ImU32 col = pass == 0 ? ToU32(engine::Color{0.0f, 0.0f, 0.0f, 0.35f * run.color.a}) : ToU32(run.color);
            const char* p = run.text.data();
            const char* end = p + run.text.size();
            while (p < end) {
                const char* nl = std::find(p, end, '\n');
                const float y = top + static_cast<float>(line) * lineHeight;
                // Only the drawn position is rounded, to keep glyphs crisp; x keeps its fraction
                // so that rounding errors do not build up across runs.
                list.AddText(font, size, ImVec2(std::round(x + offset.x), std::round(y + offset.y)), col, p, nl);
                x += font->CalcTextSizeA(size, FLT_MAX, 0.0f, p, nl).x;
                if (nl == end) break;
                ++line;
                x = lineStart(line);
                p = nl + 1;
            }
        }
    }
}

}  // namespace throng::backend
