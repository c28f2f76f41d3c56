#include "TestDisplay.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "engine/render/SdlWindow.h"

extern char** environ;

// The window test programs keep every address and undefined-behaviour check under the sanitizers, but not
// the leak scan at exit: LeakSanitizer's tracer now and then crashes there while the software GL driver's
// raster threads still run ("Tracer caught signal 11"), failing a run whose tests all passed.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace engine::testing {
namespace {

pid_t xvfbPid = 0;

void StopXvfb() {
    if (xvfbPid > 0) {
        kill(xvfbPid, SIGTERM);
        waitpid(xvfbPid, nullptr, 0);
        xvfbPid = 0;
    }
}

// Xvfb picks a free display number itself and writes it to the pipe (-displayfd), so parallel test
// processes never race for one.
bool StartXvfb() {
    const char* xvfb = "/usr/bin/Xvfb";
    if (access(xvfb, X_OK) != 0) return false;
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::string fdText = std::to_string(fds[1]);
    const char* argv[] = {xvfb,          "-displayfd", fdText.c_str(), "-screen", "0",
                          "1280x720x24", "-nolisten",  "tcp",          nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1, 0);
    int rc = posix_spawn(&xvfbPid, xvfb, &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        xvfbPid = 0;
        return false;
    }
    // The server writes the number and its line feed in two writes and ends itself ("Cannot write
    // display number") when the pipe is closed between them: read up to the line feed.
    std::string number;
    char c = 0;
    while (number.size() < 16 && read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    close(fds[0]);
    if (c != '\n' || number.empty()) {
        StopXvfb();
        return false;
    }
    const std::string display = ":" + number;
    setenv("DISPLAY", display.c_str(), 1);
    std::atexit(StopXvfb);
    return true;
}

}  // namespace

const TestDisplay& AcquireTestDisplay() {
    static const TestDisplay display = [] {
        // HR_TEST_VIDEO=offscreen tries the path a machine without X takes.
        const char* forced = std::getenv("HR_TEST_VIDEO");
        if (forced && std::string(forced) == "offscreen") return TestDisplay{"offscreen", "offscreen"};
        if (render::DisplayAvailable()) return TestDisplay{"display", ""};
        if (StartXvfb()) return TestDisplay{"xvfb", ""};
        return TestDisplay{"offscreen", "offscreen"};
    }();
    std::printf("[ display  ] %s\n", display.kind.c_str());
    return display;
}

}  // namespace engine::testing
