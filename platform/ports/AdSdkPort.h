#pragma once
// The ad SDK as the ad adapter reaches it: load, query, show and banner views per ad kind, and one event
// sink. The SDK raises its events on a thread of its own: whoever receives them hands the work to the
// main thread before touching game state. No call here raises an event from inside itself.
#include <functional>
#include <string>

#include "engine/Log.h"

namespace ports {

enum class AdKind { Interstitial = 0, Rewarded = 1, AppOpen = 2, Banner = 3 };

enum class AdEventType {
    Loaded,
    FailedToLoad,     // error: the SDK's message
    Presented,        // on screen
    FailedToPresent,  // error: the SDK's message
    Impression,
    Paid,          // currency, value (micros)
    RewardEarned,  // rewarded only
    Closed,        // dismissed by the player
};

struct AdEvent {
    AdKind kind = AdKind::Interstitial;
    AdEventType type = AdEventType::Loaded;
    int show = 0;  // the serial of the show this event belongs to; 0 for load events
    std::string error;
    std::string currency;
    long long value = 0;
};

enum class AppState { Foreground, Background };

inline const char* AdKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::Rewarded:
            return "rewarded";
        case AdKind::AppOpen:
            return "app_open";
        case AdKind::Banner:
            return "banner";
    }
    return "?";
}

inline const char* AdEventName(AdEventType type) {
    switch (type) {
        case AdEventType::Loaded:
            return "loaded";
        case AdEventType::FailedToLoad:
            return "failed_to_load";
        case AdEventType::Presented:
            return "presented";
        case AdEventType::FailedToPresent:
            return "failed_to_present";
        case AdEventType::Impression:
            return "impression";
        case AdEventType::Paid:
            return "paid";
        case AdEventType::RewardEarned:
            return "reward_earned";
        case AdEventType::Closed:
            return "closed";
    }
    return "?";
}

inline const char* AppStateName(AppState state) {
    return state == AppState::Foreground ? "Foreground" : "Background";
}

// The banner view slots, one per banner kind, with their sizes in screen points.
struct BannerSize {
    int width = 0;
    int height = 0;
};

struct AdSdkPort {
    using EventSink = std::function<void(const AdEvent&)>;
    using StateSink = std::function<void(AppState)>;

    virtual ~AdSdkPort() = default;

    // One sink for every ad event and one for the application's state; called on the SDK's thread.
    virtual void SetSinks(EventSink events, StateSink states) = 0;
    virtual void Initialize() = 0;

    // Full-screen kinds (interstitial, rewarded, app-open).
    virtual void Load(AdKind kind, const std::string& unit) = 0;
    virtual bool IsLoaded(AdKind kind) const = 0;
    // Starts a show and returns its serial; the outcome comes later as events carrying that serial.
    virtual int Show(AdKind kind, const std::string& unit) = 0;

    // Banner views, one per slot (0..2): created at a position and loaded, shown, hidden, destroyed.
    virtual void CreateBanner(int slot, const std::string& unit, BannerSize size, int position) = 0;
    virtual void ShowBanner(int slot) = 0;
    virtual void HideBanner(int slot) = 0;
    virtual void DestroyBanner(int slot) = 0;
    // The anchored adaptive banner's size for the current orientation at full screen width.
    virtual BannerSize AdaptiveBannerSize() const = 0;

    // A stand-in that logs each call and never loads anything.
    static AdSdkPort& Null();
};

namespace detail {
struct NullAdSdk final : AdSdkPort {
    static void Say(const char* what) {
        engine::Log::Warn("ads") << "no ad SDK installed: " << what << " ignored";
    }
    void SetSinks(EventSink, StateSink) override {}
    void Initialize() override { Say("Initialize"); }
    void Load(AdKind kind, const std::string&) override {
        Say(kind == AdKind::Rewarded ? "rewarded load" : "load");
    }
    bool IsLoaded(AdKind) const override { return false; }
    int Show(AdKind, const std::string&) override {
        Say("show");
        return 0;
    }
    void CreateBanner(int, const std::string&, BannerSize, int) override { Say("banner"); }
    void ShowBanner(int) override {}
    void HideBanner(int) override {}
    void DestroyBanner(int) override {}
    BannerSize AdaptiveBannerSize() const override { return {320, 50}; }
};
}  // namespace detail

inline AdSdkPort& AdSdkPort::Null() {
    static detail::NullAdSdk null;
    return null;
}

}  // namespace ports
