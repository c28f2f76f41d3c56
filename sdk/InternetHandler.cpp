/*
 * Finds out whether the network really answers by sending one web request and reporting the
 * outcome through a callback. The coroutine adds up frame times in `timer` until the request is
 * done or `timeOut` is passed.
 */
#include "sdk/InternetHandler.h"

#include "engine/Application.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebSystem.h"
#include "sdk/StartupCeiling.h"
#include "services/SettingAddress.h"

namespace sdk {

InternetHandler* InternetHandler::Instance = nullptr;

void InternetHandler::Register(engine::Registry& r) {
    r.Class<InternetHandler>("InternetHandler")
        .Field("timeOut", &InternetHandler::timeOut)
        .Field("timer", &InternetHandler::timer)
        .Field("failed", &InternetHandler::failed)
        .Field("probeUrl", &InternetHandler::probeUrl);
}

void InternetHandler::Awake() {
    Instance = this;
    // An address already set on the component wins over the setting.
    if (probeUrl.empty()) probeUrl = services::SettingAddress("probe_url");
}

void InternetHandler::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

engine::Coroutine InternetHandler::CheckInternetConnection(std::function<void(bool connected)> action) {
    // On a phone without a network the probe fails by itself; a desktop that is told it has none still
    // has sockets, so the device's word is taken first.
    if (engine::Application::InternetReachability() == engine::NetworkReachability::NotReachable) {
        if (action) action(false);
        co_return;
    }
    auto request =
        engine::WebRequest::Get(engine::WebSystem::Instance(), probeUrl, StartupCeiling::Remaining());
    while (!request->IsDone()) {
        // The limit itself still waits: with frames of 0.5 s and a limit of 10, a timer of 10.0
        // allows one more frame and 10.5 ends the wait.
        if (timer <= timeOut) {
            timer += engine::Time::deltaTime;
            co_await engine::NextFrame{};
        } else {
            // Stays set after this call, as nothing here clears it, and it forces the result below
            // to false.
            failed = true;
            break;
        }
    }
    const bool connected = !failed && request->Result() == engine::WebResult::Success;
    // Only a request that ran out of time is dropped here; its result is no longer wanted.
    if (failed) request->Dispose();
    if (action) action(connected);
}

}  // namespace sdk
