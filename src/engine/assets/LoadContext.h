#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class GameObject;
class Object;

/// State of one asset load: where we are (file and JSON path), the errors met so far, and
/// the references to resolve once the whole object tree exists.
class LoadContext {
public:
    explicit LoadContext(std::string file) : _file(std::move(file)) {}

    const std::string& File() const { return _file; }
    /// JSON pointer of the value being read, e.g. "/children/2/components/0/speed".
    std::string Path() const;

    /// Scoped step into a JSON key or index.
    class Scope {
    public:
        Scope(LoadContext& ctx, const std::string& key) : _ctx(ctx) { _ctx._path.push_back(key); }
        Scope(LoadContext& ctx, std::size_t index) : _ctx(ctx) { _ctx._path.push_back(std::to_string(index)); }
        ~Scope() { _ctx._path.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        LoadContext& _ctx;
    };

    /// Steps into every key of path at once (where a stored part of a file was read);
    /// PopPath(path.size()) steps back out.
    void PushPath(const std::vector<std::string>& path) { _path.insert(_path.end(), path.begin(), path.end()); }
    void PopPath(std::size_t count) { _path.resize(_path.size() - count); }

    /// Records "file: path: expected <what>, got <json type> <excerpt>" and returns false.
    bool Expected(const std::string& what, const nlohmann::json& got);
    /// Records "file: path: message" and returns false.
    bool Fail(const std::string& message);
    /// At most maxChars of a value's JSON text ("..." marks a cut), written without
    /// recursing past a few levels, so a huge or deeply nested value costs no more.
    static std::string Excerpt(const nlohmann::json& value, std::size_t maxChars = 40);
    /// Number of errors recorded so far (a caller can tell whether a nested load said why).
    std::size_t ErrorCount() const { return _errors.size() + _unsaid; }
    /// Reads parent[key], when present, as a list of objects: steps into the key and each
    /// index, refuses a value that is not an array ("an array of <plural>") and entries that
    /// are not objects ("a <singular> object"), and calls read(entry) for the others, which
    /// returns false when it refused something. True when nothing was refused.
    template <class Read>
    bool ForEachObject(const nlohmann::json& parent, const char* key, const char* plural, const char* singular,
                       Read&& read)
    {
        const auto found = parent.find(key);
        if (found == parent.end()) return true;
        Scope s(*this, key);
        if (!found->is_array()) return Expected(std::string("an array of ") + plural, *found);
        bool ok = true;
        for (std::size_t i = 0; i < found->size(); ++i) {
            Scope si(*this, i);
            const nlohmann::json& entry = (*found)[i];
            if (!entry.is_object()) {
                ok = Expected(std::string("a ") + singular + " object", entry);
                continue;
            }
            ok = read(entry) && ok;
        }
        return ok;
    }

    /// Records an already formatted error line (from a nested load) and returns false.
    bool AddError(std::string line)
    {
        _errors.push_back(std::move(line));
        return false;
    }
    /// Records the error line of an asset this one pulls in, as "in <line>", once per load
    /// (the contexts of one load share what was said): a second reference to the same
    /// refused asset, from here or from another asset of the load, counts as an error but
    /// is not said again.
    bool FailNested(const std::string& line);
    /// A context reading part of this load on the side (a scratch read) says nested errors
    /// only when this one has not said them yet, and the other way round.
    void ShareNestedWith(LoadContext& other);
    /// Errors of a nested load that were not said again (see FailNested) count here too.
    void CountUnsaid(std::size_t n) { _unsaid += n; }
    std::size_t Unsaid() const { return _unsaid; }
    bool HasErrors() const { return ErrorCount() > 0; }
    const std::vector<std::string>& Errors() const { return _errors; }
    /// Errors joined by newlines, one per fault: a fault reached through several includes
    /// (the same file, pointer and message; the same include cycle) is said once.
    std::string ErrorText() const;

    /// Root of the tree that object paths are relative to (a template's root object, or
    /// nullptr for a scene, whose paths start with a root object's name).
    void SetTreeRoot(GameObject* root, std::vector<GameObject*> sceneRoots = {});
    /// Finds an object of the tree by path ("." is the tree root). nullptr when absent.
    GameObject* ResolvePath(const std::string& path) const;

    /// Queues work that needs the whole tree (references by path); run by RunFixups.
    void AddFixup(std::function<void(LoadContext&)> fixup);
    void RunFixups();

    /// Objects outside the tree that a cloned object referred to (by index).
    std::vector<Object*> externals;

private:
    std::string _file;
    std::vector<std::string> _path;
    std::vector<std::string> _errors;
    std::shared_ptr<std::set<std::string>> _nestedSaid;  // made on first use
    std::size_t _unsaid = 0;                              // nested errors said before
    GameObject* _treeRoot = nullptr;
    std::vector<GameObject*> _sceneRoots;
    struct Fixup {
        std::vector<std::string> path;
        std::function<void(LoadContext&)> run;
    };
    std::vector<Fixup> _fixups;
};

/// State of writing an object tree back to JSON (cloning and the inspector use it).
class SaveContext {
public:
    explicit SaveContext(const GameObject* root) : _root(root) {}
    /// Path of obj relative to the root, or empty when obj lies outside the tree.
    std::string PathOf(const GameObject* obj) const;
    /// Index of an outside object in `externals`, added on first use.
    std::size_t External(Object* obj);
    std::vector<Object*> externals;

private:
    const GameObject* _root;
};

}  // namespace engine
