#pragma once
// The current language and every text look-up. The choice is an index into the table's language
// columns, stored as "LanguageIndex"; on a first run it comes from the device's language. Observers
// register while enabled and are told their text whenever the language changes or a scene has loaded.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ids.h"

namespace engine {
class Registry;
}

class Observer;

class LanguageHandler : public engine::Behaviour {
public:
    static inline std::vector<engine::Handle> observers;  // in registration order
    // True at process start and while a scene is replaced: observers enabled then get their text
    // once, when the load completes.
    static inline bool isSceneLoading = true;
    static inline LanguageHandler* _instance = nullptr;

    // The live handler; when none is recorded, the first one in the scene.
    static LanguageHandler* Instance();
    static int currentLanguageIndex();  // "LanguageIndex", 0 when absent
    static void SetCurrentLanguageIndex(int index);
    // The column look-ups use: the stored index when the table has it, else 0 (English).
    static int EffectiveLanguageIndex();

    // The key's text in the current language. A missing key (one error line per key and language
    // per run), or no table at all (one error line per run), gives the empty string.
    static std::string GetCurrentLanguageText(const std::string& key);
    // For messages of components that also run without localisation (small test worlds, a scene
    // without the handler): the key itself while no handler lives.
    static std::string Translate(const std::string& key);

    // Start-up choice: the stored language when there is one the table has, else the device's.
    void SetLanguageIndex();
    // By English name, in any letter case; nothing is stored when no column matches.
    void SetLanguageIndex(const std::string& languageName);
    // By column; an index the table does not have is refused with an error line.
    void SetLanguageIndex(int index);
    // Every registered observer gets its text, in registration order.
    void UpdateLanguageText();
    void OnLanguageChanged() { UpdateLanguageText(); }

    static void AddObserver(Observer& o);
    static void RemoveObserver(Observer& o);
    // Back to a fresh process: no observers, loading, nothing reported (tests).
    static void ResetState();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Register(engine::Registry& r);

private:
    std::vector<std::uint64_t> sceneListeners_;
};
