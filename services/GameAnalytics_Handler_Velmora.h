#pragma once
// GameAnalytics: initialised at start; events become design events, with the level as their value.
#include <string>

#include "engine/Component.h"

namespace engine {
class Registry;
}

namespace services {

class GameAnalytics_Handler_Velmora : public engine::Behaviour {
public:
    static GameAnalytics_Handler_Velmora* Instance;

    void TrackCustomEvent(std::string page);
    void TrackCustomEvent(std::string page, int levelNo);
    // Nothing in the game sends progressions; the SDK's status numbers pass through unchanged.
    void progressionEvent(int status, std::string progression);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    static void Register(engine::Registry& r);
};

}  // namespace services
