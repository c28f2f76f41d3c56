/*
 * Keeps one app-open ad and carries it through load, show and reload. LoadAd asks the SDK port for
 * an ad, HandleEvent takes the answer and stamps the load time, and ShowAdIfAvailable starts a
 * show whose outcome also comes back through HandleEvent. The loading_ and showSubscribed_ flags
 * decide which of those events are acted on.
 */
#include "sdk/AppOpenAdManager.h"

#include "engine/DeviceClock.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "platform/ports/Port.h"

namespace sdk {
namespace {
constexpr const char* kLog = "AppOpenAdManager";
}

AppOpenAdManager* AppOpenAdManager::Instance = nullptr;

void AppOpenAdManager::Register(engine::Registry& r) {
    r.Class<AppOpenAdManager>("AppOpenAdManager")
        .Field("appOpenAdId", &AppOpenAdManager::appOpenAdId)
        .Field("isShowingAd", &AppOpenAdManager::isShowingAd)
        .Operation("LoadAd", &AppOpenAdManager::LoadAd)
        .Operation("ShowAdIfAvailable", &AppOpenAdManager::ShowAdIfAvailable)
        .Operation("SetID", &AppOpenAdManager::SetID);
}

void AppOpenAdManager::Awake() {
    Instance = this;
}

void AppOpenAdManager::OnDestroy() {
    // Another instance may have taken the slot in its Awake, so only the current holder clears it.
    if (Instance == this) Instance = nullptr;
}

ports::AdSdkPort& AppOpenAdManager::Sdk() const {
    return ports::Of<ports::AdSdkPort>(gameObject().world());
}

void AppOpenAdManager::LoadAd() {
    // HandleEvent ignores a load result unless this flag is up, so it is raised before the request
    // goes out.
    loading_ = true;
    Sdk().Load(ports::AdKind::AppOpen, appOpenAdId);
}

bool AppOpenAdManager::IsAdAvailable() const {
    // The limit is 4 * 3600 = 14400 seconds: an ad loaded 14399 seconds ago can show, one loaded
    // exactly 14400 seconds ago cannot.
    return ad && engine::DeviceClock::UtcNow().SecondsSince(loadTime) < kFreshSeconds;
}

void AppOpenAdManager::ShowAdIfAvailable() {
    if (!IsAdAvailable() || isShowingAd) return;
    // Showing from here on: a second foreground return before "presented" must not show it again.
    isShowingAd = true;
    showSubscribed_ = true;
    show_ = Sdk().Show(ports::AdKind::AppOpen, appOpenAdId);
}

void AppOpenAdManager::HandleEvent(const ports::AdEvent& e) {
    using T = ports::AdEventType;
    if (e.type == T::Loaded || e.type == T::FailedToLoad) {
        if (!loading_) return;
        loading_ = false;
        if (e.type == T::FailedToLoad) {
            engine::Log::Info(kLog) << "Failed to load the ad. (reason: " << e.error << ")";
            // ad and loadTime stay as they were, so an ad already held survives a failed load.
            return;
        }
        ad = true;
        loadTime = engine::DeviceClock::UtcNow();
        return;
    }
    // show_ ties events to the show started last. Once that show has closed or failed,
    // showSubscribed_ is down and its late events are dropped too.
    if (!showSubscribed_ || e.show != show_) return;
    switch (e.type) {
        case T::Closed:
            engine::Log::Info(kLog) << "Closed app open ad";
            showSubscribed_ = false;
            ad = false;
            isShowingAd = false;
            LoadAd();
            return;
        case T::FailedToPresent:
            engine::Log::Info(kLog) << "Failed to present the ad (reason: " << e.error << ")";
            showSubscribed_ = false;
            ad = false;
            isShowingAd = false;
            LoadAd();
            return;
        case T::Presented:
            engine::Log::Info(kLog) << "Displayed app open ad";
            isShowingAd = true;
            return;
        case T::Impression:
            engine::Log::Info(kLog) << "Recorded ad impression";
            return;
        case T::Paid:
            engine::Log::Info(kLog) << "Received paid event. (currency: " << e.currency
                                    << ", value: " << e.value;
            return;
        default:
            return;
    }
}

}  // namespace sdk
