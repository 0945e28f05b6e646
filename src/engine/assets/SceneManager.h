#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/WorldSystem.h"

namespace engine {

class Scene;

enum class LoadSceneMode { Single, Additive };

/// Progress of a scene load or unload; IsDone() turns true once the scene has switched in
/// (or out). Succeeded() is false when the scene could not be built.
class AsyncOperation {
public:
    bool IsDone() const { return _done; }
    bool Succeeded() const { return _succeeded; }
    float Progress() const { return _done ? 1.0f : 0.0f; }
    /// Raised once, when done.
    Event<AsyncOperation&> Completed;

private:
    friend class SceneManager;
    bool _done = false;
    bool _succeeded = false;
};

/// Loads scenes of the build list (assets/scenes/build.json) by index or name.
/// Loads asked for during a frame switch in at that frame's end, so the caller's own
/// objects are never destroyed under it; asynchronous ones one frame later. A Single load
/// destroys every loaded scene but the objects kept with DontDestroyOnLoad.
class SceneManager : public WorldSystem {
public:
    /// Scene asset paths in build order.
    static const std::vector<std::string>& BuildList();
    static int SceneCountInBuildSettings() { return static_cast<int>(BuildList().size()); }
    /// Build index of a scene name (the "name" of its file), or -1.
    static int BuildIndexOf(const std::string& name);

    static std::shared_ptr<AsyncOperation> LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    /// Builds a scene now, outside any frame (start-up and tests). nullptr when refused.
    static Scene* LoadSceneNow(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static Scene* GetActiveScene();

    /// The first scene load of the current World that was refused (a broken file or
    /// anything it pulls in, or a name the build list lacks), as its error lines; empty
    /// while every load succeeded. The game cannot go on without the scene it asked for, so
    /// the run loops end the run on it.
    static std::string LoadFailure();

    void OnEndOfFrame() override;
    FrameStage Stage() const override { return FrameStage::SceneSwitch; }

private:
    struct Request {
        int buildIndex = -1;
        std::string unloadName;
        LoadSceneMode mode = LoadSceneMode::Single;
        long long dueFrame = 0;
        std::shared_ptr<AsyncOperation> op;
    };
    static std::shared_ptr<AsyncOperation> Queue(int buildIndex, LoadSceneMode mode, int delayFrames);
    static Scene* Build(int buildIndex, LoadSceneMode mode);
    static void Finish(AsyncOperation& op, bool ok);
    static void RecordFailure(const std::string& errors);
    std::vector<Request> _requests;
    std::string _failure;
};

}  // namespace engine
