#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "Autoplay.h"
#include "Game.h"
#include "Headless.h"
#include "app/AdsSim.h"
#include "app/WindowedRun.h"
#include "engine/Log.h"
#include "engine/vehicles/Motorbike.h"

extern char** environ;

int main(int argc, char** argv) {
    Options o;
    CLI::App cli{
        "Hero Rider: ride a motorbike through 12 city missions.\n"
        "Modes: a window (default when a display is present), --headless, --drive, --autoplay."};
    cli.add_flag("--headless", o.headless, "no window; fixed frame time; deterministic");
    cli.add_flag("--drive", o.drive, "JSON-lines automation on stdin/stdout (docs/driver.md)");
    cli.add_option("--autoplay", o.autoplayLevels, "a bot plays these levels (all when none given) headless")
        ->expected(0, 12)
        ->check(CLI::Range(1, 12));
    cli.add_option("--data-dir", o.dataDir, "the persistent data folder (default: the XDG data folder)");
    cli.add_option("--assets", o.assetsDir, "the built-in assets folder (default: ./assets)");
    cli.add_option("--settings", o.settingsFile, "settings file (default: <assets>/settings.json)");
    cli.add_option("--set", o.overrides, "override a setting: key=value (repeatable)");
    cli.add_option("--dt", o.dt, "headless frame time in seconds")->check(CLI::Range(0.001, 1.0));
    cli.add_option("--frames", o.frames, "run this many frames, then quit")->check(CLI::NonNegativeNumber);
    cli.add_option("--seconds", o.seconds, "run this much game time, then quit")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--screenshot", o.screenshot, "write a PNG of the last frame (window mode)");
    cli.add_option("--clock", o.clock, "start the device clock at this local time, e.g. 2024-03-07T20:00:00");
    cli.add_option("--window", o.window, "window size WxH")
        ->check(CLI::Validator(
            [](const std::string& s) {
                return std::sscanf(s.c_str(), "%*dx%*d") == 0 && s.find('x') != std::string::npos
                           ? std::string()
                           : std::string("expected WxH");
            },
            "WxH"));
    cli.add_flag("--no-vsync", o.noVsync, "do not wait for the display (for measurement)");
    cli.add_flag("--fullscreen", o.fullscreen, "start full screen");
    cli.add_option("--ads-sim", o.adsSim, "run the ad simulation SCRIPT (docs/ads.md) and print its report")
        ->check(CLI::ExistingFile);
    cli.add_option(
        "--system-language", o.systemLanguage,
        "the device language as an English name, e.g. Hindi (default: from LC_ALL, LC_MESSAGES, LANG)");
    cli.add_option("--stats-every", o.statsEvery,
                   "in a window: log frame time and draw figures every N frames")
        ->check(CLI::Range(1L, 1000000L));
    auto* autoplayOpt = cli.get_option("--autoplay");
    CLI11_PARSE(cli, argc, argv);
    o.autoplay = autoplayOpt->count() > 0;
    std::erase(o.autoplayLevels, 0);  // a bare --autoplay: every level

    if (!o.adsSim.empty()) return RunAdsSimulation(o.adsSim);

    const bool hasDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (o.drive) engine::Log::SetConsole(nullptr, stderr);  // stdout carries the driver's answers
    if (!o.headless && !o.drive && !o.autoplay && !hasDisplay) {
        std::fprintf(stderr, "no display: running headless autoplay\n");
        o.autoplay = true;
    }
    if (o.autoplay || o.drive) o.headless = true;
    // The bot's progress lines are what a person watches; the game's own lines go to the log file.
    if (o.autoplay) engine::Log::SetConsole(nullptr, stderr);
    // The bot sets progress to each level it plays: unless told where, it plays in a folder of its
    // own so that a player's progress is never touched.
    std::string botFolder;
    if (o.autoplay && o.dataDir.empty()) {
        char tmpl[] = "/tmp/herorider-autoplay-XXXXXX";
        if (char* made = mkdtemp(tmpl)) botFolder = o.dataDir = made;
    }

    Game game(o);
    if (auto r = game.Start(environ); !r) {
        engine::Log::Error() << r.error();
        return 1;
    }
    if (o.drive) return RunDriver(game);
    if (o.autoplay) {
        int code = RunAutoplay(game, o.autoplayLevels);
        if (!botFolder.empty()) std::filesystem::remove_all(botFolder);
        return code;
    }
    if (!o.headless) {
        herorider::WindowOptions w;
        if (!herorider::ParseWindowSize(o.window, w.window.width, w.window.height)) {
            engine::Log::Error() << "--window: expected WxH such as 1280x720, got \"" << o.window << "\"";
            return 2;
        }
        w.window.vsync = !o.noVsync;
        w.window.fullscreen = o.fullscreen;
        w.frames = o.frames > 0 ? static_cast<int>(o.frames) : 0;
        w.screenshot = o.screenshot;
        w.step = [&game](float dt) { game.Step(dt); };
        w.afterFrame = [&game, every = o.statsEvery, shown = 0L](const engine::Renderer& r) mutable {
            FrameStats& stats = game.frameStats();
            stats.renderer = &r;
            stats.frames.Add(r.stats().frameMs);
            if (every > 0 && ++shown % every == 0)
                engine::Log::Info("stats") << stats.Line(static_cast<std::size_t>(every));
        };
        engine::Motorbike::keyboardSource = engine::Motorbike::ReadKeyboard;  // arrows/WASD, space brakes
        int rc = herorider::RunWindowed(game.world(), w);
        game.frameStats().renderer = nullptr;
        game.Shutdown();
        return rc;
    }
    return RunHeadless(game, o.autoplay || o.frames < 0);
}
