#pragma once
// The ring objective: the level completes once the bike has collected its target number of rings.
#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Registry;
}

class StarsCollectLevelCompCondition : public engine::Behaviour {
public:
    static inline engine::Ref<StarsCollectLevelCompCondition> Instance;
    int LevlesTargetStars = 5;
    static inline int CountStars_ = 0;  // rings collected in this level
    engine::ObjectRef Effect;
    engine::ObjectRef MyPlayer;

    void Start() override;
    void OnDestroy() override;
    void FindPlayerStartt();
    void ResetStarsValue();

    static void Register(engine::Registry& r);
};
