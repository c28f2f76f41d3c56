/*
 * Forwards the game's tracking calls to the analytics port of the object's world. Start
 * initialises GameAnalytics there, and the tracking methods keep no state and no queue of their
 * own.
 */
#include "services/GameAnalytics_Handler_Velmora.h"

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "platform/ports/AnalyticsPort.h"
#include "platform/ports/Port.h"

namespace services {

GameAnalytics_Handler_Velmora* GameAnalytics_Handler_Velmora::Instance = nullptr;

void GameAnalytics_Handler_Velmora::Register(engine::Registry& r) {
    using Self = GameAnalytics_Handler_Velmora;
    r.Class<Self>("GameAnalytics_Handler_Velmora")
        .Operation("TrackCustomEvent", static_cast<void (Self::*)(std::string)>(&Self::TrackCustomEvent))
        .Operation("TrackCustomEvent", static_cast<void (Self::*)(std::string, int)>(&Self::TrackCustomEvent))
        .Operation("progressionEvent", &Self::progressionEvent);
    r.Static("GameAnalytics_Handler_Velmora.Instance", &Self::Instance);
}

void GameAnalytics_Handler_Velmora::Awake() {
    Instance = this;
}

void GameAnalytics_Handler_Velmora::OnDestroy() {
    // Leaves the pointer alone if another instance has taken it over since.
    if (Instance == this) Instance = nullptr;
}

void GameAnalytics_Handler_Velmora::Start() {
    ports::Of<ports::AnalyticsPort>(gameObject().world()).InitGameAnalytics();
}

void GameAnalytics_Handler_Velmora::TrackCustomEvent(std::string page) {
    // No value is passed at all, which differs from sending a value of zero.
    ports::Of<ports::AnalyticsPort>(gameObject().world()).DesignEvent(page, std::nullopt);
}

void GameAnalytics_Handler_Velmora::TrackCustomEvent(std::string page, int levelNo) {
    // The port takes a float, so level 12 is sent as 12.0; whole numbers up to 16,777,216 convert
    // exactly.
    ports::Of<ports::AnalyticsPort>(gameObject().world()).DesignEvent(page, static_cast<float>(levelNo));
}

void GameAnalytics_Handler_Velmora::progressionEvent(int status, std::string progression) {
    ports::Of<ports::AnalyticsPort>(gameObject().world()).ProgressionEvent(status, progression);
}

}  // namespace services
