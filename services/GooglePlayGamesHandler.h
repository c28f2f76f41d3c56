#pragma once
// The games service: sign-in, its leaderboard and achievement screens, score and achievement reports,
// and the cloud step that reconciles the player record with the saved game "GameName". Callers reach it
// through the facade. Reports and increments go out only while signed in and online: after Logout the
// service itself stays signed in, so the game stops sending rather than keep posting for a player who
// signed out.
#include <cstdint>
#include <string>

#include "engine/Component.h"

namespace engine {
class Registry;
}

namespace services {

enum class SignInType : int { LEADERBOARD = 0, ACHEIVMENTS = 1, CLOUD_DATA = 2, NONE = 3 };

class GooglePlayGamesHandler : public engine::Behaviour {
public:
    static GooglePlayGamesHandler* Instance;
    static constexpr const char* kSavedGameName = "GameName";
    bool isInitialized = false;  // the cloud step finished, whatever its outcome
    SignInType signInType = SignInType::NONE;
    bool isSignIn = false;
    std::string leaderboardId;  // the built-in leaderboard: the "games_leaderboard_coins" setting

    void Initialize(SignInType type) { SignIn(type); }
    void SignIn(SignInType type);
    void OnAuthenticated(bool success);
    void ReportScore(std::string id, std::int64_t score);
    void ReportProgress(std::string id, double progress);
    void IncrementAchievement(std::string id, int steps);
    void OpenSavedGames(std::string name);
    void Logout();
    bool cloudStepRunning() const { return cloudStepRunning_; }

    void Awake() override;
    void OnDestroy() override;
    static void Register(engine::Registry& r);

private:
    bool MaySend() const;
    void OnOpened(const std::string& name, int status);
    void OnRead(const std::string& name, int status, const std::vector<std::uint8_t>& bytes);
    void FinishCloudStep();
    bool cloudStepRunning_ = false;
};

}  // namespace services
