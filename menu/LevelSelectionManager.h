#pragma once
// The level selection page: marks each of the 12 level buttons as completed, current or locked from
// "Levels", scrolls the strip towards the newest unlocked level, and starts the playing scene for a
// chosen level. Each button's children: 0 the lock mark, 1 the completed mark, 2 the current mark.
#include <vector>

#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Registry;
class Scrollbar;
}  // namespace engine

class LevelSelectionManager : public engine::Behaviour {
public:
    static inline engine::Ref<LevelSelectionManager> Instance;
    std::vector<engine::ObjectRef> LevelsParent;  // level 1 at 0
    static inline int UnlockedLvlNumbr = 0;       // "Levels", copied at start only
    engine::Ref<engine::Scrollbar> levelsScrollbar;
    static constexpr int TOTAL_LEVELS = 12;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // A locked level is ignored. Once a level is chosen the loading page runs; a second press while
    // it runs changes nothing, so the first choice is the one loaded.
    void GotoGameLevelsScene(int LevelNo);
    void CheckLocksLevels();
    void HighLight();
    void UpdateScrollVal(float val);

    static float ScrollTarget(int unlocked) { return (unlocked - 1) * 1.12f / 12.0f; }
    static void Register(engine::Registry& r);

private:
    bool chosen_ = false;
};
