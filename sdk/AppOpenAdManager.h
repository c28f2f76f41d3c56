#pragma once
// The app-open ad: loaded at start, shown each time the application comes back to the foreground while
// a fresh one (under 4 hours old) is held, reloaded after each dismissal or failed presentation. It
// counts as showing from the show call until it is dismissed or fails, so two foreground returns in a
// row show it once.
#include <string>

#include "engine/Component.h"
#include "engine/DateTime.h"
#include "platform/ports/AdSdkPort.h"

namespace engine {
class Registry;
}

namespace sdk {

class AppOpenAdManager : public engine::Behaviour {
public:
    static AppOpenAdManager* Instance;
    bool ad = false;  // an app-open ad is held
    std::string appOpenAdId;
    bool isShowingAd = false;
    engine::DateTime loadTime;  // UTC

    static constexpr double kFreshSeconds = 4 * 3600.0;

    void LoadAd();
    bool IsAdAvailable() const;
    void ShowAdIfAvailable();
    void SetID(std::string id) { appOpenAdId = std::move(id); }
    // An SDK event, on the main thread (the adapter queues it there).
    void HandleEvent(const ports::AdEvent& event);

    void Awake() override;
    void OnDestroy() override;
    static void Register(engine::Registry& r);

private:
    ports::AdSdkPort& Sdk() const;
    bool loading_ = false;
    bool showSubscribed_ = false;
    int show_ = 0;
};

}  // namespace sdk
