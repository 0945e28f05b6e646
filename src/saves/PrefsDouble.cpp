#include "saves/PrefsDouble.h"

#include <charconv>
#include <system_error>

namespace Modules::Saves {

std::string PrefsDouble::ToText(double value)
{
    // to_chars never looks at the locale, and without a precision it writes the shortest
    // text that round-trips: printf-style "%g" would write "0,1" under a German locale and
    // lose digits besides.
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

bool PrefsDouble::TryParse(std::string_view text, double& out)
{
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != end) return false;
    out = value;
    return true;
}

}  // namespace Modules::Saves
