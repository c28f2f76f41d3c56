#pragma once
// The desktop stand-in for the games service. Sign-in, screens and reports are recorded as calls (and
// appended as JSON lines to <folder>/calls.jsonl); saved games are files in <folder>/saved/, one
// "<name>.data" each, so they outlast a run as a cloud save does. A script sets the outcome of later
// calls, their latency in game seconds, saved games and conflicts.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Result.h"
#include "platform/LaterQueue.h"
#include "platform/ports/GamesServicePort.h"

namespace engine {
class Driver;
class World;
}  // namespace engine

namespace platform {

class NativePluginStandIn;

class GamesStandIn final : public ports::GamesServicePort {
public:
    using Json = nlohmann::json;

    GamesStandIn(engine::World& world, std::string folder);

    void SetDebugLogging(bool on) override;
    void Authenticate(SignInCallback answer) override;
    void ShowLeaderboard(const std::string& id) override;
    void ShowAchievements() override;
    void ReportScore(const std::string& id, std::int64_t score) override;
    void ReportProgress(const std::string& id, double progress) override;
    void Increment(const std::string& id, int steps) override;
    void OpenSavedGame(const std::string& name, StatusCallback answer) override;
    void ReadSavedGame(const std::string& name, ReadCallback answer) override;
    void CommitSavedGame(const std::string& name, std::vector<std::uint8_t> bytes,
                         StatusCallback answer) override;

    // Fields: signin (success, internal, cancelled, ask), open/read/commit (success, timeout, internal,
    // auth, bad_input), latency, saved ({name: text or null}), conflict ({name: [{data, saved}, ...]}).
    // A bad field is an error and changes nothing.
    engine::Result<void> SetScript(const Json& script);
    // With the overlay given, an "ask" sign-in shows the account picker there as a dialog; its "Sign in"
    // answers success, its "Cancel" (or the back key) cancelled.
    void ShowDialogsOn(NativePluginStandIn* overlay) { dialogs_ = overlay; }
    // "ask": answers the sign-in waiting for one (success, internal, cancelled); closes the picker.
    engine::Result<void> Answer(const std::string& outcome);
    Json State() const;
    void Tick(double seconds) { later_.Tick(seconds); }
    // The saved game's bytes on disk; none when there is no such game.
    std::optional<std::vector<std::uint8_t>> SavedBytes(const std::string& name) const;

private:
    void Record(Json line);
    std::string PathOf(const std::string& name) const;
    bool WriteSaved(const std::string& name, const std::vector<std::uint8_t>& bytes);

    struct Version {
        std::string data;
        double saved = 0;
    };
    std::string folder_;
    std::string signin_ = "success";
    ports::SavedGameStatus open_ = ports::SavedGameStatus::Success, read_ = ports::SavedGameStatus::Success,
                           commit_ = ports::SavedGameStatus::Success;
    double latency_ = 0;
    std::map<std::string, std::vector<Version>> conflicts_;
    std::map<std::string, int> commits_;
    std::vector<Json> resolved_;
    std::vector<Json> calls_;
    bool signedIn_ = false;
    std::vector<SignInCallback> asking_;
    NativePluginStandIn* dialogs_ = nullptr;
    int dialogId_ = 0;  // the picker on the overlay; 0: none
    LaterQueue later_;
};

// {"cmd":"games"}: the state; "script":{...} first sets later outcomes; "answer" answers an "ask".
void AddGamesCommands(engine::Driver& driver, GamesStandIn& standIn);

}  // namespace platform
