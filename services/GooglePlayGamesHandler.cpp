/*
 * Signs the player in to the games service and runs what the sign-in was asked for: a leaderboard,
 * the achievements, or the reconciling of the local record with the saved game. Each stage is a
 * callback from the port: SignIn leads to OnAuthenticated, and for cloud data on through
 * OpenSavedGames, OnOpened and OnRead to FinishCloudStep. cloudStepRunning_ is set for the length
 * of that chain and refuses a second one, so each path out of it has to end in FinishCloudStep.
 */
#include "services/GooglePlayGamesHandler.h"

#include <chrono>
#include <filesystem>

#include "engine/ByName.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Refs.h"
#include "engine/Registry.h"
#include "engine/Settings.h"
#include "engine/World.h"
#include "platform/ports/GamesServicePort.h"
#include "platform/ports/Port.h"
#include "services/CloudSave.h"
#include "services/GameConstants_Velmora.h"
#include "services/GameDataHandler.h"
#include "services/ServicesCalls.h"

namespace services {
namespace {
constexpr const char* kLog = "GooglePlayGames";

ports::GamesServicePort& Port(engine::Component& c) {
    return ports::Of<ports::GamesServicePort>(c.gameObject().world());
}
}  // namespace

GooglePlayGamesHandler* GooglePlayGamesHandler::Instance = nullptr;

void GooglePlayGamesHandler::Register(engine::Registry& r) {
    using Self = GooglePlayGamesHandler;
    r.Class<Self>("GooglePlayGamesHandler")
        .Field("isInitialized", &Self::isInitialized)
        .Field("signInType", &Self::signInType)
        .Field("isSignIn", &Self::isSignIn)
        .Field("leaderboardId", &Self::leaderboardId)
        .Operation("Initialize", &Self::Initialize)
        .Operation("SignIn", &Self::SignIn)
        .Operation("ReportScore", &Self::ReportScore)
        .Operation("ReportProgress", &Self::ReportProgress)
        .Operation("IncrementAchievement", &Self::IncrementAchievement)
        .Operation("OpenSavedGames", &Self::OpenSavedGames)
        .Operation("Logout", &Self::Logout);
    r.Static("GooglePlayGamesHandler.Instance", &Self::Instance);
}

void GooglePlayGamesHandler::Awake() {
    Instance = this;
    // A leaderboard id that is already set before Awake wins over the setting.
    if (leaderboardId.empty())
        leaderboardId = engine::Settings::Current().GetString("games_leaderboard_coins");
}

void GooglePlayGamesHandler::OnDestroy() {
    // A handler destroyed after another one has taken over Instance must not clear the newer one.
    if (Instance == this) Instance = nullptr;
}

void GooglePlayGamesHandler::SignIn(SignInType type) {
    if (IsOnline()) {
        // OnAuthenticated reads this field when the answer arrives, so it has to be stored before
        // the request goes out. Offline it keeps its earlier value, and the player sees a toast
        // unless the type is NONE.
        signInType = type;
        // The SDK's own debug output is for development builds only.
        Port(*this).SetDebugLogging(engine::Settings::Current().GetBool("games_debug_logging", false));
        // The answer may come after this handler is gone; the callback then gets null from the Ref
        // and does nothing. The cloud callbacks below rely on the same check.
        engine::Ref<GooglePlayGamesHandler> self(this);
        Port(*this).Authenticate([self](ports::SignInStatus status) {
            if (auto* games = self.Get()) games->OnAuthenticated(status == ports::SignInStatus::Success);
        });
        return;
    }
    if (type != SignInType::NONE) ShowFacadeToast("Internet Not Available");
}

void GooglePlayGamesHandler::OnAuthenticated(bool success) {
    // Set before PluginManager is called, so that code run by OnSignIn already sees the new state.
    isSignIn = success;
    engine::ByName::CallLive("PluginManager", "OnSignIn", engine::Arg(success));
    engine::Log::Error(kLog) << "Authentication::::" << (success ? "True" : "False");
    // A failed sign-in stops here: no cloud step starts and isInitialized keeps its value.
    if (!success) return;
    switch (signInType) {
        case SignInType::LEADERBOARD:
            Port(*this).ShowLeaderboard(leaderboardId);
            break;
        case SignInType::ACHEIVMENTS:
            Port(*this).ShowAchievements();
            break;
        case SignInType::CLOUD_DATA:
            OpenSavedGames(kSavedGameName);
            engine::Log::Info(kLog) << "Login Success";
            break;
        case SignInType::NONE:
            break;
    }
}

bool GooglePlayGamesHandler::MaySend() const {
    // Checked anew for each report. A report refused here is dropped, not queued for later.
    return IsOnline() && isSignIn;
}

void GooglePlayGamesHandler::ReportScore(std::string id, std::int64_t score) {
    if (MaySend()) Port(*this).ReportScore(id, score);
}

void GooglePlayGamesHandler::ReportProgress(std::string id, double progress) {
    if (MaySend()) Port(*this).ReportProgress(id, progress);
}

void GooglePlayGamesHandler::IncrementAchievement(std::string id, int steps) {
    if (MaySend()) Port(*this).Increment(id, steps);
}

void GooglePlayGamesHandler::Logout() {
    // Makes no call to the port; clearing the flag is what stops the reports, until a later
    // sign-in succeeds.
    isSignIn = false;
    engine::ByName::CallLive("PluginManager", "OnSignOut", engine::Arg(false));
}

void GooglePlayGamesHandler::OpenSavedGames(std::string name) {
    if (cloudStepRunning_) {
        engine::Log::Warn(kLog) << "a cloud step is running; the request for \"" << name.substr(0, 64)
                                << "\" is ignored";
        return;
    }
    // Set before the port is called: if the port answered within the call, FinishCloudStep would
    // clear the flag first, and setting it afterwards would block each later request.
    cloudStepRunning_ = true;
    engine::Ref<GooglePlayGamesHandler> self(this);
    Port(*this).OpenSavedGame(name, [self, name](ports::SavedGameStatus status) {
        if (auto* games = self.Get()) games->OnOpened(name, static_cast<int>(status));
    });
}

void GooglePlayGamesHandler::OnOpened(const std::string& name, int status) {
    // The header declares the status as a plain int and does not name the port's enum, hence the
    // casts here and in OnRead.
    if (static_cast<ports::SavedGameStatus>(status) != ports::SavedGameStatus::Success) {
        engine::Log::Warn(kLog) << "saved game \"" << name << "\" did not open ("
                                << ports::SavedGameStatusName(static_cast<ports::SavedGameStatus>(status))
                                << ")";
        // A failure ends the step as well; otherwise cloudStepRunning_ would stay true and
        // start-up would get no hand-off from here.
        FinishCloudStep();
        return;
    }
    engine::Ref<GooglePlayGamesHandler> self(this);
    Port(*this).ReadSavedGame(name, [self, name](ports::SavedGameStatus s, std::vector<std::uint8_t> bytes) {
        if (auto* games = self.Get()) games->OnRead(name, static_cast<int>(s), bytes);
    });
}

void GooglePlayGamesHandler::OnRead(const std::string& name, int status,
                                    const std::vector<std::uint8_t>& bytes) {
    const auto s = static_cast<ports::SavedGameStatus>(status);
    GameDataHandler* data = GameDataHandler::Instance;
    if (s != ports::SavedGameStatus::Success || !data) {
        engine::Log::Warn(kLog) << "saved game \"" << name << "\" was not read ("
                                << (data ? ports::SavedGameStatusName(s) : "no player-data handler") << ")";
        FinishCloudStep();
        return;
    }
    // Reads the record from the file, not the one in memory. The call also notes why a file was
    // unreadable, which KeepUnreadableAside uses below; that has to happen before CheckInItSave
    // writes over the file.
    const std::string localText = data->getLocalGameData(GameConstants_Velmora::LocalGameDataPath);
    CloudOutcome outcome = Reconcile(bytes, localText);
    for (const CloudLine& line : outcome.lines) engine::Log::Write(line.level, kLog, line.text);
    data->KeepUnreadableAside();
    // CheckInItSave writes whatever GameData holds, so the reconciled record has to be in place
    // first. Only outcome.record is moved from; commit and replacedCloud are still used below.
    data->GameData = std::make_unique<GameData>(std::move(outcome.record));
    data->CheckInItSave();
    if (outcome.commit) {
        // When the commit replaces a cloud record, that record is first kept in the folder of the
        // local file. If this fails, only the commit is skipped: the reconciled record is already
        // in memory and handed to the local save.
        if (outcome.replacedCloud) {
            const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
            const std::string folder =
                std::filesystem::path(GameConstants_Velmora::LocalGameDataPath).parent_path().string();
            auto kept = KeepCloudCopy(folder, *outcome.replacedCloud, now);
            if (!kept) {
                // Without a copy on disk the commit would be the end of that cloud record.
                engine::Log::Error(kLog) << kept.error() << "; the cloud copy is not replaced";
                FinishCloudStep();
                return;
            }
            engine::Log::Info(kLog) << "the cloud copy this commit replaces is kept as " << *kept;
        }
        // The step does not wait for the commit: the empty callback ignores its result, and
        // FinishCloudStep runs right away.
        Port(*this).CommitSavedGame(name, std::move(*outcome.commit), [](ports::SavedGameStatus) {});
    }
    FinishCloudStep();
}

void GooglePlayGamesHandler::FinishCloudStep() {
    // Both fields change before the hand-off, so that code it runs sees the step as finished and
    // can request another.
    cloudStepRunning_ = false;
    isInitialized = true;
    HandOffFromStartUp(gameObject().world(), "cloud step");
}

}  // namespace services
