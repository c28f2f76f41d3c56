// Closing the game's window, the real program in a real window: SDL turns SIGTERM (what a desktop
// session sends at log-out, and what a window manager's close ends in) into its quit event, and the
// game leaves as from the exit page: the player data is written and the program exits 0.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "services/GameDataFile.h"
#include "tests/engine/render/TestDisplay.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Waits up to `seconds` for `done`; false when it never came.
template <typename F>
bool WaitFor(double seconds, F done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

}  // namespace

TEST(WindowClose, TheQuitEventWritesThePlayerDataAndExitsZero) {
    const auto& display = engine::testing::AcquireTestDisplay();
    if (display.kind == "offscreen") GTEST_SKIP() << "no X display and no Xvfb: no window to close";
    char tmpl[] = "/tmp/hr_close_XXXXXX";
    const fs::path dir = mkdtemp(tmpl);
    const std::string exe = std::string(HR_BINARY_DIR) + "/app/herorider";
    const std::string assets = std::string(HR_SOURCE_DIR) + "/assets";
    std::vector<std::string> args = {exe,          "--window",   "640x360",  "--no-vsync", "--no-shadows",
                                     "--data-dir", dir.string(), "--assets", assets};
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("HR_SERVER_URL", "", 1);  // offline: start-up goes straight on to the menu
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    const fs::path record = dir / "GameData.dat";
    const bool onMenu =
        WaitFor(90, [&] { return ReadAll(dir / "log.txt").find("loaded MenuScene") != std::string::npos; });
    EXPECT_TRUE(onMenu) << ReadAll(dir / "log.txt");
    // The record the first load wrote goes: only the quit can bring it back.
    ASSERT_TRUE(WaitFor(10, [&] { return fs::exists(record); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    fs::remove(record);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    int status = 0;
    const bool ended = WaitFor(30, [&] { return waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(ended) << "the program did not end on the quit event";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    const std::string bytes = ReadAll(record);
    ASSERT_FALSE(bytes.empty()) << "no player data written at the quit";
    const std::vector<std::uint8_t> raw(bytes.begin(), bytes.end());
    auto decoded = services::DecodeGameData(raw);
    EXPECT_TRUE(decoded.ok()) << decoded.error();
    fs::remove_all(dir);
}
