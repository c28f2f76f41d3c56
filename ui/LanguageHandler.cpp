/*
 * Keeps the player's language as a stored index into TextReader's table, looks up texts in it and
 * passes them to registered observers. SetLanguageIndex settles the index from the stored choice,
 * a language name or a number, then UpdateLanguageText calls each observer with the text for its
 * key. While isSceneLoading is set, a new observer is only recorded; the scene-loaded listener
 * then updates the observers together and clears the flag.
 */
#include "ui/LanguageHandler.h"

#include <algorithm>
#include <set>
#include <utility>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Registry.h"
#include "engine/SceneManager.h"
#include "engine/World.h"
#include "sdk/LanguageText.h"
#include "services/GameConstants_Velmora.h"
#include "ui/LanguageTable.h"
#include "ui/Observer.h"
#include "ui/TextReader.h"

namespace {

using Localization::TextReader;

constexpr const char* kIndexKey = services::GameConstants_Velmora::LANGUAGE_INDEX;

// What has been reported this run, so that a text looked up every frame logs once.
struct Reported {
    bool noTable = false;
    // Pairs of language index and key: a key missing in two languages is reported once for each.
    std::set<std::pair<int, std::string>> missing;
};
Reported& Reports() {
    static Reported r;
    return r;
}

// Zero stands for both no reader and an empty table, so a nonzero count also means that Instance
// may be dereferenced.
int LanguageCount() {
    return TextReader::Instance ? static_cast<int>(TextReader::Instance->allLanguages.size()) : 0;
}

}  // namespace

void LanguageHandler::Register(engine::Registry& r) {
    using Self = LanguageHandler;
    // The casts pick one overload each, as the bare method name would be ambiguous.
    r.Class<LanguageHandler>("LanguageHandler")
        .Operation("SetLanguageIndex", static_cast<void (Self::*)()>(&Self::SetLanguageIndex))
        .Operation("SetLanguageIndex",
                   static_cast<void (Self::*)(const std::string&)>(&Self::SetLanguageIndex))
        .Operation("SetLanguageIndex", static_cast<void (Self::*)(int)>(&Self::SetLanguageIndex))
        .Operation("UpdateLanguageText", &Self::UpdateLanguageText)
        .Operation("OnLanguageChanged", &Self::OnLanguageChanged);
    r.Static("LanguageHandler.isSceneLoading", &LanguageHandler::isSceneLoading);
}

// Searches the current world when no handler is cached, so it can work before Awake; the result
// may still be null.
LanguageHandler* LanguageHandler::Instance() {
    if (!_instance)
        if (engine::World* w = engine::World::Current()) _instance = w->FindFirst<LanguageHandler>();
    return _instance;
}

int LanguageHandler::currentLanguageIndex() {
    return engine::PlayerPrefs::GetInt(kIndexKey, 0);
}

void LanguageHandler::SetCurrentLanguageIndex(int index) {
    engine::PlayerPrefs::SetInt(kIndexKey, index);
}

// Falls back to 0 without changing the stored value: with five languages, a stored 7 or -1 reads
// as 0. An empty table gives 0 too, so callers must check the count before indexing.
int LanguageHandler::EffectiveLanguageIndex() {
    const int stored = currentLanguageIndex();
    return stored >= 0 && stored < LanguageCount() ? stored : 0;
}

std::string LanguageHandler::GetCurrentLanguageText(const std::string& key) {
    if (LanguageCount() == 0) {
        // The exchange sets the flag and returns its old value, so only the first call logs.
        if (!std::exchange(Reports().noTable, true))
            engine::Log::Error("language") << "no translation table is loaded; every text is empty";
        return {};
    }
    const int index = EffectiveLanguageIndex();
    const Localization::Language& language =
        TextReader::Instance->allLanguages[static_cast<std::size_t>(index)];
    auto it = language.keyValuePair.find(key);
    if (it != language.keyValuePair.end()) return it->second;
    // The insertion succeeds only the first time this pair is seen.
    if (Reports().missing.emplace(index, key).second)
        engine::Log::Error("language") << "missing key \"" << key << "\" in " << language.name;
    return {};
}

// With no handler the key itself is shown; with one, a missing key gives the empty text.
std::string LanguageHandler::Translate(const std::string& key) {
    return Instance() ? GetCurrentLanguageText(key) : key;
}

// A stored index outside the table, such as one saved with a longer table, counts as no choice and
// the system language decides.
void LanguageHandler::SetLanguageIndex() {
    if (engine::PlayerPrefs::HasKey(kIndexKey)) {
        const int stored = currentLanguageIndex();
        if (stored >= 0 && stored < LanguageCount()) {
            UpdateLanguageText();
            return;
        }
        engine::Log::Warn("language")
            << "stored language " << stored << " is not in the table; choosing again";
    }
    SetLanguageIndex(engine::Application::SystemLanguage());
}

// An unknown name leaves the stored index as it was, but observers are still updated, using the
// effective index.
void LanguageHandler::SetLanguageIndex(const std::string& languageName) {
    const std::string wanted = Localization::LanguageNameOf(languageName);
    if (TextReader* reader = TextReader::Instance) {
        for (std::size_t i = 0; i < reader->allLanguages.size(); ++i)
            if (reader->allLanguages[i].name == wanted) {
                SetCurrentLanguageIndex(static_cast<int>(i));
                break;
            }
    }
    UpdateLanguageText();
}

void LanguageHandler::SetLanguageIndex(int index) {
    if (index < 0 || index >= LanguageCount()) {
        engine::Log::Error("language") << "language " << index << " is not in the table (" << LanguageCount()
                                       << " languages); the language stays";
        return;
    }
    SetCurrentLanguageIndex(index);
    UpdateLanguageText();
}

void LanguageHandler::UpdateLanguageText() {
    // A snapshot: an observer's change may enable, disable or destroy others. Those gone or no
    // longer registered by their turn are skipped.
    const std::vector<engine::Handle> snapshot = observers;
    engine::World* world = engine::World::Current();
    if (!world) return;
    for (engine::Handle h : snapshot) {
        // The handle is resolved again at each turn because an earlier callback may have destroyed
        // the component.
        auto* o = dynamic_cast<Observer*>(world->ComponentAt(h));
        if (!o || o->IsBeingDestroyed() || !o->registered_) continue;
        o->OnLanguageChanged(GetCurrentLanguageText(o->key));
    }
}

void LanguageHandler::AddObserver(Observer& o) {
    if (o.registered_) return;
    observers.push_back(o.handle());
    // Set before the callback, so that a nested AddObserver returns at once instead of adding a
    // second handle.
    o.registered_ = true;
    if (!isSceneLoading) o.OnLanguageChanged(GetCurrentLanguageText(o.key));
}

void LanguageHandler::RemoveObserver(Observer& o) {
    if (!o.registered_) return;
    // Clearing the flag also makes an update already under way skip this observer, whose handle is
    // still in the snapshot.
    o.registered_ = false;
    std::erase(observers, o.handle());
}

void LanguageHandler::ResetState() {
    observers.clear();
    isSceneLoading = true;
    _instance = nullptr;
    // Forgets what was logged, so the same problems are reported again after a reset.
    Reports() = {};
}

void LanguageHandler::Awake() {
    if (!_instance) _instance = this;
    // These callbacks capture no handler, so they do not depend on which instance installed them.
    sdk::LanguageText::Install([](const std::string& key) { return GetCurrentLanguageText(key); },
                               [] { return EffectiveLanguageIndex(); });
}

void LanguageHandler::Start() {
    SetLanguageIndex();
}

void LanguageHandler::OnEnable() {
    engine::SceneManager* scenes = engine::SceneManager::Instance();
    if (!scenes) return;
    sceneListeners_.push_back(
        scenes->AddSceneUnloadedListener([](const std::string&) { isSceneLoading = true; }));
    // This listener captures the handler, so OnDisable must remove it by its kept id before the
    // handler goes away.
    sceneListeners_.push_back(scenes->AddSceneLoadedListener([this](const std::string&, int) {
        UpdateLanguageText();
        isSceneLoading = false;
    }));
}

void LanguageHandler::OnDisable() {
    if (engine::SceneManager* scenes = engine::SceneManager::Instance())
        for (std::uint64_t t : sceneListeners_) scenes->RemoveSceneListener(t);
    sceneListeners_.clear();
}

void LanguageHandler::OnDestroy() {
    // A second handler's end leaves the first one's instance and the installed callbacks in place.
    if (_instance == this) {
        _instance = nullptr;
        sdk::LanguageText::Uninstall();
    }
}
