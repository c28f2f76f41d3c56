#pragma once
// The games service (sign-in, leaderboard and achievement screens, reports, saved games) as the game
// calls it. Every answer reaches the caller on the main thread.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace ports {

enum class SignInStatus { Success, InternalError, Canceled };
enum class SavedGameStatus { Success, Timeout, InternalError, AuthenticationError, BadInputError };

inline const char* SavedGameStatusName(SavedGameStatus s) {
    switch (s) {
        case SavedGameStatus::Success:
            return "success";
        case SavedGameStatus::Timeout:
            return "timeout";
        case SavedGameStatus::InternalError:
            return "internal";
        case SavedGameStatus::AuthenticationError:
            return "auth";
        case SavedGameStatus::BadInputError:
            return "bad_input";
    }
    return "internal";
}

struct GamesServicePort {
    using SignInCallback = std::function<void(SignInStatus)>;
    using StatusCallback = std::function<void(SavedGameStatus)>;
    using ReadCallback = std::function<void(SavedGameStatus, std::vector<std::uint8_t> bytes)>;

    virtual ~GamesServicePort() = default;

    virtual void SetDebugLogging(bool on) = 0;
    virtual void Authenticate(SignInCallback answer) = 0;
    virtual void ShowLeaderboard(const std::string& id) = 0;
    virtual void ShowAchievements() = 0;
    // Completions carry only a success flag, which the game ignores.
    virtual void ReportScore(const std::string& id, std::int64_t score) = 0;
    virtual void ReportProgress(const std::string& id, double progress) = 0;
    virtual void Increment(const std::string& id, int steps) = 0;
    // Opens a saved game by name, from the cache or the network; a conflict resolves to the most
    // recently saved version.
    virtual void OpenSavedGame(const std::string& name, StatusCallback answer) = 0;
    // Reads the opened game's bytes.
    virtual void ReadSavedGame(const std::string& name, ReadCallback answer) = 0;
    // Replaces the opened game's bytes; the metadata change sets nothing.
    virtual void CommitSavedGame(const std::string& name, std::vector<std::uint8_t> bytes,
                                 StatusCallback answer) = 0;

    static GamesServicePort& Null();
};

// Nobody installed a games service: each kind of call logs once; sign-in and saved games fail.
class NullGamesServicePort final : public GamesServicePort {
public:
    void SetDebugLogging(bool) override {}
    void Authenticate(SignInCallback answer) override {
        Once("Authenticate");
        if (answer) answer(SignInStatus::InternalError);
    }
    void ShowLeaderboard(const std::string&) override { Once("ShowLeaderboard"); }
    void ShowAchievements() override { Once("ShowAchievements"); }
    void ReportScore(const std::string&, std::int64_t) override { Once("ReportScore"); }
    void ReportProgress(const std::string&, double) override { Once("ReportProgress"); }
    void Increment(const std::string&, int) override { Once("Increment"); }
    void OpenSavedGame(const std::string&, StatusCallback answer) override {
        Once("OpenSavedGame");
        if (answer) answer(SavedGameStatus::InternalError);
    }
    void ReadSavedGame(const std::string&, ReadCallback answer) override {
        Once("ReadSavedGame");
        if (answer) answer(SavedGameStatus::InternalError, {});
    }
    void CommitSavedGame(const std::string&, std::vector<std::uint8_t>, StatusCallback answer) override {
        Once("CommitSavedGame");
        if (answer) answer(SavedGameStatus::InternalError);
    }

private:
    void Once(const char* call) {
        if (logged_.emplace(call, true).second)
            engine::Log::Warn("games") << call << ": no games service is installed; nothing done";
    }
    std::map<std::string, bool> logged_;
};

inline GamesServicePort& GamesServicePort::Null() {
    static NullGamesServicePort port;
    return port;
}

}  // namespace ports
