#pragma once
// Offers the rate page after a level: the level-complete flow calls ShowRatePopUp with the completed
// level's number, and the page opens over the level-complete page when the server configuration
// lists that level and the player has not rated yet.
#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Registry;
}

class RatePopHandler : public engine::Behaviour {
public:
    static inline engine::Ref<RatePopHandler> Instance;
    engine::ObjectRef RatePopObj;

    void Awake() override;
    void OnDestroy() override;
    void ShowRatePopUp(int levelNumber);
    // The configuration's rate section ("RatePopUp" of the base record) and the player record's
    // isRated decide; without either nothing is shown.
    static bool IsDue(int levelNumber);

    static void Register(engine::Registry& r);
};
