#pragma once
// The start-up network check: one request for the probe address (the "probe_url" setting), waited on
// for at most timeOut seconds. The timer is never reset, so the component serves one check per run.
#include <functional>
#include <string>

#include "engine/Component.h"

namespace engine {
class Registry;
}

namespace sdk {

class InternetHandler : public engine::Behaviour {
public:
    static InternetHandler* Instance;

    float timeOut = 10;  // seconds
    float timer = 0;     // seconds waited so far, over every check of the run
    bool failed = false;

    // A timed step that calls action(connected) once. Connected means the probe answered with a
    // status below 400; a transport error, an HTTP error status or running past timeOut is not.
    // A device that reports no network reachability sends no probe at all.
    engine::Coroutine CheckInternetConnection(std::function<void(bool connected)> action);

    // The probe address; empty: the "probe_url" setting.
    std::string probeUrl;

    void Awake() override;
    void OnDestroy() override;
    static void Register(engine::Registry& r);
};

}  // namespace sdk
