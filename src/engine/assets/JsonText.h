#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

/// Deepest nesting of arrays and objects that a JSON text may have. Much code walks JSON
/// values recursively (copies, comparisons, writers); this bound keeps all of it off the
/// end of the stack whatever a file holds. A template tree uses about two levels per object.
inline constexpr int MAX_JSON_DEPTH = 256;

/// Parses text into out. False with the reason in error ("malformed JSON: ..." or
/// "values nested deeper than 256 levels") and out untouched when the text is refused.
bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error, int maxDepth = MAX_JSON_DEPTH);

}  // namespace engine
