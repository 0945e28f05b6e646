/*
 * Turns JSON values into numbers, float arrays, rotations, colours and object references for the
 * field codecs. Plain values are checked and stored at once, while a reference is only checked for
 * form and queued as a fixup, because its target may not have been built yet. A refusal is
 * recorded in the load context and comes back as false, so callers just pass the result up. Saving
 * a reference goes the other way: a path inside the tree if there is one, otherwise an index into
 * the list of outside objects.
 */
#include "engine/assets/FieldCodec.h"

#include <charconv>
#include <cmath>

#include "engine/math/Quat.h"

namespace engine {

namespace detail {

std::string NumberText(double v)
{
    char buffer[32];
    // Without a precision argument, to_chars gives the shortest text that reads back as the same
    // double.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

bool ReadNumber(const nlohmann::json& j, double& out, double lo, double hi, bool wholeOnly, LoadContext& ctx)
{
    const char* what = wholeOnly ? "an integer" : "a number";
    if (!j.is_number()) return ctx.Expected(what, j);
    const double d = j.get<double>();
    // For an 8-bit unsigned field the bounds are 0..255: 7.0 passes as whole, while 7.5 and 300
    // are refused. out is written only after this test, so a refused value leaves it alone.
    if (!std::isfinite(d) || d < lo || d > hi || (wholeOnly && d != std::floor(d))) {
        return ctx.Fail(std::string("expected ") + what + " in " + NumberText(lo) + ".." + NumberText(hi) + ", got " +
                        LoadContext::Excerpt(j));
    }
    out = d;
    return true;
}

bool ReadFloats(const nlohmann::json& j, float* out, std::size_t n, LoadContext& ctx)
{
    if (!j.is_array() || j.size() != n) return ctx.Expected("an array of " + std::to_string(n) + " numbers", j);
    // The bounds keep the cast to float below within range; 1e39 is refused here instead of
    // overflowing.
    const double max = static_cast<double>(std::numeric_limits<float>::max());
    for (std::size_t i = 0; i < n; ++i) {
        // Puts the element's index on the path, so an error names the single bad number. Elements
        // before it have already been written to out.
        LoadContext::Scope s(ctx, i);
        double d = 0.0;
        if (!ReadNumber(j[i], d, -max, max, false, ctx)) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}

bool ReadRotation(const nlohmann::json& j, glm::quat& q, LoadContext& ctx)
{
    if (j.is_array() && j.size() == 3) {
        // Reading into a local array leaves q as it was when one of the numbers is refused.
        float e[3];
        if (!ReadFloats(j, e, 3, ctx)) return false;
        q = Quat::Euler(e[0], e[1], e[2]);
        return true;
    }
    if (j.is_array() && j.size() == 4) {
        float v[4];
        if (!ReadFloats(j, v, 4, ctx)) return false;
        // The file order is x, y, z, w but this constructor takes w first. Normalising makes any
        // length usable: [0, 0, 0, 2] becomes the identity.
        q = glm::normalize(glm::quat(v[3], v[0], v[1], v[2]));
        return true;
    }
    return ctx.Expected("Euler angles [x, y, z] or a quaternion [x, y, z, w]", j);
}

// True means only that the reference is well formed; a missing target is reported when the fixups
// run. assign is kept until then, so whatever it points to, such as the field's address, must stay
// in place.
bool ReadObjectRef(const nlohmann::json& j, LoadContext& ctx, std::function<bool(GameObject*, Object*)> assign,
                   const char* what)
{
    // No fixup is queued for "none"; the caller must have cleared the reference beforehand, as the
    // Ref codec does.
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return true;
    if (j.is_object() && j.contains("$external") && j["$external"].is_number_unsigned()) {
        const auto index = j["$external"].get<std::size_t>();
        ctx.AddFixup([index, assign](LoadContext& c) {
            if (index >= c.externals.size() || !assign(nullptr, c.externals[index])) {
                c.Fail("the outside object of this reference is gone or of another type");
            }
        });
        return true;
    }
    if (!j.is_string()) return ctx.Expected(std::string(what) + " path", j);
    const std::string path = j.get<std::string>();
    ctx.AddFixup([path, assign](LoadContext& c) {
        GameObject* g = c.ResolvePath(path);
        if (g == nullptr) {
            c.Fail("no object at path \"" + path + "\"");
            return;
        }
        if (!assign(g, nullptr)) c.Fail("the object at \"" + path + "\" has no component of the referenced type");
    });
    return true;
}

nlohmann::json WriteObjectRef(GameObject* target, Object* exact, SaveContext& ctx)
{
    if (target != nullptr) {
        const std::string path = ctx.PathOf(target);
        // An empty path means the target is not under the saved root, so it has to go out as an
        // external index.
        if (!path.empty()) return path;
    }
    if (exact == nullptr) return nullptr;
    return nlohmann::json{{"$external", ctx.External(exact)}};
}

}  // namespace detail

bool FieldCodec<Color>::Read(const nlohmann::json& j, Color& c, LoadContext& ctx)
{
    if (j.is_string()) {
        if (Color::FromHex(j.get<std::string>(), c)) return true;
        return ctx.Expected("a colour \"#RRGGBB\" or \"#RRGGBBAA\"", j);
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha starts at 1, so [1, 0, 0] gives an opaque red.
        float v[4] = {0, 0, 0, 1};
        if (!detail::ReadFloats(j, v, j.size(), ctx)) return false;
        c = Color{v[0], v[1], v[2], v[3]};
        return true;
    }
    return ctx.Expected("a colour \"#RRGGBB\" or [r, g, b, a]", j);
}

}  // namespace engine
