#pragma once
// Scenes by name or build index. A load replaces the current scene's objects (survivors stay): the
// new document is built with its components asleep, the old objects are destroyed, then the new ones
// wake. A document that fails to build leaves the running scene as it was.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Result.h"

namespace engine {

class World;

// Progress of an asynchronous load: rises to 0.9 over several frames while the document is read and
// checked, waits there while allowSceneActivation is false, and reaches 1 when the scene is active.
class AsyncOperation {
public:
    float progress = 0;
    bool allowSceneActivation = true;
    bool isDone = false;
    bool failed = false;
    std::string error;
    bool IsDone() const { return isDone; }
};

// The UI skin of an assets folder (ui/Theme.json, ui/UiAtlas.json), read once a process: a scene
// manager reads it when made; code that builds documents without one reads it first.
void LoadUiSkin(const std::string& assetsDir);

class SceneManager {
public:
    SceneManager(World& world, std::string assetsDir, std::vector<std::string> buildOrder);
    ~SceneManager();
    static SceneManager* Instance() { return instance_; }

    int SceneCount() const { return static_cast<int>(buildOrder_.size()); }
    std::string NameOf(int index) const;
    int IndexOf(std::string_view name) const;

    // Replaces the scene at the end of this frame (step 6), as engines do.
    void LoadScene(std::string_view name);
    void LoadScene(int index);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int index);
    // At once (start-up, the driver's "load", tests). The error names the document and place.
    Result<void> LoadSceneNow(std::string_view name);

    const std::string& ActiveSceneName() const;
    int ActiveSceneIndex() const;
    bool IsLoading() const { return !pending_.empty(); }

    // Listeners run in the order they were added; each answers a token for RemoveSceneListener. A
    // listener may add or remove listeners: the ones removed meanwhile are not called.
    std::uint64_t AddSceneLoadedListener(std::function<void(const std::string& name, int index)> fn);
    std::uint64_t AddSceneUnloadedListener(std::function<void(const std::string& name)> fn);
    void RemoveSceneListener(std::uint64_t token);  // either kind; an unknown token is ignored

    void Update();  // FramePhase::SceneLoad

private:
    struct Pending {
        std::string name;
        std::shared_ptr<AsyncOperation> op;
        bool async = false;
        int stage = 0;
        std::shared_ptr<const nlohmann::json> document;
    };
    std::shared_ptr<AsyncOperation> Queue(std::string_view name, bool async);
    Result<std::shared_ptr<const nlohmann::json>> Read(const std::string& name) const;
    Result<void> Activate(const std::string& name, const nlohmann::json& document);

    World& world_;
    std::string assetsDir_;
    std::vector<std::string> buildOrder_;
    std::vector<Pending> pending_;
    template <typename F>
    struct Listener {
        std::uint64_t token;
        F fn;
    };
    using Loaded = std::function<void(const std::string&, int)>;
    using Unloaded = std::function<void(const std::string&)>;
    template <typename F, typename... A>
    static void Raise(const std::vector<Listener<F>>& list, const A&... args);
    std::vector<Listener<Loaded>> loaded_;
    std::vector<Listener<Unloaded>> unloaded_;
    std::uint64_t nextToken_ = 1;
    static inline SceneManager* instance_ = nullptr;
};

}  // namespace engine
