/*
 * Blends colours and converts them to and from hex text. Parsing maps each byte to a fraction of
 * 255 and printing rounds back to the nearest byte, so text that parses prints again as the same
 * digits, in upper case.
 */
#include "engine/math/Color.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int ToByte(float channel)
{
    // Written so that NaN lands on 0 instead of indexing past the digit table.
    if (!(channel > 0.0f)) return 0;
    if (channel >= 1.0f) return 255;
    // Rounds rather than truncates: 0.5 becomes 127.5, then 128, printed as "80".
    return static_cast<int>(std::lround(channel * 255.0f));
}

}  // namespace

Color Color::Lerp(const Color& from, const Color& to, float t) { return LerpUnclamped(from, to, Mathf::Clamp01(t)); }

Color Color::LerpUnclamped(const Color& from, const Color& to, float t)
{
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

bool Color::FromHex(std::string_view text, Color& color)
{
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    // Alpha starts at 1 so that the seven-character form, which fills only three channels, gives
    // an opaque colour.
    float channels[4] = {0, 0, 0, 1};
    const std::size_t count = (text.size() - 1) / 2;
    for (std::size_t i = 0; i < count; ++i) {
        const int high = HexDigit(text[1 + 2 * i]);
        const int low = HexDigit(text[2 + 2 * i]);
        if (high < 0 || low < 0) return false;
        channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    // Written only after every digit has parsed, so a bad digit near the end cannot leave the
    // caller's colour half changed.
    color = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

std::string Color::ToHex(bool withAlpha) const
{
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string out = "#";
    const int bytes[4] = {ToByte(r), ToByte(g), ToByte(b), ToByte(a)};
    const int count = withAlpha ? 4 : 3;
    for (int i = 0; i < count; ++i) {
        out += DIGITS[bytes[i] >> 4];
        out += DIGITS[bytes[i] & 15];
    }
    return out;
}

}  // namespace engine
