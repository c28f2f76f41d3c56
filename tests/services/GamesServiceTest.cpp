/*
 * Drives the games handler through sign-in, the cloud save step and score reports against a
 * scripted games port, and checks how cloud records are encoded and copied. The fixture puts the
 * real handlers beside a probe facade on one game object, over a temporary folder used as the
 * player's data path. A typical test gives the port a script, calls the handler, steps the world
 * so that the answers arrive, and then compares the handler's flags, what the facade was told, the
 * port's call list and the files on disk. The handlers' Instance pointers are static and outlive a
 * test, so set-up and tear-down both clear them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "FacadeProbe.h"
#include "GameDataSamples.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/json/Record.h"
#include "platform/GamesStandIn.h"
#include "platform/NativePluginStandIn.h"
#include "platform/ports/Port.h"
#include "services/CloudSave.h"
#include "services/GameConstants_Velmora.h"
#include "services/GameDataFile.h"
#include "services/GameDataHandler.h"
#include "services/GooglePlayGamesHandler.h"
#include "services/RegisterServices.h"
#include "tests/support/TestWorld.h"

using namespace services;
using services_test::FacadeProbe;
using Json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Sets three fields away from their defaults, so the record cannot pass for a fresh one. The play
// count tells two such records apart: Full(7) and Full(3) differ in nothing else.
GameData Full(int playCount) {
    GameData g;
    g.isRated = true;
    g.mPlayCount = playCount;
    g.mNameProfile = "Ravi";
    return g;
}

std::string Text(const GameData& g) {
    return engine::RecordToText(g);
}

// The record as the player-data file keeps it (an absent text reads back empty), as text, for comparing
// records that went through the file or the cloud text.
std::string Normal(const GameData& g) {
    // A record that does not decode again is compared as it stands, so a codec failure shows up as
    // a text difference and not as a dereferenced empty result.
    auto back = DecodeGameData(EncodeGameData(g));
    return Text(back ? *back : g);
}

class GamesService : public testing::Test {
protected:
    void SetUp() override {
        GooglePlayGamesHandler::Instance = nullptr;
        GameDataHandler::Instance = nullptr;
        // The random suffix keeps test processes that run side by side out of each other's folder.
        dir_ = fs::temp_directory_path() / ("hr_games_" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        // Must come before the handlers are added below, so that they work in the temporary folder
        // from the start; the tests read and write GameData.dat there directly.
        GameConstants_Velmora::SetPersistentDataPath(dir_.string());
        RegisterServices(tw_.registry());
        FacadeProbe::Register(tw_.registry());
        // The downcast holds because the object handed to Install is the GamesStandIn built in
        // this same call. Its own files go into a subfolder, which lets a test wipe the cloud side
        // apart from the local record.
        standIn_ = static_cast<platform::GamesStandIn*>(&ports::Install<ports::GamesServicePort>(
            tw_.world(),
            std::make_unique<platform::GamesStandIn>(tw_.world(), (dir_ / "standins").string())));
        // The scene decides whether a finished cloud step hands off: the tests expect "next" from
        // BaseScene and none from GameSceneLevels.
        tw_.world().activeSceneName = "BaseScene";
        engine::GameObject& go = tw_.Spawn("PluginManager");
        facade_ = &go.AddComponent<FacadeProbe>();
        data_ = &go.AddComponent<GameDataHandler>();
        games_ = &go.AddComponent<GooglePlayGamesHandler>();
        games_->leaderboardId = "HRCOINSLEADERBOARD";
    }
    void TearDown() override {
        GooglePlayGamesHandler::Instance = nullptr;
        GameDataHandler::Instance = nullptr;
        FacadeProbe::Instance = nullptr;
        fs::remove_all(dir_);
    }
    // Replaces the local record with raw bytes, decodable or not. The stream is a temporary that
    // closes at the end of the statement, so the bytes are in the file before the handler is
    // called.
    void WriteLocal(const std::vector<std::uint8_t>& bytes) {
        std::ofstream(dir_ / "GameData.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Names of the port calls in the order they were made. The list runs on through a test, so a
    // test with several cases has to compare only the part added since its own starting size.
    std::vector<std::string> Calls() const {
        std::vector<std::string> out;
        // Held in a local so that the loop's references stay valid however State() hands out its
        // result.
        const Json state = standIn_->State();
        for (const Json& c : state["calls"]) out.push_back(c["call"]);
        return out;
    }
    // Number of commits to "GameName" as the port counts them, or 0 while no such saved game
    // exists. Table tests take the difference around a step and not the total.
    int Commits() const {
        const Json saved = standIn_->State()["saved"];
        return saved.contains("GameName") ? saved["GameName"]["commits"].get<int>() : 0;
    }
    // Copies of replaced cloud records, recognised by their name prefix (rfind at position 0 is a
    // starts-with test). Directory order is unspecified, so indexing the result makes sense only
    // where a single copy is expected.
    std::vector<fs::path> KeptCopies() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().rfind("GameData.cloud-", 0) == 0) out.push_back(e.path());
        return out;
    }

    engine::testing::TestWorld tw_;
    fs::path dir_;
    platform::GamesStandIn* standIn_ = nullptr;
    FacadeProbe* facade_ = nullptr;
    GameDataHandler* data_ = nullptr;
    GooglePlayGamesHandler* games_ = nullptr;
};

// Runs one whole cloud step per row, from a chosen local file and a chosen saved game, and checks
// that the record in memory, the one on disk and, after a commit, the one in the cloud all agree.
TEST_F(GamesService, TheCloudStepKeepsTheRightRecordCommitsAndKeepsReplacedCopies) {
    const GameData local = Full(7), other = Full(3);
    const std::string garbage = "{\"isRated\": \"very\"}";
    struct Case {
        const char* what;
        // Defaults is a readable file holding a default record, which must be treated like having
        // no file; Record holds Full(7); Unreadable is plain text that the decoder refuses.
        enum Local { None, Defaults, Record, Unreadable } localFile;
        std::optional<std::string> cloud;  // the saved game; none: absent
        Json conflict;                     // versions of "GameName", or null
        GameData expect;
        // Both are counts for this row alone: commits sent during the step, and copies of a
        // replaced cloud text found afterwards.
        int commits, kept;
        const char* line;  // a line the step must log
    };
    // A real local record beats the cloud. With Full(7) on disk and Full(3) in the cloud, the step
    // commits Full(7) once and keeps one copy of Full(3). If the cloud already holds Full(7) there
    // is still one commit, but no copy, since nothing is lost. With no usable local record the
    // cloud's is taken and nothing is committed. When neither side has one, a default record is
    // committed as new data. Cloud bytes that cannot be read are copied aside before the commit
    // replaces them.
    const Case cases[] = {
        {"neither", Case::None, std::nullopt, nullptr, GameData{}, 1, 0, "Cloud Data::::New Data"},
        {"cloud only", Case::None, Text(other), nullptr, other, 0, 0, "Cloud Data::::{"},
        {"fresh local counts as none", Case::Defaults, Text(other), nullptr, other, 0, 0, "Cloud Data::::{"},
        {"local only", Case::Record, std::nullopt, nullptr, local, 1, 0, "Local Data::::{"},
        {"local wins over another cloud record", Case::Record, Text(other), nullptr, local, 1, 1,
         "Local Data::::{"},
        {"cloud already holds the local record", Case::Record, CloudText(local), nullptr, local, 1, 0,
         "Local Data"},
        {"cloud text that is no record", Case::Record, garbage, nullptr, local, 1, 1, "not a player record"},
        {"cloud bytes that are no UTF-8", Case::None, std::string("{\"x\":\"\xff\xfe\"}"), nullptr,
         GameData{}, 1, 1, "not UTF-8"},
        {"unreadable local file, cloud record", Case::Unreadable, Text(other), nullptr, other, 0, 0,
         "kept aside as GameData.dat.bad-1"},
        {"conflict resolves to the latest", Case::None, std::nullopt,
         Json::array({{{"data", Text(local)}, {"saved", 100}}, {{"data", Text(other)}, {"saved", 200}}}),
         other, 0, 0, "Cloud Data::::{"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one fixture, so the previous row's GameData.dat, set-aside file and kept
        // copies have to go, or they would be loaded or counted again here.
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.is_regular_file()) fs::remove(e.path());
        fs::remove_all(dir_ / "standins");
        if (c.localFile == Case::Defaults) WriteLocal(EncodeGameData(GameData{}));
        if (c.localFile == Case::Record) WriteLocal(EncodeGameData(local));
        if (c.localFile == Case::Unreadable)
            WriteLocal({'n', 'o', 't', ' ', 'a', ' ', 'r', 'e', 'c', 'o', 'r', 'd'});
        // A null entry scripts an absent saved game, which differs from one holding empty text.
        // The conflict key is added just for the row that needs it.
        Json script = {{"saved", {{"GameName", c.cloud ? Json(*c.cloud) : Json(nullptr)}}}};
        if (!c.conflict.is_null()) script["conflict"] = {{"GameName", c.conflict}};
        ASSERT_TRUE(standIn_->SetScript(script));
        facade_->told.clear();
        engine::Log::Clear();
        // Taken after the script is set, because the script itself replaces the saved game whose
        // commits are counted.
        const int commitsBefore = Commits();

        games_->OpenSavedGames("GameName");
        tw_.Step(2);

        ASSERT_TRUE(games_->isInitialized);
        // Fatal, unlike most checks here, because the next line dereferences the pointer.
        ASSERT_NE(data_->GameData, nullptr);
        EXPECT_EQ(Normal(*data_->GameData), Normal(c.expect));
        // Decodes the file itself, so a record that was changed in memory but not written is
        // caught.
        auto onDisk = DecodeGameData(samples::ReadBytes((dir_ / "GameData.dat").string()));
        ASSERT_TRUE(onDisk) << onDisk.error();
        EXPECT_EQ(Normal(*onDisk), Normal(c.expect));
        EXPECT_EQ(Commits() - commitsBefore, c.commits);
        EXPECT_EQ(KeptCopies().size(), static_cast<std::size_t>(c.kept));
        EXPECT_TRUE(engine::Log::Contains(c.line));
        EXPECT_EQ(fs::exists(dir_ / "GameData.dat.bad-1"), c.localFile == Case::Unreadable);
        // Compares the whole list, so a second hand-off or a stray toast fails as well as a
        // missing one.
        EXPECT_EQ(facade_->told, std::vector<std::string>{"next"});  // one hand-off, from start-up
        if (c.commits) {
            // What went to the cloud is ASCII and reads back as the record kept.
            auto cloud = standIn_->SavedBytes("GameName");
            ASSERT_TRUE(cloud);
            for (std::uint8_t b : *cloud) ASSERT_LT(b, 0x80);
            GameData back;
            ASSERT_TRUE(engine::RecordFromText(std::string(cloud->begin(), cloud->end()), back));
            EXPECT_EQ(Normal(back), Normal(c.expect));
        }
        if (c.kept) {
            // The copy must match the scripted cloud text byte for byte, including text that is
            // neither a record nor valid UTF-8; hence the binary read with no decoding.
            std::ifstream in(KeptCopies()[0], std::ios::binary);
            const std::string keptText((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(keptText, *c.cloud);
        }
        if (!c.conflict.is_null()) {
            // Of the versions saved at 100 and 200 the later one, Full(3), is kept. The port's
            // list of resolved conflicts then has one entry, carrying the earlier version's data,
            // Full(7).
            ASSERT_EQ(standIn_->State()["resolved"].size(), 1u);
            EXPECT_EQ(standIn_->State()["resolved"][0]["data"], Text(local));
        }
    }
}

TEST(CloudSave, NonAsciiTextTravelsAsEscapesAndReadsBackTheSame) {
    const GameData record = samples::MakeRecord(true);  // its texts hold "é" and "✓"
    const std::string text = CloudText(record);
    // The loop variable is unsigned on purpose: where char is signed, a byte such as 0xC3 would be
    // negative and pass the comparison.
    for (unsigned char c : text) ASSERT_LT(c, 0x80);
    // The doubled backslash looks for the six characters of the JSON escape, not for the letter
    // itself.
    EXPECT_NE(text.find("\\u00e9"), std::string::npos);
    GameData back;
    ASSERT_TRUE(engine::RecordFromText(text, back));
    EXPECT_EQ(back, record);
}

// Stores seven copies an hour apart; with a limit of five, the two oldest (indexes 0 and 1) must
// be gone and indexes 2 to 6 still there.
TEST(CloudSave, AtMostFiveCopiesAreKeptTheNewest) {
    const fs::path dir =
        fs::temp_directory_path() / ("hr_cloudcopies_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    const std::vector<std::uint8_t> bytes{'{', '}'};
    std::vector<std::string> paths;
    for (int i = 0; i < 7; ++i) {
        // The time is in seconds since 1970 and ends up in the name: 1,700,000,000 is 2023-11-14
        // 22:13:20 UTC, giving 20231114T221320Z. The hour's distance gives each copy a name of its
        // own.
        auto kept = KeepCloudCopy(dir.string(), bytes, 1'700'000'000 + i * 3600);
        ASSERT_TRUE(kept) << kept.error();
        paths.push_back(*kept);
    }
    EXPECT_EQ(fs::path(paths[0]).filename(), "GameData.cloud-20231114T221320Z.json");
    EXPECT_FALSE(fs::exists(paths[0]));
    EXPECT_FALSE(fs::exists(paths[1]));
    for (int i = 2; i < 7; ++i) EXPECT_TRUE(fs::exists(paths[i])) << i;
    fs::remove_all(dir);
}

TEST_F(GamesService, ASecondCloudStepWhileOneRunsIsIgnoredWithOneLine) {
    // The latency holds back the first step's answer, so the second call is certain to find a step
    // in progress.
    ASSERT_TRUE(standIn_->SetScript({{"latency", 1.0}}));
    games_->OpenSavedGames("GameName");
    games_->OpenSavedGames("GameName");
    EXPECT_EQ(engine::Log::CountContaining("a cloud step is running"), 1u);
    // Well past the scripted latency, so the first step has finished. One hand-off and one "open"
    // then prove that the second request was dropped and not queued.
    tw_.Advance(2.5);
    EXPECT_FALSE(games_->cloudStepRunning());
    EXPECT_EQ(facade_->told, std::vector<std::string>{"next"});
    const auto calls = Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "open"), 1);
}

// A step that fails must still count as finished: isInitialized turns true, the record in memory
// stays Full(9) and nothing is committed, so a passing cloud fault cannot overwrite the saved
// game.
TEST_F(GamesService, AFailedOpenOrReadKeepsTheLocalRecordAndHandsOffOnlyFromStartUp) {
    struct Case {
        const char* what;
        Json script;
        const char* scene;
        int handOffs;
    };
    const Case cases[] = {
        {"open times out", {{"open", "timeout"}}, "BaseScene", 1},
        {"read fails", {{"open", "success"}, {"read", "internal"}}, "BaseScene", 1},
        {"late answer in a level", {{"open", "auth"}, {"read", "success"}}, "GameSceneLevels", 0},
    };
    WriteLocal(EncodeGameData(Full(9)));
    // Brings the file into memory first, because the rows check that the loaded record survives
    // the failure.
    data_->NoInternetLoadGameData();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(standIn_->SetScript(c.script));
        tw_.world().activeSceneName = c.scene;
        facade_->told.clear();
        // The row before left this true; without the reset the check below would pass even if the
        // failure path did not set it.
        games_->isInitialized = false;
        games_->OpenSavedGames("GameName");
        tw_.Step(2);
        EXPECT_TRUE(games_->isInitialized);
        EXPECT_EQ(Normal(*data_->GameData), Normal(Full(9)));
        // Counts "next" alone, so other messages to the facade do not matter here.
        EXPECT_EQ(std::count(facade_->told.begin(), facade_->told.end(), "next"), c.handOffs);
        EXPECT_EQ(Commits(), 0);
    }
}

// The type passed to SignIn picks what follows a successful authentication: a leaderboard, the
// achievements, a cloud step or nothing. A refused authentication opens nothing and tells the
// facade so.
TEST_F(GamesService, SignInOpensWhatWasAskedAndTellsTheFacade) {
    struct Case {
        const char* what;
        SignInType type;
        const char* signin;
        bool online;
        // Both lists are exact and in order. Offline they show that the port is not touched at
        // all, and that a toast appears for a leaderboard request but not for the quiet NONE
        // sign-in.
        std::vector<std::string> calls;
        std::vector<std::string> told;
    };
    // The cloud row ends in a commit because no saved game exists yet, so new data is written, and
    // in "next" because the scene is BaseScene. The offline rows follow two refused sign-ins, so
    // isSignIn is already false when they begin.
    const Case cases[] = {
        {"leaderboard",
         SignInType::LEADERBOARD,
         "success",
         true,
         {"debugLogging", "authenticate", "showLeaderboard"},
         {"signIn:true"}},
        {"achievements",
         SignInType::ACHEIVMENTS,
         "success",
         true,
         {"debugLogging", "authenticate", "showAchievements"},
         {"signIn:true"}},
        {"cloud",
         SignInType::CLOUD_DATA,
         "success",
         true,
         {"debugLogging", "authenticate", "open", "read", "commit"},
         {"signIn:true", "next"}},
        {"none", SignInType::NONE, "success", true, {"debugLogging", "authenticate"}, {"signIn:true"}},
        {"cancelled",
         SignInType::LEADERBOARD,
         "cancelled",
         true,
         {"debugLogging", "authenticate"},
         {"signIn:false"}},
        {"internal error",
         SignInType::ACHEIVMENTS,
         "internal",
         true,
         {"debugLogging", "authenticate"},
         {"signIn:false"}},
        {"offline leaderboard",
         SignInType::LEADERBOARD,
         "success",
         false,
         {},
         {"toast:Internet Not Available"}},
        {"offline quiet sign-in", SignInType::NONE, "success", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(standIn_->SetScript({{"signin", c.signin}}));
        facade_->isInternetAvailable = c.online;
        facade_->told.clear();
        engine::Log::Clear();
        // The call list still holds the earlier rows' calls; the comparison below starts from this
        // index.
        const std::size_t before = Calls().size();
        games_->SignIn(c.type);
        // Enough steps for the longest chain in the table, which is authenticate, open, read and
        // commit.
        tw_.Step(5);
        const auto calls = Calls();
        EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end()),
                  c.calls);
        EXPECT_EQ(facade_->told, c.told);
        EXPECT_EQ(games_->isSignIn, std::string(c.signin) == "success" && c.online);
        if (c.online) {
            EXPECT_TRUE(engine::Log::Contains(std::string("Authentication::::") +
                                              (std::string(c.signin) == "success" ? "True" : "False")));
        }
    }
}

// An "ask" sign-in shows the account picker on the native overlay, in the window as every device window;
// whichever way it is answered, the sign-in gets that answer once and the picker is gone.
TEST_F(GamesService, TheAskedSignInShowsThePickerAndAnyAnswerClosesIt) {
    platform::NativePluginStandIn& overlay = platform::UseNativePlugin(tw_.world());
    // Links the scripted port to the overlay; an "ask" script then waits for a dialog answer
    // there.
    standIn_->ShowDialogsOn(&overlay);
    struct Case {
        const char* what;
        std::function<void()> answer;
        bool signedIn;
    };
    // An ASSERT inside one of these lambdas leaves the lambda and not the test, so the checks
    // after c.answer() run even when the answer was refused.
    const Case cases[] = {
        {"the picker's Sign in", [&] { ASSERT_TRUE(overlay.AnswerDialog(true)); }, true},
        {"the picker's Cancel", [&] { ASSERT_TRUE(overlay.AnswerDialog(false)); }, false},
        {"the back key", [&] { EXPECT_TRUE(overlay.TakeBackKey()); }, false},
        {"the driver's games answer", [&] { ASSERT_TRUE(standIn_->Answer("success")); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(standIn_->SetScript({{"signin", "ask"}}));
        // Starts from the opposite of the expected result, so a sign-in that leaves the flag
        // untouched fails the row.
        games_->isSignIn = !c.signedIn;
        facade_->told.clear();
        games_->SignIn(SignInType::NONE);
        tw_.Step(3);
        ASSERT_TRUE(overlay.Dialog().has_value()) << "the picker waits for a person";
        EXPECT_EQ(overlay.Dialog()->title, "Sign in");
        // While the picker is open the facade must hear nothing, neither success nor failure.
        EXPECT_TRUE(facade_->told.empty());
        c.answer();
        tw_.Step(3);
        EXPECT_FALSE(overlay.Dialog().has_value());
        EXPECT_EQ(games_->isSignIn, c.signedIn);
        EXPECT_EQ(facade_->told, std::vector<std::string>{c.signedIn ? "signIn:true" : "signIn:false"});
        EXPECT_FALSE(standIn_->State()["asking"].get<bool>());
    }
    // The plugin's own dialog opened over the picker waits for it, and its answer goes to the game.
    ASSERT_TRUE(standIn_->SetScript({{"signin", "ask"}}));
    games_->SignIn(SignInType::NONE);
    tw_.Step();
    overlay.Call(overlay.Construct("com.velmora.nativefunctionalities.MainActivity"), "showAlertDialog",
                 {std::string("Rate"), std::string("Rate us?"), std::string("Yes"), std::string("No"), true});
    // The picker was there first and stays on top. The answer below therefore goes to the picker,
    // and "Rate" takes its place at once, with no step between.
    EXPECT_EQ(overlay.Dialog()->title, "Sign in");
    ASSERT_TRUE(overlay.AnswerDialog(true));
    ASSERT_TRUE(overlay.Dialog().has_value());
    EXPECT_EQ(overlay.Dialog()->title, "Rate");
    EXPECT_TRUE(games_->isSignIn);
}

// Makes seven reports and expects three at the port. The score of 100 comes before sign-in, the
// score of 300 and the third achievement come after Logout, and the score of 400 comes while
// offline.
TEST_F(GamesService, ReportsGoOutOnlyWhileSignedInAndOnline) {
    tw_.Step();
    games_->ReportScore("HRCOINSLEADERBOARD", 100);  // not signed in yet
    games_->SignIn(SignInType::NONE);
    tw_.Step();
    // A million million does not fit in 32 bits, so this also checks that scores travel as 64-bit
    // numbers.
    games_->ReportScore("HRCOINSLEADERBOARD", 1'000'000'000'000LL);
    games_->ReportProgress("HRACHIEVEMENT00001", 100.0);
    games_->IncrementAchievement("HRACHIEVEMENT00002", 2);
    games_->Logout();
    EXPECT_FALSE(games_->isSignIn);
    games_->ReportScore("HRCOINSLEADERBOARD", 300);
    games_->ReportProgress("HRACHIEVEMENT00003", 100.0);
    games_->SignIn(SignInType::NONE);
    tw_.Step();
    // The player is signed in again at this point, so only the missing network can hold back the
    // last score.
    facade_->isInternetAvailable = false;
    games_->ReportScore("HRCOINSLEADERBOARD", 400);

    std::vector<Json> reports;
    const Json state = standIn_->State();
    for (Json c : state["calls"])
        if (c["call"] == "reportScore" || c["call"] == "reportProgress" || c["call"] == "increment")
            reports.push_back(c);
    // Fatal, because the lines below index the vector. The reports are expected in the order they
    // were made.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0]["score"], 1'000'000'000'000LL);
    EXPECT_EQ(reports[1]["id"], "HRACHIEVEMENT00001");
    EXPECT_EQ(reports[2]["steps"], 2);
    EXPECT_EQ(std::count(facade_->told.begin(), facade_->told.end(), "signOut:false"), 1);
}

// A script is taken whole or refused whole. The last row pairs a valid "read" with an unknown key
// and must be refused too.
TEST(GamesStandIn, AScriptWithABadFieldChangesNothing) {
    engine::testing::TestWorld tw;
    const fs::path dir =
        fs::temp_directory_path() / ("hr_gamesscript_" + std::to_string(std::random_device{}()));
    auto& standIn = static_cast<platform::GamesStandIn&>(ports::Install<ports::GamesServicePort>(
        tw.world(), std::make_unique<platform::GamesStandIn>(tw.world(), dir.string())));
    const Json bad[] = {
        {{"signin", "maybe"}},
        {{"open", "slow"}},
        {{"latency", -2}},
        {{"saved", {{"../escape", "x"}}}},
        {{"saved", {{"GameName", 3}}}},
        {{"conflict", {{"GameName", {{{"data", "x"}}}}}}},
        {{"read", "timeout"}, {"surprise", true}},
    };
    for (const Json& script : bad) {
        SCOPED_TRACE(script.dump());
        EXPECT_FALSE(standIn.SetScript(script));
        // Checked after each refusal, since some rows name saved games that must not have been
        // created halfway.
        EXPECT_FALSE(standIn.SavedBytes("GameName"));
    }
    EXPECT_FALSE(standIn.Answer("success"));  // nothing is asking
    fs::remove_all(dir);
}

}  // namespace
