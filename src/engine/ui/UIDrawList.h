#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

namespace engine {

class Graphic;
class UIEventSystem;

/// What the backend draws of the UI in one frame: every visible graphic of every visible
/// root canvas, canvases in ascending sort order, graphics in hierarchy order (draw the
/// items front to back of the vector: later items cover earlier ones). Colours already carry
/// the CanvasGroup alphas; fully transparent graphics are left out. Build it in the render
/// phase; its views (text, sprite names) stay valid until game code runs again.
/// Rebuilding reuses its storage, so a steady UI costs no allocation.
class UIDrawList {
public:
    enum class Kind { Image, Text };

    /// One coloured span of a text item.
    struct Run {
        std::string_view text;
        Color color;
    };

    struct Item {
        Kind kind = Kind::Image;
        /// The component drawn (an Image or a Text).
        const Graphic* graphic = nullptr;
        /// Screen pixels, x right, y up from the bottom.
        Rect rect;
        /// The graphic's colour with alpha times the CanvasGroups' alpha.
        Color color;
        /// Product of the CanvasGroup alphas above the graphic.
        float groupAlpha = 1.0f;
        /// Screen pixels per canvas unit at this graphic (canvas scale times object scales).
        Vector2 scale{1.0f};
        int canvasSortOrder = 0;

        // Images.
        std::string_view sprite;
        Image::Type imageType = Image::Type::Simple;
        Image::FillMethod fillMethod = Image::FillMethod::Horizontal;
        int fillOrigin = 0;
        bool fillClockwise = true;
        /// In [0, 1].
        float fillAmount = 1.0f;
        /// The part of rect a horizontal or vertical fill covers (rect otherwise).
        Rect fillRect;
        /// Pixels.
        float cornerRadius = 0.0f;

        // Texts.
        /// Pixels.
        float fontSize = 0.0f;
        Text::Alignment alignment = Text::Alignment::UpperLeft;
        std::uint32_t firstRun = 0;
        std::uint32_t runCount = 0;
    };

    /// Rebuilds from the current World's UI (empty when it has none).
    void Build();
    void Build(UIEventSystem& system);
    void Clear();

    const std::vector<Item>& Items() const { return _items; }
    /// The colour runs of a text item, in order; final colours (group alpha included).
    std::span<const Run> Runs(const Item& item) const
    {
        return std::span<const Run>(_runs).subspan(item.firstRun, item.runCount);
    }

private:
    std::vector<Item> _items;
    std::vector<Run> _runs;
};

}  // namespace engine
