/*
 * Runs the game without a window, either for a counted number of fixed-length frames or as a loop
 * that answers one input line at a time. Both ways stop early once the application asks to quit,
 * and both shut the game down before returning 0.
 */
#include "Headless.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

#include "app/RouteRider.h"
#include "app/WindowedRun.h"
#include "engine/Application.h"
#include "engine/Driver.h"
#include "engine/Time.h"

using namespace engine;

int RunHeadless(Game& game, bool showProgress) {
    const Options& o = game.options();
    const float dt = static_cast<float>(o.dt);
    long frames = o.frames;
    // An explicit frame count wins over seconds. Taking off 1e-6 keeps a rounding error from
    // adding a frame: 2 s at 1/60 s gives 120, while 2.01 s (120.6) rounds up to 121.
    if (frames < 0 && o.seconds >= 0) frames = static_cast<long>(std::ceil(o.seconds / o.dt - 1e-6));
    if (frames < 0) frames = 600;
    for (long i = 0; i < frames && !Application::QuitRequested(); ++i) {
        game.Step(dt);
        if (showProgress && (i % 60 == 0 || i + 1 == frames))
            std::fprintf(stderr, "\rframe %ld/%ld  time %.1f s  scene %s   ", i + 1, frames, Time::time,
                         game.scenes().ActiveSceneName().c_str());
    }
    if (showProgress) std::fprintf(stderr, "\n");
    game.Shutdown();
    return 0;
}

int RunDriver(Game& game) {
    Driver& driver = game.driver();
    AddRideCommand(driver, static_cast<float>(game.options().dt));
    herorider::AddScreenshotCommand(driver, game.world(), nullptr);
    // std::endl flushes, so a program waiting on the pipe sees each answer before it sends more.
    std::cout << driver.ReadyLine() << std::endl;
    std::string line;
    // A quit asked for by the game (the exit page, the exit dialog) ends the run like the driver's own.
    while (!driver.quitRequested() && !Application::QuitRequested() && std::getline(std::cin, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::cout << driver.HandleLine(line) << std::endl;
    }
    game.Shutdown();
    return 0;
}
