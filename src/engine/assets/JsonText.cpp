/*
 * Parses JSON text in two passes. The first walks it as events, checking syntax and counting
 * nesting without building a value; only text that passes is parsed again into a real value. The
 * caller's output is assigned last, so a refusal leaves it unchanged.
 */
#include "engine/assets/JsonText.h"

namespace engine {

namespace {

// A first pass that only counts nesting: it stops at the first level too deep, before any
// value is built.
class DepthCheck : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit DepthCheck(int maxDepth) : _max(maxDepth) {}
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return Enter(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return Leave(); }
    bool start_array(std::size_t) override { return Enter(); }
    bool end_array() override { return Leave(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override
    {
        // Long messages are cut to 197 characters plus the three dots, 200 in all.
        error = std::string("malformed JSON: ") + e.what();
        // The parser's own text can quote a whole long token.
        if (error.size() > 200) error = error.substr(0, 197) + "...";
        return false;
    }

    std::string error;

private:
    bool Enter()
    {
        // With a limit of 2, [[1]] passes and [[[1]]] stops at its third bracket. Returning false
        // ends the parse there.
        if (++_depth <= _max) return true;
        error = "values nested deeper than " + std::to_string(_max) + " levels";
        return false;
    }
    bool Leave()
    {
        --_depth;
        return true;
    }
    int _max;
    int _depth = 0;
};

}  // namespace

bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error, int maxDepth)
{
    DepthCheck check(maxDepth);
    if (!nlohmann::json::sax_parse(text, &check) || !check.error.empty()) {
        error = check.error.empty() ? "malformed JSON" : check.error;
        return false;
    }
    // The false argument turns exceptions off: a failure yields a discarded value, tested next.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) {
        error = "malformed JSON";
        return false;
    }
    out = std::move(parsed);
    return true;
}

}  // namespace engine
