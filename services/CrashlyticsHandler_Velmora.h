#pragma once
// Crash reporting and push notifications, present in the start-up scene but sending nothing in this
// game: the crash adapter builds its parameter table and stops there; the push adapter has no steps.
#include <map>
#include <string>

#include "engine/Component.h"

namespace engine {
class Registry;
}

namespace services {

class CrashlyticsHandler_Velmora : public engine::Behaviour {
public:
    static CrashlyticsHandler_Velmora* Instance;

    void TrackCustomEvent(std::string page);
    void TrackCustomEvent(std::string page, int levelNo);
    // The table the last event built, for a crash report that no SDK takes here.
    const std::map<std::string, std::string>& lastParameters() const { return lastParameters_; }

    void Awake() override;
    void OnDestroy() override;
    static void Register(engine::Registry& r);

private:
    std::map<std::string, std::string> lastParameters_;
};

class OneSignalHandler_Velmora : public engine::Behaviour {
public:
    std::string OneSignalID;
    static bool requiresUserPrivacyConsent;
    static void Register(engine::Registry& r);
};

}  // namespace services
