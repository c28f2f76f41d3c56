/*
 * Sends one GET request to the install-count server and remembers a success in the preference
 * store. Awake has to run before Initialize, because it fills an empty TrackServer from the
 * settings. Every path through Initialize that runs to its end sets isInitialized, so the flag
 * says that the attempt is over, not that the count went up.
 */
#include "services/TrackInstallsHandler.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Registry.h"
#include "engine/web/WebRequest.h"
#include "services/SettingAddress.h"
#include "services/UrlParts.h"

namespace services {
namespace {
constexpr const char* kLog = "TrackInstalls";
}

TrackInstallsHandler* TrackInstallsHandler::Instance = nullptr;

void TrackInstallsHandler::Register(engine::Registry& r) {
    using Self = TrackInstallsHandler;
    r.Class<Self>("TrackInstallsHandler")
        .Field("isInitialized", &Self::isInitialized)
        .Field("TrackServer", &Self::TrackServer)
        .Operation("Initialize", &Self::Initialize);
    r.Static("TrackInstallsHandler.Instance", &Self::Instance);
}

void TrackInstallsHandler::Awake() {
    Instance = this;
    // A server set in the scene wins over the setting. If the setting is absent too, the field
    // stays empty and Initialize stops with an error line.
    if (TrackServer.empty()) TrackServer = SettingAddress("track_server");
}

void TrackInstallsHandler::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

std::string TrackInstallsHandler::CountAddress(std::string_view server, std::string_view identifier) {
    // The empty result tells Initialize to send nothing.
    if (!IsValidPackageName(identifier)) return {};
    return JoinUrl(server, "gamedownload/installcount.php?gamesid=" + UrlEncode(identifier));
}

engine::Coroutine TrackInstallsHandler::Initialize() {
    // The key's presence alone decides; its value is not read.
    if (engine::PlayerPrefs::HasKey(kCountedKey)) {
        // Waits a frame so that isInitialized does not turn true within the call that started the
        // coroutine.
        co_await engine::NextFrame{};
        isInitialized = true;
        co_return;
    }
    const std::string id = engine::Application::Identifier();
    const std::string address = CountAddress(TrackServer, id);
    // The server needs its own test: with an empty one CountAddress still returns a path that
    // starts with "/", so the address alone would not show that it is missing.
    if (TrackServer.empty() || address.empty()) {
        engine::Log::Error(kLog) << (TrackServer.empty() ? "no install-count server is set"
                                                         : "the application identifier is not a package name")
                                 << "; Download count couldn't be increased";
        isInitialized = true;
        co_return;
    }
    auto request = engine::WebRequest::Get(address);
    co_await request;
    // The web layer completes an error status with its body: only a 2xx answer counts.
    const long status = request->Status();
    // Both tests are needed: a 404 that completes as Success is refused by its status, while 200
    // or 204 passes. Only here is the key stored.
    if (request->Result() == engine::WebResult::Success && status >= 200 && status < 300) {
        engine::Log::Info(kLog) << "Download count increased Successfully";
        engine::PlayerPrefs::SetString(kCountedKey, "Increased");
    } else {
        // Logs the status number when the server answered, and the web layer's error text when no
        // response came.
        engine::Log::Info(kLog) << "Download count couldn't be increased ("
                                << (request->HasResponse() ? "status " + std::to_string(status)
                                                           : request->Error())
                                << ")";
    }
    isInitialized = true;
}

}  // namespace services
