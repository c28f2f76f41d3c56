/*
 * Supports a bot run from start to end: it waits for the menu, words the reason for a missed level
 * and manages a temporary data folder. The folder's name carries the process id, which lets a
 * later run tell leftovers from folders in use. An empty folder name stands for "no folder", and
 * both functions that take one then do nothing.
 */
#include "app/BotRun.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/Log.h"
#include "engine/web/WebSystem.h"

namespace herorider {

namespace fs = std::filesystem;

engine::Result<double> WaitForHandOff(Game& game, double maxSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const double dt = game.options().dt;
    bool announced = false;
    auto pacedFrom = start;
    double paced = 0;
    for (;;) {
        const double waited = std::chrono::duration<double>(Clock::now() - start).count();
        // The scene is tested before the limit, so a menu reached in the last step counts even if
        // that step overran maxSeconds.
        if (game.scenes().ActiveSceneName() == "MenuScene") return waited;
        if (waited > maxSeconds)
            return engine::Fail("start-up did not hand over to MenuScene within " +
                                engine::FormatFloat(maxSeconds) + " s (still in " +
                                game.scenes().ActiveSceneName() + ")");
        if (!announced && waited > 1.0) {
            std::fprintf(stderr,
                         "autoplay: waiting for start-up to hand over to MenuScene (network check, server "
                         "time, configuration)...\n");
            announced = true;
        }
        game.Step(static_cast<float>(dt));
        // A web request answers in real time: while one is out, frames keep to the wall clock, so its
        // time-outs in game time mean what they say. With none out, nothing waits on the clock.
        if (engine::WebSystem::Instance().PendingCount() > 0) {
            paced += dt;
            // Sleeping until a sum counted from pacedFrom keeps small delays from adding up: with
            // dt 0.02, the 50th paced frame is due 1.0 s after pacedFrom, however long each frame
            // took.
            std::this_thread::sleep_until(pacedFrom + std::chrono::duration_cast<Clock::duration>(
                                                          std::chrono::duration<double>(paced)));
        } else {
            // Restarting the count here makes pacing begin at the moment a request goes out.
            // Otherwise the due times would lie in the past and frames would rush to catch up.
            pacedFrom = Clock::now(), paced = 0;
        }
    }
}

std::string NotCompleteReason(Game& game, const std::string& completePage) {
    if (completePage.empty()) return "the script names no level-complete page";
    const std::string scene = game.scenes().ActiveSceneName();
    // Leaving the level scene is checked first, because it also explains why the page is not open.
    if (scene != "GameSceneLevels") return "the game left the level for " + scene;
    return "the level-complete page " + completePage + " did not open";
}

namespace {

fs::path TempFolder() {
    std::error_code ec;
    fs::path dir = fs::temp_directory_path(ec);
    return ec ? fs::path("/tmp") : dir;
}

constexpr std::string_view kPrefix = "herorider-autoplay-";

// Removes "herorider-autoplay-<pid>-*" folders whose process no longer runs.
void SweepLeftovers(const fs::path& temp) {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(temp, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kPrefix, 0) != 0 || !entry.is_directory(ec)) continue;
        char* end = nullptr;
        const long pid = std::strtol(name.c_str() + kPrefix.size(), &end, 10);
        // For "herorider-autoplay-4321-ab12CD" pid is 4321 and end points at the dash. Zero and
        // negative numbers must not reach kill, where they would mean process groups.
        if (pid <= 0 || !end || *end != '-') continue;
        // Signal 0 sends nothing and only asks whether the process exists. Any error but ESRCH,
        // such as EPERM for another user's process, keeps the folder.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        fs::remove_all(entry.path(), ec);
    }
}

}  // namespace

std::string MakeBotFolder() {
    const fs::path temp = TempFolder();
    SweepLeftovers(temp);
    std::string pattern = (temp / (std::string(kPrefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
    // mkdtemp writes the chosen letters over the X's in pattern itself, so pattern then holds the
    // real path.
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

void RemoveFolderOnStopSignal(const std::string& folder) {
    if (folder.empty()) return;
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    // Threads inherit this mask when they are created, and sigwait needs the signals blocked; one
    // started earlier could still take the signal and end the program with the folder left behind.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    // The folder is removed on this thread, outside any signal handler; the game's own thread may be
    // writing its log there, which no longer matters once the run ends.
    std::thread([stop, folder] {
        int signal = 0;
        if (sigwait(&stop, &signal) != 0) return;
        std::error_code ec;
        fs::remove_all(folder, ec);
        std::fprintf(stderr, "\nautoplay: stopped by signal %d; its data folder is removed\n", signal);
        // Ends at once without running destructors or exit handlers while the game thread may
        // still be busy. SIGINT (2) gives 130, SIGTERM (15) gives 143.
        std::_Exit(128 + signal);
    }).detach();
}

void FinishBotFolder(const std::string& folder, bool failed) {
    if (folder.empty()) return;
    std::error_code ec;
    if (failed) {
        // The log goes beside the folder, since the folder is deleted below even when the copy
        // fails.
        const fs::path kept = TempFolder() / (std::string(kPrefix) + std::to_string(::getpid()) + ".log");
        fs::copy_file(fs::path(folder) / "log.txt", kept, fs::copy_options::overwrite_existing, ec);
        if (!ec) std::fprintf(stderr, "autoplay: the bot's log is kept in %s\n", kept.c_str());
    }
    fs::remove_all(folder, ec);
}

}  // namespace herorider
