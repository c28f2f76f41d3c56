/*
 * Connects the game's events to AppsFlyer through the AnalyticsPort of the object's world. Awake
 * settles the key, Start hands it to the port and starts the service, and both event methods end
 * in trackEvent, which looks the port up again on each call.
 */
#include "services/AppsFlyerHandler.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Settings.h"
#include "engine/World.h"
#include "platform/ports/AnalyticsPort.h"
#include "platform/ports/Port.h"

namespace services {

AppsFlyerHandler* AppsFlyerHandler::Instance = nullptr;

void AppsFlyerHandler::Register(engine::Registry& r) {
    using Self = AppsFlyerHandler;
    // The key is no registered field: it lives in the settings, so no scene carries it and the
    // driver cannot read it back.
    r.Class<Self>("AppsFlyerHandler").Operation("LogEvent", &Self::LogEvent);
    r.Static("AppsFlyerHandler.Instance", &Self::Instance);
}

void AppsFlyerHandler::Awake() {
    Instance = this;
    // A key already present wins over the setting. This has to happen in Awake, since Start passes
    // the key on.
    if (AppFlyersID.empty()) AppFlyersID = engine::Settings::Current().GetString("appsflyer_dev_key");
}

void AppsFlyerHandler::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void AppsFlyerHandler::Start() {
    auto& port = ports::Of<ports::AnalyticsPort>(gameObject().world());
    // Initialisation comes first, so that the key and application identifier are in place when the
    // service starts.
    port.InitAppsFlyer(AppFlyersID, engine::Application::Identifier());
    port.StartAppsFlyer();
}

void AppsFlyerHandler::LogEvent(std::string eventName) {
    trackEvent(eventName, {{eventName, "Velmora"}});
}

void AppsFlyerHandler::trackEvent(const std::string& eventName,
                                  const std::map<std::string, std::string>& values) {
    ports::Of<ports::AnalyticsPort>(gameObject().world()).TrackEvent(eventName, values);
}

}  // namespace services
