/*
 * Keeps the state of one load: where in the JSON it is, the errors so far and the references still
 * to be resolved. Readers report through Fail, which prefixes file and path, and ErrorText later
 * joins the lines, one per cause. Fixups queued while reading look up their targets with
 * ResolvePath, so SetTreeRoot has to come before RunFixups. The save side does the reverse,
 * turning objects into paths or external indices.
 */
#include "engine/assets/LoadContext.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
const char* JsonTypeName(const nlohmann::json& j)
{
    switch (j.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "an integer";
    case nlohmann::json::value_t::number_float: return "a number";
    default: return "an unsupported value";
    }
}

std::string Dump(const nlohmann::json& j)
{
    // A cut string may end inside a UTF-8 sequence: replace, never throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Appends j to out until out reaches limit; containers deeper than a few levels show as
// [...] or {...}, so neither a deep nor a huge value is walked.
void AppendExcerpt(const nlohmann::json& j, std::string& out, std::size_t limit, int depth)
{
    // The limit is soft: it is tested before appending, so the text can run past it and Excerpt
    // makes the final cut.
    if (out.size() >= limit) return;
    constexpr int SHOWN_LEVELS = 4;
    if (j.is_array() || j.is_object()) {
        const bool array = j.is_array();
        // Five nested arrays around a 1 show as [[[[[...]]]]]. An empty container is printed as it
        // is at any depth.
        if (depth >= SHOWN_LEVELS && !j.empty()) {
            out += array ? "[...]" : "{...}";
            return;
        }
        out += array ? '[' : '{';
        bool first = true;
        for (auto it = j.begin(); it != j.end() && out.size() < limit; ++it) {
            if (!first) out += ',';
            first = false;
            if (!array) out += Dump(it.key()) + ':';
            AppendExcerpt(*it, out, limit, depth + 1);
        }
        out += array ? ']' : '}';
        return;
    }
    // Cutting before the dump avoids escaping the whole of a huge string.
    if (j.is_string() && j.get_ref<const std::string&>().size() > limit) {
        out += Dump(j.get_ref<const std::string&>().substr(0, limit));
        return;
    }
    out += Dump(j);
}
}  // namespace

std::string LoadContext::Excerpt(const nlohmann::json& value, std::size_t maxChars)
{
    std::string shown;
    // One character over the maximum is asked for, so appending stops early only when the text is
    // already too long, and the cut below then marks it with dots.
    AppendExcerpt(value, shown, maxChars + 1, 0);
    if (shown.size() > maxChars) shown = shown.substr(0, maxChars > 3 ? maxChars - 3 : 0) + "...";
    return shown;
}

std::string LoadContext::Path() const
{
    if (_path.empty()) return "/";
    std::string p;
    for (const auto& k : _path) p += "/" + k;
    return p;
}

bool LoadContext::Expected(const std::string& what, const nlohmann::json& got)
{
    return Fail("expected " + what + ", got " + JsonTypeName(got) + " " + Excerpt(got));
}

bool LoadContext::Fail(const std::string& message)
{
    // False is the only result, so a reader can record an error and leave with a single return
    // statement.
    _errors.push_back(_file + ": " + Path() + ": " + message);
    return false;
}

bool LoadContext::FailNested(const std::string& line)
{
    if (!_nestedSaid) _nestedSaid = std::make_shared<std::set<std::string>>();
    // Only the first report of a line is recorded; repeats are just counted. The "in " put before
    // it is the mark by which CauseOf finds the innermost error.
    if (_nestedSaid->insert(line).second) return Fail("in " + line);
    ++_unsaid;
    return false;
}

void LoadContext::ShareNestedWith(LoadContext& other)
{
    // The other context gets a set if it has none, then both hold the same one, so a line reported
    // through either is not repeated by the other.
    if (!other._nestedSaid) other._nestedSaid = std::make_shared<std::set<std::string>>();
    _nestedSaid = other._nestedSaid;
}

namespace {
// What a line is about, whichever way the load reached it: the innermost file, pointer and
// message; for an include cycle, its loop (the same loop entered at another file is the
// same fault).
std::string CauseOf(const std::string& line)
{
    constexpr std::string_view CYCLE = "include cycle: ";
    if (const auto at = line.find(CYCLE); at != std::string::npos) {
        std::vector<std::string> chain;
        std::size_t start = at + CYCLE.size();
        for (;;) {
            const std::size_t arrow = line.find(" -> ", start);
            chain.push_back(line.substr(start, arrow == std::string::npos ? std::string::npos : arrow - start));
            if (arrow == std::string::npos) break;
            start = arrow + 4;
        }
        // The search leaves out the last entry, which would otherwise match itself. For a -> b ->
        // c -> b the loop is b, c and the lead-in a is dropped; if the last name does not occur
        // earlier, the loop is empty and the whole line is the key.
        auto first = std::find(chain.begin(), chain.end() - 1, chain.back());
        std::vector<std::string> loop(first, chain.end() - 1);
        if (loop.empty()) return line;
        // Starting at the smallest name makes the key independent of the entry point: b -> c -> b
        // and c -> b -> c both give "cycle b c".
        std::rotate(loop.begin(), std::min_element(loop.begin(), loop.end()), loop.end());
        std::string key = "cycle";
        for (const auto& f : loop) key += " " + f;
        return key;
    }
    // The last mark leads to the innermost error: "a.json: /x: in b.json: /y: bad" gives "b.json:
    // /y: bad".
    const auto in = line.rfind(": in ");
    return in == std::string::npos ? line : line.substr(in + 5);
}
}  // namespace

std::string LoadContext::ErrorText() const
{
    std::string text;
    std::set<std::string> causes;
    for (const auto& e : _errors) {
        if (!causes.insert(CauseOf(e)).second) continue;  // said already, reached another way
        text += (text.empty() ? "" : "\n") + e;
    }
    return text;
}

void LoadContext::SetTreeRoot(GameObject* root, std::vector<GameObject*> sceneRoots)
{
    _treeRoot = root;
    _sceneRoots = std::move(sceneRoots);
}

GameObject* LoadContext::ResolvePath(const std::string& path) const
{
    // With a tree root, paths are relative to it and do not contain its name. Without one, the
    // first segment has to name a scene root.
    if (_treeRoot != nullptr) {
        if (path == ".") return _treeRoot;
        Transform* t = _treeRoot->GetTransform()->Find(path);
        return t ? t->GetGameObject() : nullptr;
    }
    const std::size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (GameObject* root : _sceneRoots) {
        if (root->GetName() != first) continue;
        if (slash == std::string::npos) return root;
        Transform* t = root->GetTransform()->Find(path.substr(slash + 1));
        // Scene roots may share a name, so when the rest of the path is not found below one, the
        // search goes on to the next.
        if (t) return t->GetGameObject();
    }
    return nullptr;
}

void LoadContext::AddFixup(std::function<void(LoadContext&)> fixup) { _fixups.push_back({_path, std::move(fixup)}); }

void LoadContext::RunFixups()
{
    // The list is moved out first, so a fixup that adds another cannot disturb this loop; the new
    // one waits for the next call.
    auto fixups = std::move(_fixups);
    _fixups.clear();
    for (auto& f : fixups) {
        // Errors of a fixup name the JSON path where its reference was written.
        std::swap(_path, f.path);
        f.run(*this);
        std::swap(_path, f.path);
    }
}

// Climbs from the object to the saved root, putting each name in front: for B under A under the
// root it gives "A/B". The result is empty when the climb never meets the root.
std::string SaveContext::PathOf(const GameObject* obj) const
{
    if (obj == _root) return ".";
    std::string path;
    for (const GameObject* g = obj; g != nullptr; g = g->Parent()) {
        if (g == _root) return path;
        path = path.empty() ? g->GetName() : g->GetName() + "/" + path;
    }
    return {};
}

std::size_t SaveContext::External(Object* obj)
{
    // An object already listed keeps its index, so all references to it share one number. That
    // number is a position in externals, so the order must hold until the references are resolved.
    for (std::size_t i = 0; i < externals.size(); ++i) {
        if (externals[i] == obj) return i;
    }
    externals.push_back(obj);
    return externals.size() - 1;
}

}  // namespace engine
