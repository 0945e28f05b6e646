#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Graphic.h"

namespace engine {

/// A text label laid out in its rect by the backend (DejaVu Sans, no wrapping here).
/// With rich text on, "<color=#RRGGBB>...</color>" (or #RRGGBBAA) colours a span; tags nest,
/// an unclosed tag colours the rest of the text, and anything that is not a well-formed
/// colour tag (bad hex, a stray closing tag, other tags) is shown as written.
class Text final : public Graphic {
    THRONG_COMPONENT(Text)
public:
    enum class Alignment {
        UpperLeft, UpperCenter, UpperRight,
        MiddleLeft, MiddleCenter, MiddleRight,
        LowerLeft, LowerCenter, LowerRight,
    };

    /// A span of the plain text: [start, start + length) in bytes. A tagged span draws in
    /// its tag's colour (alpha times the Text's alpha), an untagged one in the Text's colour.
    struct Run {
        std::uint32_t start = 0;
        std::uint32_t length = 0;
        bool tagged = false;
        Color color;

        friend bool operator==(const Run&, const Run&) = default;
    };

    Text() { _color = Color{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f}; }

    const std::string& GetText() const { return _text; }
    void SetText(std::string_view text) { _text.assign(text); }
    /// Glyph height in canvas units.
    float GetFontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size; }
    Alignment GetAlignment() const { return _alignment; }
    void SetAlignment(Alignment alignment) { _alignment = alignment; }
    bool GetRichText() const { return _richText; }
    void SetRichText(bool value) { _richText = value; }

    /// The text as shown: without its colour tags. Valid until the text changes.
    const std::string& PlainText() const;
    /// Colour runs covering PlainText() in order; none for empty text. Reparsed only after a
    /// change, so reading it every frame costs no allocation.
    const std::vector<Run>& Runs() const;
    std::string_view RunText(const Run& run) const { return std::string_view(PlainText()).substr(run.start, run.length); }

    /// Splits source into shown text and colour runs (adjacent runs of one colour merge).
    static void ParseRichText(std::string_view source, std::string& plain, std::vector<Run>& runs);

private:
    void Refresh() const;

    std::string _text;
    float _fontSize = 36.0f;
    Alignment _alignment = Alignment::UpperLeft;
    bool _richText = true;

    // Parse cache, keyed by the source and the rich-text flag it was made from.
    mutable std::string _parsedSource;
    mutable bool _parsedRich = true;
    mutable bool _parsed = false;
    mutable std::string _plain;
    mutable std::vector<Run> _runs;
};

template <> struct EnumTraits<Text::Alignment> {
    static std::span<const EnumName<Text::Alignment>> Names();
};

}  // namespace engine
