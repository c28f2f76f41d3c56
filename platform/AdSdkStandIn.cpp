/*
 * Plays the part of an ad SDK on the desktop, with test ads whose outcomes come from seeded draws
 * or scripts. Load, Show and Answer decide at once, but their results travel as events: Queue
 * hands them to thread_, and Raise marks a loaded ad as held, remembers a line and calls the event
 * sink. Advance moves the clock each frame, pays out rewards and answers ads by itself when told
 * to. mutex_ guards held_ and recent_, sinkMutex_ the two sinks. The install function wires it to
 * the world, and the ads command steers and reports it.
 */
#include "platform/AdSdkStandIn.h"

#include "engine/ui/Input.h"


#include "engine/Application.h"
#include "engine/Driver.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "platform/AdOverlay.h"
#include "platform/ports/Port.h"

namespace platform {
namespace {

constexpr const char* kLog = "ads";
constexpr std::size_t kRecentEvents = 64;

int Index(ports::AdKind kind) {
    return static_cast<int>(kind);
}

ports::AdEvent Event(ports::AdKind kind, ports::AdEventType type, int show = 0, std::string error = {}) {
    ports::AdEvent e;
    e.kind = kind;
    e.type = type;
    e.show = show;
    e.error = std::move(error);
    return e;
}

}  // namespace

AdSdkStandIn::AdSdkStandIn(std::uint64_t seed) {
    Seed(seed);
}

// Stops thread_ first, before the members that its queued actions reach through this are
// destroyed.
AdSdkStandIn::~AdSdkStandIn() {
    Stop();
}

void AdSdkStandIn::Stop() {
    thread_.Stop();
}

void AdSdkStandIn::AttachOverlay(std::unique_ptr<AdOverlay> overlay) {
    overlay_ = std::move(overlay);
}

// Seed 0 uses 0 to kKinds - 1 and seed 1 goes on from kKinds, so neighbouring seeds share no
// stream.
void AdSdkStandIn::Seed(std::uint64_t seed) {
    // One stream per kind: a kind's draws do not depend on how its loads interleave with another's.
    for (int k = 0; k < kKinds; ++k) rng_[k].seed(seed * kKinds + static_cast<std::uint64_t>(k));
}

void AdSdkStandIn::SeedKind(ports::AdKind kind, std::uint64_t seed) {
    // The same stream the kind gets from Seed(seed), so seeding each kind alike equals seeding all.
    const int k = static_cast<int>(kind);
    rng_[k].seed(seed * kKinds + static_cast<std::uint64_t>(k));
}

// Raise and RaiseState hold the same mutex while calling a sink, so once this returns the old
// sinks are no longer running.
void AdSdkStandIn::SetSinks(EventSink events, StateSink states) {
    std::lock_guard lock(sinkMutex_);
    events_ = std::move(events);
    states_ = std::move(states);
}

void AdSdkStandIn::Initialize() {
    engine::Log::Info(kLog) << "ad SDK initialised (desktop test ads)";
}

// Turns a due time on the now_ clock into a delay, which is what thread_ takes; due equal to now_
// gives 0. The event is moved into the action, so it outlives the caller.
void AdSdkStandIn::Queue(double due, ports::AdEvent event) {
    thread_.Add(due - now_, [this, event = std::move(event)] { Raise(event); });
}

// Decides the outcome at once and queues it for later. The random draw counts only when no
// scripted step waits; being offline or an empty unit then overrides both, the empty unit's error
// last. A scripted step is used up even if the load fails for such a reason.
void AdSdkStandIn::Load(ports::AdKind kind, const std::string& unit) {
    const int k = Index(kind);
    AdKindScript& s = scripts_[k];
    ++loads_[k];
    std::uniform_real_distribution<double> unit01(0.0, 1.0);
    const double jitter = 0.5 + unit01(rng_[k]);  // drawn on every load, so one seed gives one run
    const double draw = unit01(rng_[k]);
    bool filled = draw < s.fill;
    if (!s.script.empty()) {
        filled = s.script.front();
        s.script.pop_front();
    }
    std::string error = s.error;
    if (engine::Application::InternetReachability() == engine::NetworkReachability::NotReachable) {
        filled = false;
        error = "Network Error";
    }
    if (unit.empty()) {
        filled = false;
        error = "Invalid ad unit";
    }
    // The factor runs from 0.5 up to 1.5, so a latency of 2 seconds comes due after 1 to 3.
    const double due = now_ + s.latency * jitter;
    records_.push_back({kind, now_, due, filled});
    Queue(due, Event(kind, filled ? ports::AdEventType::Loaded : ports::AdEventType::FailedToLoad, 0,
                     filled ? std::string() : error));
}

// Turns true when the Loaded event is raised, not when Load is called, and is read under the lock
// because Raise writes the flag from an action of thread_.
bool AdSdkStandIn::IsLoaded(ports::AdKind kind) const {
    std::lock_guard lock(mutex_);
    return held_[Index(kind)];
}

void AdSdkStandIn::Drop(ports::AdKind kind) {
    std::lock_guard lock(mutex_);
    held_[Index(kind)] = false;
}

void AdSdkStandIn::SetPaid(std::string currency, long long value) {
    paidCurrency_ = std::move(currency);
    paidValue_ = value;
}

// Returns a new serial for success and failure alike; the events carry it, so the caller can match
// them to this call. Reasons for failure are tested in order and the first one wins.
int AdSdkStandIn::Show(ports::AdKind kind, const std::string& unit) {
    const int k = Index(kind);
    const int serial = ++serial_;
    ++shows_[k];
    std::string failure;
    if (showing_)
        failure = "Another ad is showing";
    else if (!IsLoaded(kind))
        failure = "Ad not ready";
    else if (scripts_[k].presentFails)
        failure = "Ad failed to present";
    {
        std::lock_guard lock(mutex_);
        // A show that goes ahead or fails to present uses up the held ad. When another ad is
        // showing or none is held, the flag stays as it was.
        if (failure.empty() || failure == "Ad failed to present") held_[k] = false;
    }
    if (!failure.empty()) {
        scripts_[k].presentFails = false;
        Queue(now_, Event(kind, ports::AdEventType::FailedToPresent, serial, failure));
        return serial;
    }
    showing_ = AdShowing{kind, unit, serial, now_, false};
    Queue(now_, Event(kind, ports::AdEventType::Presented, serial));
    Queue(now_, Event(kind, ports::AdEventType::Impression, serial));
    if (kind == ports::AdKind::AppOpen) {
        ports::AdEvent paid = Event(kind, ports::AdEventType::Paid, serial);
        paid.currency = paidCurrency_;
        paid.value = paidValue_;
        Queue(now_, paid);
    }
    if (overlay_) overlay_->Open(*showing_);
    return serial;
}

// Ends the showing ad; false means there was none. A rewarded video is paid at most once:
// rewardSent tells that Advance has already queued the reward, and when both are due here
// RewardEarned is queued before Closed.
bool AdSdkStandIn::Answer(bool reward) {
    if (!showing_) return false;
    // Copied first, because the reset below destroys the original.
    const AdShowing s = *showing_;
    showing_.reset();
    if (overlay_) overlay_->Close();
    if (s.kind == ports::AdKind::Rewarded && reward && !s.rewardSent)
        Queue(now_, Event(s.kind, ports::AdEventType::RewardEarned, s.serial));
    Queue(now_, Event(s.kind, ports::AdEventType::Closed, s.serial));
    return true;
}

void AdSdkStandIn::SetAppState(ports::AppState state) {
    thread_.Add(0, [this, state] { RaiseState(state); });
}

void AdSdkStandIn::CreateBanner(int slot, const std::string& unit, ports::BannerSize size, int position) {
    if (slot < 0 || slot > 2) return;
    AdBannerView& b = banners_[slot];
    // Replaces any banner in the slot but carries its load count on, one higher. The Loaded event
    // queued next does not set held_, which Raise sets for the other kinds.
    b = AdBannerView{true, unit, size, position, true, b.loads + 1};
    Queue(now_, Event(ports::AdKind::Banner, ports::AdEventType::Loaded));
}

void AdSdkStandIn::ShowBanner(int slot) {
    if (slot >= 0 && slot <= 2 && banners_[slot].exists) banners_[slot].visible = true;
}

void AdSdkStandIn::HideBanner(int slot) {
    if (slot >= 0 && slot <= 2) banners_[slot].visible = false;
}

void AdSdkStandIn::DestroyBanner(int slot) {
    if (slot >= 0 && slot <= 2) banners_[slot] = AdBannerView{false, {}, {}, 0, false, banners_[slot].loads};
}

void AdSdkStandIn::Advance(double now) {
    const double elapsed = now - now_;
    // now_ is set before thread_ advances, so what is queued from here on is measured from the new
    // time.
    now_ = now;
    thread_.Advance(elapsed);
    // A full-screen ad takes the keyboard as its overlay takes the pointer: the ride does not go on
    // steering, and Escape does not close the page under it.
    engine::Input::SetKeysCaptured(showing_.has_value());
    if (!showing_) return;
    AdShowing& s = *showing_;
    const double watched = now - s.started;
    // With rewardSeconds at 5 the reward comes in the first frame at or past 5 seconds, while the
    // ad is still open.
    if (s.kind == ports::AdKind::Rewarded && !s.rewardSent && watched >= rewardSeconds) {
        s.rewardSent = true;
        Queue(now_, Event(s.kind, ports::AdEventType::RewardEarned, s.serial));
    }
    if (overlay_) overlay_->Update(s, rewardSeconds - watched);
    if (autoAnswer_) {
        const bool rewarded = s.kind == ports::AdKind::Rewarded;
        // A rewarded video waits for its reward, already queued above by this frame, so Answer
        // adds just Closed. This call must stay last, as it resets showing_, which s refers to.
        if (watched >= (rewarded ? rewardSeconds : autoAnswerSeconds)) Answer(true);
    }
}

std::vector<std::string> AdSdkStandIn::RecentEvents() const {
    std::lock_guard lock(mutex_);
    return {recent_.begin(), recent_.end()};
}

void AdSdkStandIn::Remember(std::string line) {
    recent_.push_back(std::move(line));
    if (recent_.size() > kRecentEvents) recent_.pop_front();
}

// mutex_ is released before the sink is called, so a sink may call IsLoaded or Drop; held_ is
// already set by then, so the receiver of a full-screen ad's Loaded event can find it held.
void AdSdkStandIn::Raise(const ports::AdEvent& event) {
    {
        std::lock_guard lock(mutex_);
        if (event.type == ports::AdEventType::Loaded && event.kind != ports::AdKind::Banner)
            held_[Index(event.kind)] = true;
        std::string line = std::string(ports::AdKindName(event.kind)) + " " + ports::AdEventName(event.type);
        if (event.show) line += " #" + std::to_string(event.show);
        if (!event.error.empty()) line += ": " + event.error;
        Remember(std::move(line));
    }
    std::lock_guard sink(sinkMutex_);
    if (events_) events_(event);
}

void AdSdkStandIn::RaiseState(ports::AppState state) {
    {
        std::lock_guard lock(mutex_);
        Remember(std::string("app ") + ports::AppStateName(state));
    }
    std::lock_guard sink(sinkMutex_);
    if (states_) states_(state);
}

}  // namespace platform

namespace platform {
namespace {

using Json = nlohmann::json;

std::optional<ports::AdKind> KindNamed(const std::string& name) {
    for (int k = 0; k < AdSdkStandIn::kKinds; ++k)
        if (name == ports::AdKindName(static_cast<ports::AdKind>(k))) return static_cast<ports::AdKind>(k);
    return std::nullopt;
}

engine::Result<ports::AdKind> KindArg(const Json& value) {
    if (!value.is_string())
        return engine::Fail("an ad kind is a string: interstitial, rewarded, app_open or banner");
    auto kind = KindNamed(value.get<std::string>());
    if (!kind)
        return engine::Fail("unknown ad kind \"" + value.get<std::string>().substr(0, 40) +
                            "\": interstitial, rewarded, app_open or banner");
    return *kind;
}

engine::Result<double> Fraction(const Json& value, const char* what, double max) {
    if (!value.is_number()) return engine::Fail(std::string("\"") + what + "\" must be a number");
    const double v = value.get<double>();
    // Written as a negated range test so that a NaN is refused as well.
    if (!(v >= 0 && v <= max))
        return engine::Fail(std::string("\"") + what + "\" must be between 0 and " +
                            std::to_string(max).substr(0, 5));
    return v;
}

Json Status(const AdSdkStandIn& ads) {
    Json a;
    if (const auto& s = ads.Showing())
        a["showing"] = {{"kind", ports::AdKindName(s->kind)}, {"unit", s->unit}};
    else
        a["showing"] = nullptr;
    for (int k = 0; k < AdSdkStandIn::kKinds; ++k) {
        const auto kind = static_cast<ports::AdKind>(k);
        a[ports::AdKindName(kind)] = {
            {"held", ads.Held(kind)}, {"loads", ads.Loads(kind)}, {"shows", ads.Shows(kind)}};
    }
    // Empty slots are written as null, so the place in the array is still the slot number.
    Json banners = Json::array();
    for (int slot = 0; slot < 3; ++slot) {
        const AdBannerView& b = ads.Banner(slot);
        if (!b.exists) {
            banners.push_back(nullptr);
            continue;
        }
        banners.push_back(
            {{"size", {b.size.width, b.size.height}}, {"position", b.position}, {"visible", b.visible}});
    }
    a["banners"] = banners;
    a["events"] = ads.RecentEvents();
    return a;
}

// Checks and fills a copy, then stores it at the end, so a bad field leaves the kind's script as
// it was. Fields not given keep their values, but a given script replaces the steps still waiting.
engine::Result<void> ApplyKind(AdSdkStandIn& ads, const Json& r) {
    auto kind = KindArg(r["kind"]);
    if (!kind) return engine::Error{kind.error()};
    AdKindScript& s = ads.Script(*kind);
    AdKindScript next = s;
    if (r.contains("fill")) {
        auto v = Fraction(r["fill"], "fill", 1);
        if (!v) return engine::Error{v.error()};
        next.fill = *v;
    }
    if (r.contains("latency")) {
        auto v = Fraction(r["latency"], "latency", 3600);
        if (!v) return engine::Error{v.error()};
        next.latency = *v;
    }
    if (r.contains("error")) {
        if (!r["error"].is_string()) return engine::Fail("\"error\" must be a string");
        next.error = r["error"].get<std::string>().substr(0, 200);
    }
    if (r.contains("script")) {
        if (!r["script"].is_array() || r["script"].size() > 1000)
            return engine::Fail("\"script\" is an array of at most 1000 \"fill\" or \"fail\"");
        next.script.clear();
        for (const Json& step : r["script"]) {
            if (step != "fill" && step != "fail")
                return engine::Fail("\"script\" steps are \"fill\" or \"fail\"");
            next.script.push_back(step == "fill");
        }
    }
    if (r.contains("present")) {
        if (r["present"] != "fail" && r["present"] != "ok")
            return engine::Fail("\"present\" is \"fail\" or \"ok\"");
        next.presentFails = r["present"] == "fail";
    }
    s = std::move(next);
    return engine::Ok();
}

}  // namespace

AdSdkStandIn& InstallAdSdkStandIn(engine::World& world, engine::Driver* driver, AdReportFn report,
                                  std::uint64_t seed) {
    auto made = std::make_unique<AdSdkStandIn>(seed);
    // Taken before the move hands the object to Install; the callbacks below keep this pointer, so
    // the object must live as long as they can run.
    AdSdkStandIn* ads = made.get();
    ports::Install<ports::AdSdkPort>(world, std::move(made));
    // A press on the close button answers without a reward; a rewarded video that ran long enough
    // was given its own by Advance.
    ads->AttachOverlay(std::make_unique<AdOverlay>(world, [ads] { ads->Answer(false); }));
    world.AddFrameHook(engine::FramePhase::Input, [ads] { ads->Advance(engine::Time::unscaledTime); });
    engine::Application::AddPauseListener([ads](bool paused) {
        ads->SetAppState(paused ? ports::AppState::Background : ports::AppState::Foreground);
    });
    engine::Application::AddQuitListener([ads] { ads->Stop(); });
    if (driver) AddAdCommands(*driver, *ads, std::move(report));
    return *ads;
}

// Applies the request in a fixed order, seed, kind settings, drop, paid, answer, and builds the
// status last, so the reply shows the state after them. Seeding with a kind also goes through
// ApplyKind, which changes nothing when no other field is given.
void AddAdCommands(engine::Driver& driver, AdSdkStandIn& ads, AdReportFn report) {
    driver.AddCommand(
        "ads", "the ad SDK stand-in: what shows, held and loads per kind, banners, recent events; steers it",
        [&ads, report](const Json& r) -> engine::Result<Json> {
            if (r.contains("seed")) {
                if (!r["seed"].is_number_unsigned())
                    return engine::Fail("\"seed\" must be a non-negative integer");
                // With "kind", that kind's draws alone; without, every kind's.
                if (r.contains("kind")) {
                    auto kind = KindArg(r["kind"]);
                    if (!kind) return engine::Error{kind.error()};
                    ads.SeedKind(*kind, r["seed"].get<std::uint64_t>());
                } else {
                    ads.Seed(r["seed"].get<std::uint64_t>());
                }
            }
            if (r.contains("kind"))
                if (auto ok = ApplyKind(ads, r); !ok) return engine::Error{ok.error()};
            if (r.contains("drop")) {
                auto kind = KindArg(r["drop"]);
                if (!kind) return engine::Error{kind.error()};
                ads.Drop(*kind);
            }
            if (r.contains("paid")) {
                const Json& p = r["paid"];
                if (!p.is_object() || !p.contains("currency") || !p["currency"].is_string() ||
                    !p.contains("value") || !p["value"].is_number_integer())
                    return engine::Fail("\"paid\" is {\"currency\": text, \"value\": integer micros}");
                ads.SetPaid(p["currency"].get<std::string>().substr(0, 8), p["value"].get<long long>());
            }
            if (r.contains("answer")) {
                if (r["answer"] != "reward" && r["answer"] != "close")
                    return engine::Fail("\"answer\" is \"reward\" or \"close\"");
                if (!ads.Answer(r["answer"] == "reward")) return engine::Fail("no ad is showing");
            }
            Json answer = Status(ads);
            if (r.value("report", false)) {
                if (!report) return engine::Fail("no ad report in this run");
                answer["report"] = report(ads);
            }
            return answer;
        });
}

}  // namespace platform
