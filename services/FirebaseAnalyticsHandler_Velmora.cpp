/*
 * Brings up Firebase messaging behind a dependency check and forwards analytics events. Start asks
 * the port for the check, and its answer comes back to OnDependencyStatus, which either registers
 * the messaging listeners or hands start-up on. The LogEvent overloads go directly to the port and
 * do not depend on isListening.
 */
#include "services/FirebaseAnalyticsHandler_Velmora.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Refs.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "platform/ports/AnalyticsPort.h"
#include "platform/ports/Port.h"
#include "services/ServicesCalls.h"

namespace services {
namespace {

constexpr const char* kLog = "Firebase";

// Outside text on one short log line.
std::string Printable(const std::string& text) {
    std::string out;
    for (char c : text.substr(0, 120)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    return out;
}

}  // namespace

FirebaseAnalyticsHandler_Velmora* FirebaseAnalyticsHandler_Velmora::Instance = nullptr;

void FirebaseAnalyticsHandler_Velmora::Register(engine::Registry& r) {
    using Self = FirebaseAnalyticsHandler_Velmora;
    r.Class<Self>("FirebaseAnalyticsHandler_Velmora")
        .Field("isListening", &Self::isListening)
        .Operation("LogEvent", static_cast<void (Self::*)(std::string)>(&Self::LogEvent))
        .Operation("LogEvent", static_cast<void (Self::*)(std::string, int)>(&Self::LogEvent))
        .Operation("OnDependencyStatus", &Self::OnDependencyStatus);
    r.Static("FirebaseAnalyticsHandler_Velmora.Instance", &Self::Instance);
}

void FirebaseAnalyticsHandler_Velmora::Awake() {
    Instance = this;
}

void FirebaseAnalyticsHandler_Velmora::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void FirebaseAnalyticsHandler_Velmora::Start() {
    // Without a network no check is started, so OnDependencyStatus is not called from here and
    // isListening stays false.
    if (engine::Application::InternetReachability() == engine::NetworkReachability::NotReachable) return;
    engine::Ref<FirebaseAnalyticsHandler_Velmora> self(this);
    ports::Of<ports::AnalyticsPort>(gameObject().world())
        .CheckDependencies([self](const std::string& status) {
            if (auto* firebase = self.Get()) firebase->OnDependencyStatus(status);
        });
}

void FirebaseAnalyticsHandler_Velmora::OnDependencyStatus(std::string status) {
    if (status == "available") {
        // A repeated "available" stops here; without the flag, messaging listeners would be
        // registered a second time.
        if (isListening) return;
        isListening = true;
        ports::Of<ports::AnalyticsPort>(gameObject().world())
            .ListenMessaging(
                // The token itself is a secret of this install: it never reaches the log.
                [](const std::string&) { engine::Log::Info(kLog) << "Received Registration Token: "; },
                [](const std::string& from) {
                    engine::Log::Info(kLog) << "Received a new message from: " << Printable(from);
                });
        return;
    }
    // Start-up's hand-off belongs to the start-up scene: a late answer must not end a level or leave
    // the menu.
    HandOffFromStartUp(gameObject().world(), "the dependency check");
    engine::Log::Error(kLog) << "Could not resolve all Firebase dependencies: " << Printable(status);
}

void FirebaseAnalyticsHandler_Velmora::LogEvent(std::string eventName) {
    ports::Of<ports::AnalyticsPort>(gameObject().world()).LogEvent(eventName, {});
}

void FirebaseAnalyticsHandler_Velmora::LogEvent(std::string eventName, int levelNo) {
    // The level travels as a parameter, not in the name: LogEvent("win", 4) sends "win" with
    // level_no = 4.
    ports::Of<ports::AnalyticsPort>(gameObject().world()).LogEvent(eventName, {{"level_no", levelNo}});
}

}  // namespace services
