#pragma once
// The suitcase objective: the level completes once two suitcases (objects tagged "Money") have been
// collected, by the bike or by the hero on foot.
#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Registry;
}

class SuitcaseCollectLevelCompCondition : public engine::Behaviour {
public:
    static inline engine::Ref<SuitcaseCollectLevelCompCondition> Instance;
    int LevlesTargetSuitcase = 2;
    static inline int CountCases_ = 0;  // suitcases collected in this level
    engine::ObjectRef Effect;
    engine::ObjectRef MyPlayer;  // the hero model, set when the player leaves the bike

    void Start() override;
    void OnDestroy() override;
    void FindPlayerStartt();
    void ResetSuitcaseValue();

    static void Register(engine::Registry& r);
};
