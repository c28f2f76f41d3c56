/*
 * Turns each analytics call into a numbered JSON line held in memory and appends the new lines to
 * one file per service. The port's methods go through Record, which adds to lines_ and counts the
 * line in unflushed_; Flush writes that tail and resets the count, while State only reads the
 * lines. Calls that expect an answer give Later a closure, which waits in answers_ for the
 * script's latency as Tick passes game time. The script is read when a call is made, so SetScript
 * changes later calls and not answers already queued.
 */
#include "platform/AnalyticsStandIn.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/Application.h"
#include "engine/Driver.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace platform {
namespace {

constexpr const char* kLog = "analytics stand-in";
// A long run keeps its whole record in the files; memory keeps the newest calls only.
constexpr std::size_t kMaxLinesHeld = 20000;

// Keys and tokens read masked wherever the stand-in shows them.
std::string Masked(const std::string& secret) {
    // An empty secret stays empty, so a record still tells "not set" from "set"; the mask has the
    // same length for every secret.
    return secret.empty() ? "" : "***";
}

}  // namespace

const char* AnalyticsStandIn::NameOf(Service s) {
    switch (s) {
        case Service::Firebase:
            return "firebase";
        case Service::GameAnalytics:
            return "gameanalytics";
        case Service::AppsFlyer:
            return "appsflyer";
    }
    return "firebase";
}

AnalyticsStandIn::AnalyticsStandIn(engine::World& world, std::string folder, AnswerThread::Post post)
    : world_(world), folder_(std::move(folder)), answers_(std::move(post)) {
    world.AddFrameHook(engine::FramePhase::EndOfFrame, [this] {
        Tick(engine::Time::deltaTime);
        Flush();
        UpdateOverlay();
    });
    pauseToken_ = engine::Application::AddPauseListener([this](bool paused) {
        if (paused) Flush();
    });
    // Answers stop before the last write, so their thread is no longer at work when the remaining
    // lines go out.
    quitToken_ = engine::Application::AddQuitListener([this] {
        answers_.Stop();
        Flush();
    });
}

// The listeners hold this, so they go first. After a quit, Stop runs here a second time, and Flush
// returns at once unless something was recorded since.
AnalyticsStandIn::~AnalyticsStandIn() {
    engine::Application::RemoveListener(pauseToken_);
    engine::Application::RemoveListener(quitToken_);
    answers_.Stop();
    Flush();
}

// Numbers start at 1 and are shared by the three services. Nothing here locks, so calls must come
// from the thread that runs the frame hooks.
void AnalyticsStandIn::Record(Service service, Json line) {
    // Lines are turned into text only when they are appended, at the end of the frame.
    line["seq"] = ++seq_;
    lines_.emplace_back(service, std::move(line));
    ++unflushed_;
    if (lines_.size() > kMaxLinesHeld) {
        // Only lines already flushed may go. At 20001 lines with 5 unflushed, 10000 are dropped;
        // with 15000 unflushed, only 5001 are. Dropping half at a time keeps the costly erase at
        // the vector's front rare.
        const std::size_t drop = std::min(kMaxLinesHeld / 2, lines_.size() - unflushed_);
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(drop));
    }
}

void AnalyticsStandIn::Later(std::function<void()> answer) {
    answers_.Add(script_.latency, std::move(answer));
}

void AnalyticsStandIn::Tick(double seconds) {
    answers_.Advance(seconds);
}

// The status is copied now, so a script set while the answer waits doesn't alter it. Without a
// callback an answer is still queued, and counts in Waiting().
void AnalyticsStandIn::CheckDependencies(StatusCallback answer) {
    Record(Service::Firebase, {{"call", "checkDependencies"}});
    std::string status = script_.dependencies;
    Later([answer = std::move(answer), status] {
        if (answer) answer(status);
    });
}

// Each answer is queued only if the script has its text and the caller gave its callback. The
// scripted dependency status isn't looked at here: listening only after a good check is up to the
// caller.
void AnalyticsStandIn::ListenMessaging(TextCallback onToken, TextCallback onMessage) {
    Record(Service::Firebase, {{"call", "listenMessaging"}});
    if (!script_.token.empty() && onToken) Later([onToken, token = script_.token] { onToken(token); });
    if (!script_.message.empty() && onMessage)
        Later([onMessage, from = script_.message] { onMessage(from); });
}

// An empty map is written as {}, and a map's sorted keys give equal calls the same text.
void AnalyticsStandIn::LogEvent(const std::string& name, const std::map<std::string, long long>& params) {
    Record(Service::Firebase, {{"call", "logEvent"}, {"name", name}, {"params", Json(params)}});
}

void AnalyticsStandIn::InitGameAnalytics() {
    Record(Service::GameAnalytics, {{"call", "init"}});
}

void AnalyticsStandIn::DesignEvent(const std::string& name, std::optional<float> value) {
    Json line = {{"call", "designEvent"}, {"name", name}};
    // The key is left out when there is no value, so a recorded 0 means that 0 was passed.
    if (value) line["value"] = *value;
    Record(Service::GameAnalytics, std::move(line));
}

void AnalyticsStandIn::ProgressionEvent(int status, const std::string& progression) {
    Record(Service::GameAnalytics,
           {{"call", "progressionEvent"}, {"status", status}, {"progression", progression}});
}

void AnalyticsStandIn::InitAppsFlyer(const std::string& devKey, const std::string& appId) {
    // The key is masked before it is recorded, so neither the files nor State ever hold it; appId
    // is kept as given.
    Record(Service::AppsFlyer, {{"call", "init"}, {"devKey", Masked(devKey)}, {"appId", appId}});
}

void AnalyticsStandIn::StartAppsFlyer() {
    Record(Service::AppsFlyer, {{"call", "start"}});
}

void AnalyticsStandIn::TrackEvent(const std::string& name, const std::map<std::string, std::string>& values) {
    Record(Service::AppsFlyer, {{"call", "trackEvent"}, {"name", name}, {"values", Json(values)}});
}

engine::Result<void> AnalyticsStandIn::SetScript(const Json& script) {
    if (!script.is_object()) return engine::Fail("analytics script: expected an object");
    // Changes go to a copy that replaces script_ only after every field has passed.
    // {"latency":2,"token":5} fails at the token and leaves the old latency in force.
    Script next = script_;
    for (const auto& [key, value] : script.items()) {
        if (key == "dependencies" || key == "token" || key == "message") {
            if (!value.is_string()) return engine::Fail("analytics script: " + key + ": expected text");
            std::string text = value.get<std::string>();
            if (text.size() > 4096)
                return engine::Fail("analytics script: " + key + ": longer than 4096 bytes");
            (key == "dependencies" ? next.dependencies : key == "token" ? next.token : next.message) = text;
        } else if (key == "latency") {
            // The type is tested first because get<double>() throws on text. Both 0 and 3600 are
            // accepted.
            if (!value.is_number() || value.get<double>() < 0 || value.get<double>() > 3600)
                return engine::Fail("analytics script: latency: expected seconds from 0 to 3600");
            next.latency = value.get<double>();
        } else {
            return engine::Fail("analytics script: unknown field \"" + key +
                                "\" (dependencies, latency, token, message)");
        }
    }
    script_ = next;
    return engine::Ok();
}

// Each line held is copied twice, into "calls" and into its service's list. Lines that Record has
// dropped are found only in the files. The lists are created up front, so a service without calls
// answers [].
AnalyticsStandIn::Json AnalyticsStandIn::State() const {
    Json state = {{"calls", Json::array()},
                  {"firebase", Json::array()},
                  {"gameanalytics", Json::array()},
                  {"appsflyer", Json::array()}};
    for (const auto& [service, line] : lines_) {
        state["calls"].push_back(line);
        state[NameOf(service)].push_back(line);
    }
    state["script"] = {{"dependencies", script_.dependencies},
                       {"latency", script_.latency},
                       {"token", Masked(script_.token)},
                       {"message", script_.message}};
    state["folder"] = folder_;
    return state;
}

bool AnalyticsStandIn::Flush() {
    if (unflushed_ == 0) return true;
    std::error_code ec;
    // An error here isn't reported by itself: without the folder the files fail to open, and the
    // check after writing catches that.
    std::filesystem::create_directories(folder_, ec);
    std::map<Service, std::string> chunks;
    // The unflushed lines are the last ones: with 50 held and 3 unflushed, this takes 47 to 49.
    // Grouping them by service opens each file once per flush.
    for (std::size_t i = lines_.size() - unflushed_; i < lines_.size(); ++i)
        chunks[lines_[i].first] +=
            lines_[i].second.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    // Reset before writing, so lines that fail to reach a file are not tried again and the backlog
    // cannot grow; they stay in memory for State.
    unflushed_ = 0;
    bool ok = true;
    for (const auto& [service, text] : chunks) {
        const std::string path = folder_ + "/" + NameOf(service) + ".jsonl";
        // Append mode keeps the lines of earlier runs, so "seq" starts again from 1 partway
        // through a file.
        std::ofstream out(path, std::ios::app | std::ios::binary);
        out << text;
        // A stream that never opened fails here too. The loop goes on, so one bad file doesn't
        // cost the other services their lines.
        if (!out.flush()) {
            engine::Log::Error(kLog) << path << ": cannot append; " << text.size() << " bytes of calls lost";
            ok = false;
        }
    }
    return ok;
}

void AddAnalyticsCommands(engine::Driver& driver, AnalyticsStandIn& standIn) {
    driver.AddCommand("analytics", "analytics calls by service; \"script\" sets later answers",
                      [&standIn](const engine::Driver::Json& r) -> engine::Result<engine::Driver::Json> {
                          // The script is applied before the state is read, so the reply shows the
                          // new settings; a rejected script answers with its error alone. The
                          // command keeps a reference, so standIn must outlive its use by the
                          // driver.
                          if (r.contains("script"))
                              if (auto set = standIn.SetScript(r["script"]); !set)
                                  return engine::Fail(set.error());
                          return standIn.State();
                      });
}

}  // namespace platform
