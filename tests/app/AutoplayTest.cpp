#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <string>

#include <filesystem>
#include <fstream>
#include <regex>

#include "tests/support/ContentServerProcess.h"
#include "tests/support/TempDir.h"

namespace {

struct BotRun {
    int code = -1;
    std::string output;
};

BotRun RunProgram(const std::string& args, const std::string& envPrefix = "") {
    std::string cmd = envPrefix + std::string(HR_BINARY_DIR) + "/app/herorider " + args + " 2>&1";
    BotRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) r.output += buf;
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

BotRun Autoplay(const std::string& args, const std::string& settings = "--set internet_reachability=0") {
    return RunProgram("--assets " + std::string(HR_SOURCE_DIR) + "/assets " + settings + " --autoplay " +
                      args);
}

}  // namespace

TEST(Autoplay, PlaysTheAskedLevelsAndReportsEachOutcome) {
    BotRun r = Autoplay("1 7 12");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("autoplay: level 1 (1/3) complete, reward "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("autoplay: level 7 (2/3) complete"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("autoplay: 3 of 3 levels complete"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(" s played in "), std::string::npos)
        << "simulated and wall seconds: " << r.output;
}

// Every level ridden on the on-screen controls, walked with the stick and pressed by pointer: the bot
// has no way to move anything by hand, so a level it cannot finish is a fault in the level or controls.
TEST(Autoplay, RidesAllTwelveLevelsToTheirCompletePages) {
    BotRun r = Autoplay("");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("autoplay: 12 of 12 levels complete"), std::string::npos) << r.output;
    // Every level's ten passes ridden through, each counted once: the most a play-through can earn.
    EXPECT_NE(r.output.find("level 12 (12/12) complete, reward 1000, coins 12000"), std::string::npos)
        << r.output;
}

TEST(Autoplay, RefusesLevelsThatDoNotExist) {
    BotRun r = Autoplay("13");
    EXPECT_NE(r.code, 0);
}

// The start-up's answers arrive in real time while headless frames take microseconds: the bot must
// wait for the hand-off to the menu before it plays, however slow the server.
TEST(Autoplay, OnlineWithASlowServerWaitsForTheHandOffAndCompletesEveryLevel) {
    std::string error;
    auto server = hr_test::ContentServerProcess::Start(
        {"--latency-ms", "100"}, hr_test::ContentServerProcess::DefaultFolder(), &error);
    ASSERT_TRUE(server) << error;
    for (int run = 0; run < 3; ++run) {
        BotRun r = Autoplay("1 2 3", "--set server_url=" + server->Url(""));
        EXPECT_EQ(r.code, 0) << r.output;
        EXPECT_TRUE(std::regex_search(r.output, std::regex("start-up reached MenuScene after [0-9.]+ s")))
            << r.output;
        EXPECT_NE(r.output.find("autoplay: 3 of 3 levels complete"), std::string::npos) << r.output;
    }
}

// A start-up that never hands over plays no level, says what it waited for, and keeps the log.
TEST(Autoplay, AStuckStartUpPlaysNoLevelAndKeepsTheBotsLog) {
    // The test assets' start-up scene never hands over; the bot's script is the game's own.
    TempDir assets("hr-stuck");
    namespace fs = std::filesystem;
    fs::copy(std::string(HR_SOURCE_DIR) + "/tests/app/assets", assets.path(), fs::copy_options::recursive);
    fs::copy_file(std::string(HR_SOURCE_DIR) + "/assets/autoplay.json", assets / "autoplay.json");
    BotRun r = RunProgram("--assets " + assets.path() +
                          " --set internet_reachability=0 --set autoplay_handoff_seconds=1 --autoplay 1");
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.output.find("start-up did not hand over to MenuScene within 1 s (still in BaseScene)"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("autoplay: level 1"), std::string::npos) << r.output;
    std::smatch kept;
    ASSERT_TRUE(std::regex_search(r.output, kept, std::regex("the bot's log is kept in (\\S+)"))) << r.output;
    EXPECT_TRUE(std::filesystem::is_regular_file(kept[1].str()));
    std::filesystem::remove(kept[1].str());
}

// Options a person gets wrong get a message a person reads, and nothing starts.
TEST(ProgramOptions, MistakesAreRefusedWithAClearMessage) {
    TempDir data("hr-options");
    struct Case {
        const char* args;
        const char* message;
    };
    const Case cases[] = {
        {"--frames -1", "--frames: expected a whole number of frames, 0 or more, got \"-1\""},
        {"--seconds nan", "--seconds: expected seconds, 0 or more"},
        {"--autoplay 3,15", "--autoplay: level \"15\": expected a level number from 1 to 12"},
        {"--window 0x0", "--window: expected WxH from 64x64 to 16384x16384"},
        {"--headless --clock 2024-03-07",
         "--clock 2024-03-07: expected a local time such as 2024-03-07T20:00:00"},
        {"--headless --settings /nonexistent/settings.json",
         "--settings /nonexistent/settings.json: no such file"},
        {"--headless --assets /nonexistent", "--assets /nonexistent: no game assets there"},
        {"--headless --set web_stall_seconds=1e300",
         "setting web_stall_seconds = 1e300 is out of range (expected a number from 1 to 3600)"},
        {"--headless --set web_ceiling_seconds=-5", "setting web_ceiling_seconds = -5 is out of range"},
        {"--headless --set web_connect_timeout_seconds=inf",
         "web_connect_timeout_seconds = inf is out of range"},
        {"--headless --set web_stall_seconds=soon", "web_stall_seconds = \"soon\" is not a number"},
        {"--drive --screenshot x.png", "--screenshot: not with --drive"},
    };
    for (const Case& c : cases) {
        BotRun r = RunProgram(std::string("--data-dir ") + data.path() + " --frames 1 " + c.args);
        EXPECT_NE(r.code, 0) << c.args;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
        EXPECT_LT(r.output.size(), 400u) << c.args << "\n" << r.output;
    }
}

// Without a display (or with --headless) a picture asked for is drawn offscreen, never skipped.
TEST(ProgramOptions, AScreenshotWithoutADisplayIsDrawnOffscreen) {
    TempDir data("hr-shot");
    for (const std::string mode : {"", "--headless"}) {
        const std::string picture = data / ("shot" + mode + ".png");
        BotRun r =
            RunProgram("--assets " + std::string(HR_SOURCE_DIR) + "/assets --data-dir " + data.path() +
                           " --set internet_reachability=0 --frames 3 --screenshot " + picture + " " + mode,
                       "env -u DISPLAY -u WAYLAND_DISPLAY ");
        EXPECT_EQ(r.code, 0) << mode << "\n" << r.output;
        EXPECT_EQ(r.output.find("autoplay"), std::string::npos) << mode << "\n" << r.output;
        EXPECT_GT(std::filesystem::file_size(picture), 1000u) << mode;
    }
}

// A bot killed mid-run cannot remove its folder; the next bot removes the folders of bots that are gone
// and leaves those of running ones alone.
TEST(Autoplay, FoldersOfBotsThatAreGoneAreRemovedByTheNext) {
    namespace fs = std::filesystem;
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    waitpid(gone, nullptr, 0);
    const fs::path temp = fs::temp_directory_path();
    const fs::path left = temp / ("herorider-autoplay-" + std::to_string(gone) + "-Zz9Yx8");
    const fs::path running = temp / ("herorider-autoplay-" + std::to_string(getpid()) + "-Zz9Yx8");
    fs::create_directories(left);
    fs::create_directories(running);
    std::ofstream(left / "log.txt") << "old";

    BotRun r = Autoplay("1");

    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(running));
    fs::remove_all(running);
}

// Started from another folder without --assets, the program finds the assets of its own tree.
TEST(ProgramOptions, TheAssetsAreFoundFromAnyFolder) {
    TempDir elsewhere("hr-cwd");
    BotRun r =
        RunProgram("--headless --frames 2 --data-dir " + elsewhere.path() + " --set internet_reachability=0",
                   "cd " + elsewhere.path() + " && ");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output.find("cannot be read"), std::string::npos) << r.output;
}

// Stopped with Ctrl-C or by a script, the bot removes its data folder before it ends.
TEST(Autoplay, AStoppedBotRemovesItsFolder) {
    namespace fs = std::filesystem;
    TempDir assets("hr-stop");
    fs::copy(std::string(HR_SOURCE_DIR) + "/tests/app/assets", assets.path(), fs::copy_options::recursive);
    fs::copy_file(std::string(HR_SOURCE_DIR) + "/assets/autoplay.json", assets / "autoplay.json");
    const std::string exe = std::string(HR_BINARY_DIR) + "/app/herorider";
    const pid_t pid = fork();
    if (pid == 0) {
        execl(exe.c_str(), exe.c_str(), "--assets", assets.path().c_str(), "--set", "internet_reachability=0",
              "--set", "autoplay_handoff_seconds=20", "--autoplay", "1", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    // Wait until its folder exists (it is stuck in start-up by design), then stop it.
    const std::string prefix = "herorider-autoplay-" + std::to_string(pid) + "-";
    auto folder = [&] {
        for (const auto& e : fs::directory_iterator(fs::temp_directory_path()))
            if (e.path().filename().string().rfind(prefix, 0) == 0) return e.path();
        return fs::path();
    };
    for (int i = 0; i < 200 && folder().empty(); ++i) usleep(10000);
    const fs::path made = folder();
    ASSERT_FALSE(made.empty());
    usleep(200000);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
    EXPECT_FALSE(fs::exists(made));
}

// A display named in the environment with no server behind it would give an invisible window that
// never ends: it is reported, and the run goes on headless.
TEST(ProgramOptions, ADisplayThatDoesNotAnswerIsReportedAndTheRunGoesOnHeadless) {
    TempDir data("hr-stale");
    BotRun r = RunProgram("--assets " + std::string(HR_SOURCE_DIR) + "/assets --data-dir " + data.path() +
                              " --set internet_reachability=0",
                          "env -u WAYLAND_DISPLAY DISPLAY=:97 ");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("the display :97 does not answer: running headless autoplay"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("autoplay: 12 of 12 levels complete"), std::string::npos) << r.output;
}
