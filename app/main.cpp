/*
 * Turns the command line into one Options value, settles which way of running it asks for, and
 * hands a started Game to one runner whose result becomes the exit code. The Game is built from
 * those Options, so each adjustment to them (headless, autoplay, the bot's folder) comes before
 * it, and log routing is settled by then too. The ad simulation returns before any Game exists.
 * After the start, the driver is tried first, then the bot, then a window or offscreen picture,
 * and a plain headless run is what remains.
 */
#include <CLI/CLI.hpp>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "Autoplay.h"
#include "Game.h"
#include "Headless.h"
#include "app/AdsSim.h"
#include "app/BotRun.h"
#include "app/DriveWindow.h"
#include "app/WindowedRun.h"
#include "engine/DiskSync.h"
#include "engine/Log.h"
#include "engine/render/SdlWindow.h"
#include "engine/vehicles/Motorbike.h"

// POSIX leaves it to the program to declare this variable; game.Start receives the environment
// through it.
extern char** environ;

namespace {

// A whole number of at least `lo`, with a message a person reads (CLI11's own prints the type's limit).
CLI::Validator WholeNumberFrom(long lo, const char* what) {
    // The validator keeps the pointer `what`, not a copy of its text, so pass a string literal or
    // something that lives as long. CLI11 takes an empty returned string as accepted and any other
    // as the error message.
    return CLI::Validator(
        [lo, what](const std::string& s) {
            long v = 0;
            const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
            // from_chars stops at the first character it can't use, so the end check is what
            // refuses "12abc" (v is 12, end at 'a') and "5.5". A number too big for long sets ec
            // instead.
            if (ec == std::errc() && end == s.data() + s.size() && v >= lo) return std::string();
            return "expected a whole number of " + std::string(what) + ", " + std::to_string(lo) +
                   " or more, got \"" + s + "\"";
        },
        "N");
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App cli{
        "Hero Rider: ride a motorbike through 12 city missions.\n"
        "Modes: a window (default when a display is present), --headless, --drive, --autoplay."};
    cli.add_flag("--headless", o.headless, "no window; fixed frame time; deterministic");
    cli.add_flag("--drive", o.drive, "JSON-lines automation on stdin/stdout (docs/driver.md)");
    cli.add_option("--autoplay", o.autoplayLevels,
                   "a bot plays these levels (all when none given) headless, e.g. --autoplay 3 5 or 3,5")
        ->expected(0, 12)
        ->delimiter(',')
        ->check(CLI::Validator(
            [](const std::string& s) {
                int level = 0;
                const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), level);
                return ec == std::errc() && end == s.data() + s.size() && level >= 1 && level <= 12
                           ? std::string()
                           : "level \"" + s + "\": expected a level number from 1 to 12";
            },
            "LEVEL"));
    cli.add_option("--data-dir", o.dataDir, "the persistent data folder (default: the XDG data folder)");
    cli.add_option("--assets", o.assetsDir, "the built-in assets folder (default: ./assets)");
    cli.add_option("--settings", o.settingsFile, "settings file (default: <assets>/settings.json)");
    cli.add_option("--set", o.overrides, "override a setting: key=value (repeatable)");
    cli.add_option("--dt", o.dt, "headless frame time in seconds")->check(CLI::Range(0.001, 1.0));
    // A negative count is refused here, so a negative o.frames further down means the option was
    // not given.
    cli.add_option("--frames", o.frames, "run this many frames, then quit")
        ->check(WholeNumberFrom(0, "frames"));
    cli.add_option("--seconds", o.seconds, "run this much game time, then quit")
        ->check(CLI::Validator(
            [](const std::string& s) {
                char* end = nullptr;
                const double v = std::strtod(s.c_str(), &end);
                // strtod leaves `end` at the start when it read no number, and short of the
                // terminator when text follows one, as in "5s". It also accepts "inf" and "nan"
                // and turns "1e999" into infinity, which isfinite refuses.
                return end != s.c_str() && *end == '\0' && std::isfinite(v) && v >= 0
                           ? std::string()
                           : "expected seconds, 0 or more, got \"" + s + "\"";
            },
            "SECONDS"));
    cli.add_option("--screenshot", o.screenshot, "write a PNG of the last frame (window mode)");
    cli.add_option("--clock", o.clock, "start the device clock at this local time, e.g. 2024-03-07T20:00:00");
    cli.add_option("--drive-speed", o.driveSpeed,
                   "with --drive and --window: game seconds shown a wall second (0: as fast as frames come)")
        ->check(CLI::Range(0.0, 1000.0));
    cli.add_option("--window", o.window, "window size WxH; with --drive, drive a real window")
        ->check(CLI::Validator(
            [](const std::string& s) {
                // Only the verdict counts here; the text is kept in o.window and parsed again when
                // the window is set up.
                int w = 0, h = 0;
                return herorider::ParseWindowSize(s, w, h)
                           ? std::string()
                           : "expected WxH from 64x64 to 16384x16384 such as 1280x720, got \"" + s + "\"";
            },
            "WxH"));
    cli.add_flag("--no-vsync", o.noVsync, "do not wait for the display (for measurement)");
    cli.add_flag("--no-shadows", o.noShadows, "draw without the sun's shadows (slow machines, measuring)");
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
    auto* windowOpt = cli.get_option("--window");
    // Returns from main on --help or a bad option, so nothing below runs with half-read options.
    CLI11_PARSE(cli, argc, argv);
    // Asks the option's count, not the list of levels, because a bare --autoplay is valid and
    // names none.
    o.autoplay = autoplayOpt->count() > 0;
    // Without --drive, --window only sets the size of the ordinary window.
    o.driveWindow = o.drive && windowOpt->count() > 0;
    // The validator refuses a typed 0, so this can't drop a level somebody asked for.
    std::erase(o.autoplayLevels, 0);  // a bare --autoplay: every level

    if (!o.adsSim.empty()) return RunAdsSimulation(o.adsSim);

    if (o.drive) engine::Log::SetConsole(nullptr, stderr);  // stdout carries the driver's answers
    // A picture asked for without a window (no display, or --headless) is drawn offscreen.
    const bool offscreenPicture = !o.screenshot.empty() && !o.drive && !o.autoplay;
    bool wantsWindow = !o.headless && !o.drive && !o.autoplay;
    if (offscreenPicture && o.headless) {
        wantsWindow = false;
    } else if (wantsWindow && !engine::render::DisplayReachable()) {
        if (engine::render::DisplayAvailable()) {
            // An empty DISPLAY counts as unset, and the name is then taken from WAYLAND_DISPLAY.
            const char* x = std::getenv("DISPLAY");
            std::fprintf(stderr,
                         "the display %s does not answer: ", x && *x ? x : std::getenv("WAYLAND_DISPLAY"));
        } else {
            std::fprintf(stderr, "no display: ");
        }
        // With a picture asked for, offscreenPicture stays true and still leads to the RunWindowed
        // branch below, which then picks the offscreen video driver.
        wantsWindow = false;
        if (offscreenPicture) {
            std::fprintf(stderr, "drawing the picture offscreen\n");
        } else {
            std::fprintf(stderr, "running headless autoplay\n");
            // No levels can have been given on this path, so the bot plays them all. It must be
            // set before the checks below, which give the bot its headless flag and its own
            // folder.
            o.autoplay = true;
        }
    }
    // The fallback above never turns on autoplay when a picture was asked for, so this refuses
    // only combinations typed by the user.
    if (!o.screenshot.empty() && (o.drive || o.autoplay)) {
        std::fprintf(stderr,
                     "--screenshot: not with --drive or --autoplay (the driver has a screenshot command)\n");
        return 2;
    }
    if (o.autoplay || o.drive) o.headless = true;
    // The bot's progress lines are what a person watches, and a window is what a player watches: the
    // game's own lines go to the log file, errors still to the console.
    if (o.autoplay || wantsWindow || offscreenPicture) engine::Log::SetConsole(nullptr, stderr);
    // The bot sets progress to each level it plays: unless told where, it plays in a folder of its
    // own so that a player's progress is never touched.
    std::string botFolder;
    // An explicit --data-dir leaves botFolder empty, so the clean-up calls below are given no name
    // of a folder the user chose.
    if (o.autoplay && o.dataDir.empty()) {
        botFolder = o.dataDir = herorider::MakeBotFolder();
        herorider::RemoveFolderOnStopSignal(botFolder);
        // The folder is removed when the run ends: its saves need no flush to the disk.
        if (!botFolder.empty()) engine::SetSyncSaves(false);
    }

    Game game(o);
    if (auto r = game.Start(environ); !r) {
        engine::Log::Error() << r.error();
        herorider::FinishBotFolder(botFolder, true);
        return 1;
    }
    if (o.drive && o.driveWindow) {
        herorider::WindowOptions w;
        herorider::ParseWindowSize(o.window, w.window.width, w.window.height);
        w.window.vsync = false;  // the driver paces the frames itself
        w.window.shadows = !o.noShadows;
        // Asked for in so many words: a display server that is still starting gets two seconds.
        bool reachable = engine::render::DisplayReachable();
        // Up to 20 waits of 100 ms make the two seconds. The loop ends early once a display
        // answers, and doesn't wait at all when none is available.
        for (int i = 0; i < 20 && !reachable && engine::render::DisplayAvailable(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            reachable = engine::render::DisplayReachable();
        }
        if (!reachable) {
            std::fprintf(stderr, "--drive --window: no display answers; driving headless\n");
            return RunDriver(game);
        }
        return RunDriverInWindow(game, w, o.driveSpeed);
    }
    if (o.drive) return RunDriver(game);
    if (o.autoplay) {
        int code = RunAutoplay(game, o.autoplayLevels);
        herorider::FinishBotFolder(botFolder, code != 0);
        return code;
    }
    if (wantsWindow || offscreenPicture) {
        herorider::WindowOptions w;
        herorider::ParseWindowSize(o.window, w.window.width, w.window.height);  // checked when parsed
        w.window.vsync = !o.noVsync && wantsWindow;
        w.window.fullscreen = o.fullscreen && wantsWindow;
        if (!wantsWindow) {
            w.window.videoDriver = "offscreen";
            w.fixedDt = static_cast<float>(o.dt);  // the same picture every time, like any headless run
            w.audio = false;
        }
        w.window.shadows = !o.noShadows;
        // Both 0 and "not given" become 0, so --screenshot without --frames draws a single frame.
        w.frames = o.frames > 0 ? static_cast<int>(o.frames) : 0;
        w.screenshot = o.screenshot;
        w.step = [&game](float dt) { game.Step(dt); };
        // The lambda is mutable because it counts frames in its own `shown`: with --stats-every 60
        // it logs after frames 60, 120 and so on. The renderer is only borrowed, and its address
        // is stored anew each frame.
        w.afterFrame = [&game, every = o.statsEvery, shown = 0L](const engine::Renderer& r) mutable {
            FrameStats& stats = game.frameStats();
            stats.renderer = &r;
            stats.frames.Add(r.stats().frameMs);
            if (every > 0 && ++shown % every == 0)
                engine::Log::Info("stats") << stats.Line(static_cast<std::size_t>(every));
        };
        // Driver and bot runs have returned by now, so they don't get the keyboard from here.
        engine::Motorbike::keyboardSource = engine::Motorbike::ReadKeyboard;  // arrows/WASD, space brakes
        int rc = herorider::RunWindowed(game.world(), w);
        // The stats outlive the windowed run, so the borrowed renderer is dropped before Shutdown
        // or anything later could reach it.
        game.frameStats().renderer = nullptr;
        game.Shutdown();
        return rc;
    }
    // Only --headless without a picture gets here. The second argument is then true exactly when
    // no --frames was given.
    return RunHeadless(game, o.autoplay || o.frames < 0);
}
