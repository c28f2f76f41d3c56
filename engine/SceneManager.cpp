/*
 * Carries out scene changes at one fixed point of the frame, taking at most one queued load per
 * update. An asynchronous request hands back an operation whose flags and progress the caller can
 * watch, while the frame hook works on the front entry, reads its document and swaps the scenes.
 * The swap builds the new objects inside a batch, destroys the old ones and only then lets the new
 * ones wake. Listeners hear of the unloading before that wake-up and of the loading after it.
 */
#include "engine/SceneManager.h"

#include <algorithm>
#include <filesystem>

#include "engine/Log.h"
#include "engine/SceneDocument.h"
#include "engine/World.h"
#include "engine/media/SpriteAtlas.h"
#include "engine/ui/Theme.h"

namespace engine {

SceneManager::SceneManager(World& world, std::string assetsDir, std::vector<std::string> buildOrder)
    : world_(world), assetsDir_(std::move(assetsDir)), buildOrder_(std::move(buildOrder)) {
    // The manager made last is the one instance_ names. The destructor clears it only while it
    // still names that same manager, so an older one going away does not unset a newer.
    instance_ = this;
    world_.AddFrameHook(FramePhase::SceneLoad, [this] { Update(); });
    LoadUiSkin(assetsDir_);
}

void LoadUiSkin(const std::string& assetsDir) {
    // The documents' "theme:" colours and "sprite:" pictures come from the assets' UI folder. Without
    // it a document naming a theme colour fails its load, and images draw as plain rectangles.
    const std::string ui = assetsDir + "/ui/";
    if (std::filesystem::exists(ui + "Theme.json"))
        if (auto r = Theme::LoadOnce(ui + "Theme.json"); !r) Log::Error("scene") << r.error();
    if (std::filesystem::exists(ui + "UiAtlas.json"))
        SpriteAtlas::LoadOnceInBackground(ui + "UiAtlas.json");  // pictures are first drawn frames later
}

SceneManager::~SceneManager() {
    if (instance_ == this) instance_ = nullptr;
}

std::string SceneManager::NameOf(int index) const {
    return index >= 0 && index < SceneCount() ? buildOrder_[static_cast<std::size_t>(index)] : std::string();
}

// Gives -1 for an unknown name, and the first index if a name is listed twice.
int SceneManager::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < buildOrder_.size(); ++i)
        if (buildOrder_[i] == name) return static_cast<int>(i);
    return -1;
}

const std::string& SceneManager::ActiveSceneName() const {
    return world_.activeSceneName;
}
int SceneManager::ActiveSceneIndex() const {
    return world_.activeSceneIndex;
}

// An unknown name still yields an operation, already failed and done, so a caller that watches it
// needs no null check.
std::shared_ptr<AsyncOperation> SceneManager::Queue(std::string_view name, bool async) {
    auto op = std::make_shared<AsyncOperation>();
    if (IndexOf(name) < 0) {
        Log::Error("scene") << "Scene '" << name
                            << "' couldn't be loaded because it is not in the build order";
        op->failed = true;
        op->isDone = true;
        op->error = "unknown scene " + std::string(name);
        return op;
    }
    pending_.push_back({std::string(name), op, async, 0, nullptr});
    return op;
}

void SceneManager::LoadScene(std::string_view name) {
    Queue(name, false);
}

void SceneManager::LoadScene(int index) {
    if (index < 0 || index >= SceneCount()) {
        Log::Error("scene") << "Scene with build index " << index << " couldn't be loaded";
        return;
    }
    Queue(buildOrder_[static_cast<std::size_t>(index)], false);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    return Queue(name, true);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int index) {
    // A made-up name such as "#7" sends the bad index down Queue's failure path, so the caller
    // gets a finished operation instead of null.
    if (index < 0 || index >= SceneCount()) return Queue("#" + std::to_string(index), true);
    return Queue(buildOrder_[static_cast<std::size_t>(index)], true);
}

// Checks the outer shape only; whether "objects" is a list is left to BuildObjects.
Result<std::shared_ptr<const nlohmann::json>> SceneManager::Read(const std::string& name) const {
    std::string document = "scenes/" + name + ".json";
    auto doc = ReadDocumentShared(assetsDir_ + "/" + document, document);
    if (!doc) return doc;
    if (!(*doc)->is_object() || !(*doc)->contains("objects"))
        return Fail(document + ": expected {\"name\": ..., \"objects\": [...]}");
    return doc;
}

// The new scene is built before the old one is touched, so a failed build leaves the current scene
// in place. Unload listeners still see the old active name. The new name is set before EndBatch,
// so components that wake there already read it.
Result<void> SceneManager::Activate(const std::string& name, const nlohmann::json& document) {
    // Taken before the build; a later list would hold the new roots too and they would be
    // destroyed with the old.
    std::vector<GameObject*> before(world_.roots().begin(), world_.roots().end());
    BuildOptions options{"scenes/" + name + ".json", assetsDir_, ""};
    world_.BeginBatch();  // keeps the new objects asleep until the old scene is gone
    auto built = BuildObjects(world_, document["objects"], options);
    if (!built) {
        world_.EndBatch();
        return Error{built.error()};
    }
    std::string oldName = world_.activeSceneName;
    std::vector<Handle> doomed;
    for (GameObject* r : before)
        if (!r->persistent()) doomed.push_back(r->handle());
    for (Handle h : doomed) world_.DestroyImmediate(world_.ObjectAt(h));
    if (!oldName.empty()) Raise(unloaded_, oldName);
    world_.activeSceneName = name;
    world_.activeSceneIndex = IndexOf(name);
    world_.EndBatch();
    Log::Info("scene") << "loaded " << name;
    Raise(loaded_, name, world_.activeSceneIndex);
    return Ok();
}

// Goes past the queue and swaps the scene inside the call. Loads already pending stay queued for
// later updates.
Result<void> SceneManager::LoadSceneNow(std::string_view name) {
    if (IndexOf(name) < 0) return Fail("unknown scene " + std::string(name));
    auto doc = Read(std::string(name));
    if (!doc) return Error{doc.error()};
    return Activate(std::string(name), **doc);
}

void SceneManager::Update() {
    if (pending_.empty()) return;
    Pending& p = pending_.front();
    auto fail = [this](const std::string& error) {
        Log::Error("scene") << error;
        Pending& f = pending_.front();
        f.op->failed = true;
        f.op->error = error;
        f.op->isDone = true;
        pending_.erase(pending_.begin());
    };
    if (!p.async) {
        auto doc = Read(p.name);
        if (!doc) return fail(doc.error());
        // Name and operation are copied and the entry removed before Activate, because listeners
        // and waking components may queue another load, which could invalidate p.
        std::string name = p.name;
        auto op = p.op;
        pending_.erase(pending_.begin());
        if (auto r = Activate(name, **doc); !r) {
            Log::Error("scene") << r.error();
            op->failed = true;
            op->error = r.error();
        }
        op->progress = 1;
        op->isDone = true;
        return;
    }
    // Asynchronous: one stage a frame, so progress is seen rising.
    switch (p.stage) {
        // An asynchronous load takes at least three updates: progress is 0.3 after the first, 0.6
        // after the second and 0.9 in the third, which falls through and activates at once if
        // allowed.
        case 0: {
            auto doc = Read(p.name);
            if (!doc) return fail(doc.error());
            p.document = std::move(*doc);
            p.op->progress = 0.3f;
            p.stage = 1;
            return;
        }
        case 1:
            p.op->progress = 0.6f;
            p.stage = 2;
            return;
        case 2:
            p.op->progress = 0.9f;
            p.stage = 3;
            [[fallthrough]];
        default: {
            // Without permission the load stays in stage 3 at 0.9 and asks again each update. Its
            // entry keeps the front place, so later loads wait behind it.
            if (!p.op->allowSceneActivation) return;
            std::string name = p.name;
            auto op = p.op;
            const std::shared_ptr<const nlohmann::json> doc = std::move(p.document);
            pending_.erase(pending_.begin());
            if (auto r = Activate(name, *doc); !r) {
                Log::Error("scene") << r.error();
                op->failed = true;
                op->error = r.error();
            } else {
                op->progress = 1;
            }
            op->isDone = true;
        }
    }
}

template <typename F, typename... A>
void SceneManager::Raise(const std::vector<Listener<F>>& list, const A&... args) {
    // A snapshot of the tokens: a listener that removes another (or itself) must not leave a hole
    // under the loop, and one removed meanwhile is skipped.
    std::vector<std::uint64_t> tokens;
    for (const auto& l : list) tokens.push_back(l.token);
    for (std::uint64_t t : tokens) {
        // A copy, so a listener that removes itself does not destroy the function it is running
        // in. Listeners added during the loop are not in the snapshot and are first called next
        // time.
        F fn;
        for (const auto& l : list)
            if (l.token == t) fn = l.fn;
        if (fn) fn(args...);
    }
}

// Both lists draw tokens from one counter, so RemoveSceneListener can clear a token from both
// without knowing its kind.
std::uint64_t SceneManager::AddSceneLoadedListener(std::function<void(const std::string&, int)> fn) {
    loaded_.push_back({nextToken_, std::move(fn)});
    return nextToken_++;
}

std::uint64_t SceneManager::AddSceneUnloadedListener(std::function<void(const std::string&)> fn) {
    unloaded_.push_back({nextToken_, std::move(fn)});
    return nextToken_++;
}

void SceneManager::RemoveSceneListener(std::uint64_t token) {
    std::erase_if(loaded_, [token](const auto& l) { return l.token == token; });
    std::erase_if(unloaded_, [token](const auto& l) { return l.token == token; });
}

}  // namespace engine
