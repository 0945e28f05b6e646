/*
 * Turns requests to load or unload a scene into changes of the current World, made at the end of a
 * frame. A name is resolved to a build index first, then a request is queued with the frame it is
 * due in. OnEndOfFrame takes the due requests out and carries them out; for a load, Build parses
 * the file, creates its objects and only then unloads the old scenes. The outcome reaches the
 * caller through the AsyncOperation, while the first recorded error stays with the World's
 * SceneManager. The build list is cached in process-wide statics that the lookups share.
 */
#include "engine/assets/SceneManager.h"

#include "engine/assets/Assets.h"
#include "engine/assets/PhysicsLayers.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// An entry's position in the list is its build index, so a file that could not be read keeps its
// entry, with error set, and the scenes after it keep their indices.
struct SceneFile {
    std::string path;
    std::string name;
    std::string error;  // why the file could not be read, when it could not
};

// Why the build list could not be read, when it could not ("" otherwise): a scene asked for
// by index then fails for that reason, which was said already.
std::string g_buildListError;

std::vector<SceneFile> ReadBuildList()
{
    {
        std::vector<SceneFile> out;
        LoadContext ctx("scenes/build.json");
        nlohmann::json j;
        g_buildListError.clear();
        if (!Assets::ReadJson(ctx.File(), j, ctx)) {
            g_buildListError = ctx.ErrorText();
            Log::Error(g_buildListError);
            return out;
        }
        if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
            g_buildListError = ctx.File() + ": /scenes: expected an array of scene paths";
            Log::Error(g_buildListError);
            return out;
        }
        for (const auto& s : j["scenes"]) {
            // A non-string entry takes no index: in ["a.json", 5, "b.json"] the second scene has
            // index 1.
            if (!s.is_string()) continue;
            SceneFile f{s.get<std::string>(), {}, {}};
            // Each scene file gets its own context, so its errors are kept with that entry and do
            // not mix with those of the list.
            LoadContext sc(f.path);
            nlohmann::json sj;
            const bool read = Assets::ReadJson(f.path, sj, sc);
            if (!read) f.error = sc.ErrorText();
            if (read && sj.is_object() && sj.contains("name") && sj["name"].is_string()) {
                f.name = sj["name"].get<std::string>();
            } else {
                // Without a usable "name" the file name serves: "scenes/level1.json" gives
                // "level1.json", then "level1". The size check keeps a file called just ".json"
                // from ending up with an empty name.
                const auto slash = f.path.find_last_of('/');
                f.name = f.path.substr(slash == std::string::npos ? 0 : slash + 1);
                if (f.name.size() > 5 && f.name.ends_with(".json")) f.name.resize(f.name.size() - 5);
            }
            out.push_back(std::move(f));
        }
        return out;
    }
}

// Re-read when the assets folder changes (tests point it at fixtures).
const std::vector<SceneFile>& Files()
{
    static std::string root;
    static std::vector<SceneFile> files;
    // An empty list counts as not read yet, so after a failed read the next call tries again. A
    // re-read replaces the vector's contents, which invalidates references to entries taken
    // earlier.
    if (root != Assets::Root() || files.empty()) {
        root = Assets::Root();
        files = ReadBuildList();
    }
    return files;
}

}  // namespace

const std::vector<std::string>& SceneManager::BuildList()
{
    // One static vector is refilled on each call, so copy the result if it must outlast the next
    // call.
    static std::vector<std::string> paths;
    paths.clear();
    for (const auto& f : Files()) paths.push_back(f.path);
    return paths;
}

int SceneManager::BuildIndexOf(const std::string& name)
{
    const auto& files = Files();
    for (std::size_t i = 0; i < files.size(); ++i) {
        // When two files share a name, the one listed first wins.
        if (files[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

Scene* SceneManager::GetActiveScene() { return World::Current() ? World::Current()->GetActiveScene() : nullptr; }

std::string SceneManager::LoadFailure()
{
    World* world = World::Current();
    const SceneManager* self = world ? world->GetSystem<SceneManager>() : nullptr;
    return self ? self->_failure : std::string();
}

void SceneManager::RecordFailure(const std::string& errors)
{
    World* world = World::Current();
    if (world == nullptr) return;
    // The system is added when missing, because a direct LoadSceneNow can fail before any request
    // has created it.
    auto& self = world->GetOrAddSystem<SceneManager>();
    if (self._failure.empty()) self._failure = errors;
}

namespace {
// A name the build list lacks: when a listed file could not be read, that file is the
// likely cause (its name is unknown), so its error is the message.
std::string NoSceneNamed(const char* caller, const std::string& name)
{
    for (const auto& f : Files()) {
        if (!f.error.empty()) return "scene refused: " + f.error;
    }
    return std::string(caller) + ": no scene named \"" + name + "\" in the build list";
}
}  // namespace

// Runs in two phases: parse and check everything without touching the World, then build inside a
// construction scope and switch. Either phase can refuse the scene, and each leaves the previous
// scenes loaded.
Scene* SceneManager::Build(int buildIndex, LoadSceneMode mode)
{
    World* world = World::Current();
    const auto& files = Files();
    if (world == nullptr || buildIndex < 0 || buildIndex >= static_cast<int>(files.size())) {
        if (world != nullptr && files.empty() && !g_buildListError.empty()) {
            RecordFailure(g_buildListError);  // logged when the list was read
            return nullptr;
        }
        const std::string error = "LoadScene: no scene with build index " + std::to_string(buildIndex) +
                                  " (the build list has " + std::to_string(files.size()) + ")";
        Log::Error(error);
        RecordFailure(error);
        return nullptr;
    }
    const SceneFile& file = files[static_cast<std::size_t>(buildIndex)];
    LoadContext ctx(file.path);
    nlohmann::json j;
    std::vector<PrefabNode> roots;
    if (const std::string& layers = PhysicsLayers::Instance().LoadError(); !layers.empty()) {
        // Every object that names a layer would fail on its own line; the cause is one.
        ctx.AddError(layers);
    } else if (Assets::ReadJson(file.path, j, ctx)) {
        if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
            ctx.Fail("expected {\"name\": ..., \"objects\": [...]}");
        } else {
            // Any other top-level key refuses the scene, so a misspelt key is reported instead of
            // being ignored.
            for (auto it = j.begin(); it != j.end(); ++it) {
                if (it.key() != "name" && it.key() != "objects") {
                    LoadContext::Scope s(ctx, it.key());
                    ctx.Fail("unknown key \"" + it.key() + "\"");
                }
            }
            LoadContext::Scope s(ctx, "objects");
            roots.resize(j["objects"].size());
            // The loop goes on past a broken object, so one refusal can list the errors of
            // several.
            for (std::size_t i = 0; i < roots.size(); ++i) {
                LoadContext::Scope si(ctx, i);
                Prefab::ParseNode(j["objects"][i], roots[i], ctx);
            }
        }
    }
    if (ctx.HasErrors()) {
        // Refused before anything is torn down: the running scenes stay.
        Log::Error("scene refused: " + ctx.ErrorText());
        RecordFailure(ctx.ErrorText());
        return nullptr;
    }

    // The new scene is built before the old ones go, so a broken one leaves them running;
    // it wakes only after they are torn down, so their OnDestroy cannot undo its Awake.
    const std::vector<Scene*> previous = world->LoadedScenes();
    Scene* previousActive = world->GetActiveScene();
    // The list of previous scenes is a copy taken before this call, so it cannot contain the new
    // scene and does not change while its scenes are unloaded below.
    Scene* scene = world->CreateScene(file.name, buildIndex);
    // Prefab::Build puts parentless objects into the active scene, so the new scene must be active
    // before the first node is built.
    world->SetActiveScene(scene);
    world->BeginConstruction();
    std::vector<GameObject*> built;
    for (const auto& node : roots) built.push_back(Prefab::Build(node, nullptr, ctx));
    ctx.SetTreeRoot(nullptr, built);
    // References are resolved only after all roots exist, so an object can refer to one built
    // later in the file.
    ctx.RunFixups();
    if (ctx.HasErrors()) {
        // The half-built scene is removed before the construction scope closes, so its objects do
        // not wake.
        for (GameObject* g : built) world->DestroyImmediate(g);
        world->UnloadScene(scene);
        world->SetActiveScene(previousActive);
        world->EndConstruction();
        Log::Error("scene refused: " + ctx.ErrorText());
        RecordFailure(ctx.ErrorText());
        return nullptr;
    }
    if (mode == LoadSceneMode::Single) {
        for (Scene* s : previous) world->UnloadScene(s);
        world->SetActiveScene(scene);
    } else {
        // An additive load leaves the active scene as it was; the new scene becomes active only
        // when there was none.
        world->SetActiveScene(previousActive ? previousActive : scene);
    }
    world->EndConstruction();
    return scene;
}

// Skips the queue, so a Single load has already unloaded the old scenes on return; called from an
// object in one of them, it would destroy its caller.
Scene* SceneManager::LoadSceneNow(int buildIndex, LoadSceneMode mode) { return Build(buildIndex, mode); }

// Does not check the index; a bad one shows up as a failed operation once due. With FrameCount()
// at 10, a delay of 0 is due in frame 10 when asked inside a frame and 11 between frames; a delay
// of 1 gives 11 and 12.
std::shared_ptr<AsyncOperation> SceneManager::Queue(int buildIndex, LoadSceneMode mode, int delayFrames)
{
    auto op = std::make_shared<AsyncOperation>();
    World* world = World::Current();
    if (world == nullptr) {
        // The operation is already done when the caller gets it, so a handler added to Completed
        // afterwards is not called; check IsDone() first.
        Finish(*op, false);
        return op;
    }
    auto& self = world->GetOrAddSystem<SceneManager>();
    Request r;
    r.buildIndex = buildIndex;
    r.mode = mode;
    // Asked for between frames, a load belongs to the coming frame.
    r.dueFrame = Time::FrameCount() + (world->IsInFrame() ? 0 : 1) + delayFrames;
    r.op = op;
    self._requests.push_back(std::move(r));
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadScene(int buildIndex, LoadSceneMode mode)
{
    return Queue(buildIndex, mode, 0);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadScene(const std::string& name, LoadSceneMode mode)
{
    const int index = BuildIndexOf(name);
    if (index < 0) {
        const std::string error = NoSceneNamed("LoadScene", name);
        Log::Error(error);
        RecordFailure(error);
    }
    // An unknown name is still queued, as -1, so the caller gets an operation that fails when due
    // rather than a null pointer.
    return Queue(index, mode, 0);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode)
{
    return Queue(buildIndex, mode, 1);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode)
{
    const int index = BuildIndexOf(name);
    if (index < 0) {
        const std::string error = NoSceneNamed("LoadSceneAsync", name);
        Log::Error(error);
        RecordFailure(error);
    }
    return Queue(index, mode, 1);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name)
{
    auto op = Queue(-1, LoadSceneMode::Additive, 1);
    // Relies on Queue having just appended its request at the back. Without a World nothing was
    // queued, and the operation has already failed.
    if (World* world = World::Current()) world->GetOrAddSystem<SceneManager>()._requests.back().unloadName = name;
    return op;
}

void SceneManager::Finish(AsyncOperation& op, bool ok)
{
    // Both flags are set before the event is raised, so handlers see the final result.
    op._done = true;
    op._succeeded = ok;
    op.Completed.Invoke(op);
}

void SceneManager::OnEndOfFrame()
{
    World* world = World::Current();
    // Requests made while switching wait for the next frame's end.
    std::vector<Request> due;
    // Due requests are moved out first because building scenes and Completed handlers may queue
    // more, which would change _requests during the loop. After an erase the next request slides
    // into slot i, so i stays put and the order is kept.
    for (std::size_t i = 0; i < _requests.size();) {
        if (_requests[i].dueFrame <= Time::FrameCount()) {
            due.push_back(std::move(_requests[i]));
            _requests.erase(_requests.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    for (auto& r : due) {
        if (!r.unloadName.empty()) {
            Scene* s = world->FindScene(r.unloadName);
            if (s == nullptr) Log::Error("UnloadSceneAsync: no loaded scene named \"" + r.unloadName + "\"");
            else world->UnloadScene(s);
            Finish(*r.op, s != nullptr);
            continue;
        }
        // A negative index never reaches Build: an unknown name was already logged and recorded
        // when it was asked for.
        Finish(*r.op, r.buildIndex >= 0 && Build(r.buildIndex, r.mode) != nullptr);
    }
}

}  // namespace engine
