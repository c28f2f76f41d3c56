#pragma once
// Counts this installation once on the install-count server: the first run that reaches it stores
// "CountIncreasedOnInstall"; a run that fails leaves the key unset, so the next run tries again.
// Nothing in the game starts it; Initialize is reachable by name.
#include <string>

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "services/GameConstants_Velmora.h"

namespace engine {
class Registry;
}

namespace services {

class TrackInstallsHandler : public engine::Behaviour {
public:
    static constexpr const char* kCountedKey = GameConstants_Velmora::INSTALLCOUNT_INCREASE;
    static TrackInstallsHandler* Instance;
    bool isInitialized = false;
    std::string TrackServer;  // base address; empty in the scene: the "track_server" setting

    engine::Coroutine Initialize();
    // TrackServer + "/gamedownload/installcount.php?gamesid=" + the encoded identifier; empty when the
    // identifier is not a package name.
    static std::string CountAddress(std::string_view server, std::string_view identifier);

    void Awake() override;
    void OnDestroy() override;
    static void Register(engine::Registry& r);
};

}  // namespace services
