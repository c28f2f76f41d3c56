/*
 * Holds the two adapters that make no SDK call: one keeps the parameters of its latest event in
 * memory, the other just exposes its fields to the registry. The TrackCustomEvent overloads differ
 * in whether the table carries a level.
 */
#include "services/CrashlyticsHandler_Velmora.h"

#include "engine/Registry.h"

namespace services {

CrashlyticsHandler_Velmora* CrashlyticsHandler_Velmora::Instance = nullptr;
bool OneSignalHandler_Velmora::requiresUserPrivacyConsent = false;

void CrashlyticsHandler_Velmora::Register(engine::Registry& r) {
    using Self = CrashlyticsHandler_Velmora;
    r.Class<Self>("CrashlyticsHandler_Velmora")
        .Operation("TrackCustomEvent", static_cast<void (Self::*)(std::string)>(&Self::TrackCustomEvent))
        .Operation("TrackCustomEvent",
                   static_cast<void (Self::*)(std::string, int)>(&Self::TrackCustomEvent));
    r.Static("CrashlyticsHandler_Velmora.Instance", &Self::Instance);
}

void CrashlyticsHandler_Velmora::Awake() {
    Instance = this;
}

void CrashlyticsHandler_Velmora::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// The table is replaced, not merged, so a level_no left by an earlier event does not survive an
// event without a level.
void CrashlyticsHandler_Velmora::TrackCustomEvent(std::string page) {
    lastParameters_ = {{"page", std::move(page)}};
}

void CrashlyticsHandler_Velmora::TrackCustomEvent(std::string page, int levelNo) {
    // The level is stored as text because the table maps strings to strings: level 7 becomes "7".
    lastParameters_ = {{"page", std::move(page)}, {"level_no", std::to_string(levelNo)}};
}

void OneSignalHandler_Velmora::Register(engine::Registry& r) {
    r.Class<OneSignalHandler_Velmora>("OneSignalHandler_Velmora")
        .Field("OneSignalID", &OneSignalHandler_Velmora::OneSignalID);
    r.Static("OneSignalHandler_Velmora.requiresUserPrivacyConsent",
             &OneSignalHandler_Velmora::requiresUserPrivacyConsent);
}

}  // namespace services
