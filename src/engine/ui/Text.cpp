/*
 * Turns label text into plain characters and colour runs that index into them. PlainText and Runs
 * both go through Refresh, which reparses only after the text or the rich flag changes, so the two
 * results always match. ParseRichText keeps a stack of open colours, and RunBuilder closes a run
 * wherever the colour may change.
 */
#include "engine/ui/Text.h"

#include "engine/assets/FieldList.h"

namespace engine {

std::span<const EnumName<Text::Alignment>> EnumTraits<Text::Alignment>::Names()
{
    using A = Text::Alignment;
    static const EnumName<A> names[] = {
        {A::UpperLeft, "UpperLeft"},   {A::UpperCenter, "UpperCenter"},   {A::UpperRight, "UpperRight"},
        {A::MiddleLeft, "MiddleLeft"}, {A::MiddleCenter, "MiddleCenter"}, {A::MiddleRight, "MiddleRight"},
        {A::LowerLeft, "LowerLeft"},   {A::LowerCenter, "LowerCenter"},   {A::LowerRight, "LowerRight"},
    };
    return names;
}

void Text::Reflect(FieldList<Text>& f)
{
    f.Field("color", &Text::_color)
        .Field("raycastTarget", &Text::_raycastTarget)
        .Field("text", &Text::_text)
        .Field("fontSize", &Text::_fontSize)
        .Field("alignment", &Text::_alignment)
        .Field("richText", &Text::_richText);
}

namespace {

constexpr std::string_view OPEN_TAG = "<color=";
constexpr std::string_view CLOSE_TAG = "</color>";

struct RunBuilder {
    std::string& plain;
    std::vector<Text::Run>& runs;
    // Offset in plain, in bytes, of the first character not yet covered by a run.
    std::uint32_t start = 0;

    void Flush(bool tagged, const Color& color)
    {
        const auto end = static_cast<std::uint32_t>(plain.size());
        // Tags with no text between them would otherwise produce empty runs.
        if (end == start) return;
        if (!runs.empty()) {
            Text::Run& last = runs.back();
            // Extends the previous run when the look is unchanged: two adjacent pieces of 2 bytes
            // in the same colour become one run of length 4.
            if (last.tagged == tagged && (!tagged || last.color == color) && last.start + last.length == start) {
                last.length += end - start;
                start = end;
                return;
            }
        }
        runs.push_back(Text::Run{start, end - start, tagged, tagged ? color : Color{}});
        start = end;
    }
};

}  // namespace

void Text::ParseRichText(std::string_view source, std::string& plain, std::vector<Run>& runs)
{
    plain.clear();
    runs.clear();
    // Parsing happens only when a label's text changes, so a local stack is fine here.
    std::vector<Color> stack;
    RunBuilder b{plain, runs};
    // Takes the colour from the top of the stack, so it must run before a push or pop; afterwards
    // the pending text would get the wrong colour.
    const auto flush = [&] { b.Flush(!stack.empty(), stack.empty() ? Color{} : stack.back()); };

    std::size_t i = 0;
    while (i < source.size()) {
        if (source[i] == '<') {
            if (source.compare(i, OPEN_TAG.size(), OPEN_TAG) == 0) {
                const std::size_t close = source.find('>', i + OPEN_TAG.size());
                Color c;
                if (close != std::string_view::npos &&
                    Color::FromHex(source.substr(i + OPEN_TAG.size(), close - i - OPEN_TAG.size()), c)) {
                    flush();
                    stack.push_back(c);
                    i = close + 1;
                    continue;
                }
            } else if (!stack.empty() && source.compare(i, CLOSE_TAG.size(), CLOSE_TAG) == 0) {
                flush();
                stack.pop_back();
                i += CLOSE_TAG.size();
                continue;
            }
        }
        // Ordinary characters land here, and so do an opening tag that is unterminated or has an
        // unreadable colour and a closing tag with nothing open; these stay visible as literal
        // text.
        plain.push_back(source[i]);
        ++i;
    }
    // Emits the tail; a colour still open here simply extends to the end of the text.
    flush();
}

void Text::Refresh() const
{
    // Comparing the source itself means that no setter has to report a change.
    if (_parsed && _parsedRich == _richText && _parsedSource == _text) return;
    _parsed = true;
    _parsedRich = _richText;
    _parsedSource.assign(_text);
    if (_richText) {
        ParseRichText(_text, _plain, _runs);
        return;
    }
    _plain.assign(_text);
    _runs.clear();
    // Unformatted text is one untagged run over everything; empty text has no runs, as in the rich
    // case.
    if (!_plain.empty()) _runs.push_back(Run{0, static_cast<std::uint32_t>(_plain.size()), false, Color{}});
}

// The reference points into the cache, so its contents change at the first PlainText or Runs call
// after an edit.
const std::string& Text::PlainText() const
{
    Refresh();
    return _plain;
}

const std::vector<Text::Run>& Text::Runs() const
{
    Refresh();
    return _runs;
}

}  // namespace engine

THRONG_REGISTER_COMPONENT(engine::Text, "Text")
