#pragma once
// The desktop ad SDK: fills or fails each load after a latency, by a seeded fill rate or a script, and
// raises its events on a thread of its own (AnswerThread), as a phone's SDK does. Latency counts the
// game's unscaled time: each frame the main thread moves the stand-in's clock (Advance) and waits,
// bounded, until the thread has raised every event due by then, so runs repeat exactly yet the events
// really cross threads.
//
// Events queued during a frame (a show's "presented", an answer's "closed") are raised at the next
// Advance, so they reach the game a frame later and always in the same frame.
//
// One full-screen ad shows at a time (a second show fails to present). While one shows, the overlay
// (AdOverlay) covers the window; a person closes it or, for a rewarded video, waits out the countdown.
// Headless, the driver answers ({"cmd":"ads","answer":...}), or the stand-in answers by itself (the
// autoplay bot's runs).
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/AnswerThread.h"
#include "platform/ports/AdSdkPort.h"

namespace platform {

class AdOverlay;

struct AdKindScript {
    double fill = 1.0;     // chance that a load fills
    double latency = 0.5;  // seconds of game time until a load answers (jittered by ±50 %)
    std::string error = "No fill";
    std::deque<bool> script;    // outcomes used before the fill rate: true fills, false fails
    bool presentFails = false;  // the next show fails to present
};

struct AdLoadRecord {
    ports::AdKind kind;
    double requested = 0;  // the stand-in's clock at the load call
    double answered = 0;   // when its event is due
    bool filled = false;
};

struct AdShowing {
    ports::AdKind kind;
    std::string unit;
    int serial = 0;
    double started = 0;
    bool rewardSent = false;
};

struct AdBannerView {
    bool exists = false;
    std::string unit;
    ports::BannerSize size;
    int position = 0;
    bool visible = false;
    int loads = 0;
};

class AdSdkStandIn final : public ports::AdSdkPort {
public:
    static constexpr int kKinds = 4;
    explicit AdSdkStandIn(std::uint64_t seed = 1);
    ~AdSdkStandIn() override;
    AdSdkStandIn(const AdSdkStandIn&) = delete;
    AdSdkStandIn& operator=(const AdSdkStandIn&) = delete;

    // The port.
    void SetSinks(EventSink events, StateSink states) override;
    void Initialize() override;
    void Load(ports::AdKind kind, const std::string& unit) override;
    bool IsLoaded(ports::AdKind kind) const override;
    int Show(ports::AdKind kind, const std::string& unit) override;
    void CreateBanner(int slot, const std::string& unit, ports::BannerSize size, int position) override;
    void ShowBanner(int slot) override;
    void HideBanner(int slot) override;
    void DestroyBanner(int slot) override;
    ports::BannerSize AdaptiveBannerSize() const override { return {screenWidth, 50}; }

    // Main thread: the clock moves to `now` (seconds) and every event due by then is raised before this
    // returns (or after a bounded wait of a second, logged). Also the rewarded countdown and auto-answers.
    void Advance(double now);
    // Stops and joins the event thread; later events are dropped. Called first at quit.
    void Stop();

    // Scripting (main thread).
    AdKindScript& Script(ports::AdKind kind) { return scripts_[static_cast<int>(kind)]; }
    void Seed(std::uint64_t seed);
    void SeedKind(ports::AdKind kind, std::uint64_t seed);  // that kind's draws alone
    void Drop(ports::AdKind kind);                          // a held ad expires
    void SetPaid(std::string currency, long long value);
    void SetAppState(ports::AppState state);
    // The showing ad's outcome: a rewarded video pays (reward) or closes early; other kinds close.
    // False when nothing shows.
    bool Answer(bool reward);
    void SetAutoAnswer(bool on) { autoAnswer_ = on; }
    void AttachOverlay(std::unique_ptr<AdOverlay> overlay);

    // What it did, for people, tests and the report.
    const std::optional<AdShowing>& Showing() const { return showing_; }
    bool Held(ports::AdKind kind) const { return IsLoaded(kind); }
    int Loads(ports::AdKind kind) const { return loads_[static_cast<int>(kind)]; }
    int Shows(ports::AdKind kind) const { return shows_[static_cast<int>(kind)]; }
    const std::vector<AdLoadRecord>& LoadRecords() const { return records_; }
    const AdBannerView& Banner(int slot) const { return banners_[slot]; }
    std::vector<std::string> RecentEvents() const;  // oldest first, at most 64
    double Now() const { return now_; }
    double rewardSeconds = 5;      // a rewarded video's length before its reward
    double autoAnswerSeconds = 1;  // how long the auto-answer watches a non-rewarded ad
    int screenWidth = 1280;

private:
    void Queue(double due, ports::AdEvent event);
    // On the SDK's thread.
    void Raise(const ports::AdEvent& event);
    void RaiseState(ports::AppState state);
    void Remember(std::string line);  // under mutex_

    AdKindScript scripts_[kKinds];
    int loads_[kKinds] = {};
    int shows_[kKinds] = {};
    std::vector<AdLoadRecord> records_;
    AdBannerView banners_[3];
    std::optional<AdShowing> showing_;
    std::mt19937_64 rng_[kKinds];
    std::string paidCurrency_ = "USD";
    long long paidValue_ = 1000;
    int serial_ = 0;
    bool autoAnswer_ = false;
    std::unique_ptr<AdOverlay> overlay_;

    double now_ = 0;  // the main thread's clock: when new events fall due

    // Shared with the SDK's thread.
    mutable std::mutex mutex_;  // held_ and recent_
    bool held_[kKinds] = {};
    std::deque<std::string> recent_;
    std::mutex sinkMutex_;  // held while a sink runs, so SetSinks(null) waits out a running one
    EventSink events_;
    StateSink states_;
    AnswerThread thread_{[](AnswerThread::Answer raise) { raise(); }};  // raises on the thread itself
};

}  // namespace platform

namespace engine {
class Driver;
class World;
}  // namespace engine

namespace platform {

// Reports a run's ads for the driver's "report" (built where the orchestration's tally lives).
using AdReportFn = std::function<nlohmann::json(const AdSdkStandIn&)>;

// Installs the stand-in as `world`'s ad SDK with its overlay, its frame hook (the clock follows the
// game's unscaled time) and the application's pause and quit (quit joins its thread first); with a
// driver, its "ads" command too.
AdSdkStandIn& InstallAdSdkStandIn(engine::World& world, engine::Driver* driver = nullptr,
                                  AdReportFn report = {}, std::uint64_t seed = 1);
// {"cmd":"ads"} (docs/driver.md). Without `report`, "report":true is an error.
void AddAdCommands(engine::Driver& driver, AdSdkStandIn& ads, AdReportFn report);

}  // namespace platform
