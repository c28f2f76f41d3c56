#pragma once
// The desktop stand-in for the three analytics SDKs. Every call becomes one JSON line in
// <folder>/firebase.jsonl, gameanalytics.jsonl or appsflyer.jsonl, with one "seq" over all three so the
// order across services shows. Lines are buffered and appended at the end of each frame and at pause
// and quit. A script (driver or test) sets what the dependency check answers, after how many seconds of
// game time, and the messaging token and message that follow a successful check.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Refs.h"
#include "engine/Result.h"
#include "platform/AnswerThread.h"
#include "platform/ports/AnalyticsPort.h"

namespace engine {
class Driver;
class Text;
class World;
}  // namespace engine

namespace platform {

class AnalyticsStandIn final : public ports::AnalyticsPort {
public:
    using Json = nlohmann::json;
    enum class Service { Firebase, GameAnalytics, AppsFlyer };
    // The service's short name: its file's name (<name>.jsonl), its list in the driver's answer.
    static const char* NameOf(Service s);

    struct Script {
        std::string dependencies = "available";
        double latency = 0;   // game seconds before an answer
        std::string token;    // messaging token sent after a good check; empty: none
        std::string message;  // sender of one message sent after a good check; empty: none
    };

    // Writes under `folder` (created on the first flush); hooks into `world`'s frames. `post` runs on
    // the stand-in's thread and queues an answer for the main thread.
    AnalyticsStandIn(engine::World& world, std::string folder, AnswerThread::Post post);
    ~AnalyticsStandIn() override;

    void CheckDependencies(StatusCallback answer) override;
    void ListenMessaging(TextCallback onToken, TextCallback onMessage) override;
    void LogEvent(const std::string& name, const std::map<std::string, long long>& params) override;
    void InitGameAnalytics() override;
    void DesignEvent(const std::string& name, std::optional<float> value) override;
    void ProgressionEvent(int status, const std::string& progression) override;
    void InitAppsFlyer(const std::string& devKey, const std::string& appId) override;
    void StartAppsFlyer() override;
    void TrackEvent(const std::string& name, const std::map<std::string, std::string>& values) override;

    // Fields absent from `script` keep their value; a field of the wrong type is an error and changes
    // nothing.
    engine::Result<void> SetScript(const Json& script);
    const Script& script() const { return script_; }
    // {"calls":[...], "firebase":[...], "gameanalytics":[...], "appsflyer":[...]}: every line so far.
    Json State() const;
    // Appends the buffered lines to their files; false (one error line) when a file cannot be written.
    bool Flush();
    // Releases due answers to the stand-in's thread: called at the end of every frame with that frame's
    // game time; returns once they are posted.
    void Tick(double seconds);
    // Answers not yet handed to the main thread.
    std::size_t Waiting() const { return answers_.Waiting(); }
    const std::string& folder() const { return folder_; }

    // The window's overlay (F4 toggles it): the newest calls, one line each ("#12 firebase logEvent
    // Level_Completed {"level_no":3}").
    bool OverlayShown() const { return overlayShown_; }
    void ShowOverlay(bool shown) { overlayShown_ = shown; }
    std::string OverlayText() const;
    static std::string OverlayLine(Service service, const Json& line);

private:
    void Record(Service service, Json line);
    void Later(std::function<void()> answer);
    void UpdateOverlay();  // each frame: F4, then the shown lines

    engine::World& world_;
    bool overlayShown_ = false;
    engine::ObjectRef overlay_;
    engine::Ref<engine::Text> overlayText_;

    std::string folder_;
    Script script_;
    std::uint64_t seq_ = 0;
    std::vector<std::pair<Service, Json>> lines_;  // every call, for the driver and tests
    std::size_t unflushed_ = 0;                    // the newest lines not yet appended to their files
    AnswerThread answers_;
    std::uint64_t pauseToken_ = 0, quitToken_ = 0;
};

// {"cmd":"analytics"} answers the state; "script":{...} first sets outcomes of later calls.
void AddAnalyticsCommands(engine::Driver& driver, AnalyticsStandIn& standIn);

}  // namespace platform
