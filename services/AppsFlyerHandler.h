#pragma once
// AppsFlyer: initialised with the developer key and the application identifier, then started. The key
// is the "appsflyer_dev_key" setting unless the scene sets one; it is never logged or shown.
#include <map>
#include <string>

#include "engine/Component.h"

namespace engine {
class Registry;
}

namespace services {

class AppsFlyerHandler : public engine::Behaviour {
public:
    static AppsFlyerHandler* Instance;
    std::string AppFlyersID;

    // One in-app event with the single value eventName = "Velmora".
    void LogEvent(std::string eventName);
    void trackEvent(const std::string& eventName, const std::map<std::string, std::string>& values);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    static void Register(engine::Registry& r);
};

}  // namespace services
