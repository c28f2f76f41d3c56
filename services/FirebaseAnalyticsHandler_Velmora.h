#pragma once
// Firebase Analytics and messaging. At start, with some network, it asks the SDK to check its
// dependencies; only after "available" does it listen to messaging. Any other answer moves start-up on
// to the next scene, as long as start-up is still running (the answer may come late).
#include <string>

#include "engine/Component.h"

namespace engine {
class Registry;
}

namespace services {

class FirebaseAnalyticsHandler_Velmora : public engine::Behaviour {
public:
    static FirebaseAnalyticsHandler_Velmora* Instance;
    bool isListening = false;  // messaging listeners exist only after a good dependency check

    void LogEvent(std::string eventName);
    void LogEvent(std::string eventName, int levelNo);
    void OnDependencyStatus(std::string status);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    static void Register(engine::Registry& r);
};

}  // namespace services
