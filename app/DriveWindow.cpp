#include "app/DriveWindow.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "app/RouteRider.h"
#include "engine/Application.h"
#include "engine/Driver.h"
#include "engine/Log.h"
#include "engine/render/SdlAudio.h"
#include "engine/render/WindowRenderer.h"
#include "engine/vehicles/Motorbike.h"

namespace {

// Lines of stdin, read on a thread of their own so the window goes on drawing while none come.
class LineReader {
public:
    LineReader() : thread_([this] { Read(); }) { thread_.detach(); }
    // The next line, waiting at most `wait`; false with `closed` set once stdin has ended.
    bool Next(std::string& line, std::chrono::milliseconds wait, bool& closed) {
        std::unique_lock<std::mutex> hold(state_->lock);
        state_->ready.wait_for(hold, wait, [this] { return !state_->lines.empty() || state_->ended; });
        closed = state_->lines.empty() && state_->ended;
        if (state_->lines.empty()) return false;
        line = std::move(state_->lines.front());
        state_->lines.pop_front();
        return true;
    }

private:
    struct State {
        std::mutex lock;
        std::condition_variable ready;
        std::deque<std::string> lines;
        bool ended = false;
    };
    void Read() {
        // The state outlives this object: the thread may still sit in getline when the run ends.
        std::shared_ptr<State> state = state_;
        std::string line;
        while (std::getline(std::cin, line)) {
            std::lock_guard<std::mutex> hold(state->lock);
            state->lines.push_back(std::move(line));
            state->ready.notify_one();
        }
        std::lock_guard<std::mutex> hold(state->lock);
        state->ended = true;
        state->ready.notify_one();
    }
    std::shared_ptr<State> state_ = std::make_shared<State>();  // made before the thread starts
    std::thread thread_;
};

}  // namespace

int RunDriverInWindow(Game& game, const herorider::WindowOptions& options, double speed) {
    using Clock = std::chrono::steady_clock;
    auto created = engine::render::WindowRenderer::Create(options.window);
    if (!created) {
        engine::Log::Error("render") << created.error();
        game.Shutdown();
        return 1;
    }
    engine::render::WindowRenderer& renderer = **created;
    engine::render::SdlAudio audio;  // a person watching hears the game too
    audio.Open();
    engine::World& world = game.world();
    engine::Driver& driver = game.driver();
    FrameStats& stats = game.frameStats();
    stats.renderer = &renderer;
    engine::Motorbike::keyboardSource = engine::Motorbike::ReadKeyboard;
    bool closed = false;  // the window's close button
    auto pacedFrom = Clock::now();
    double paced = 0;
    driver.stepFrame = [&](float dt) {
        if (!renderer.PollEvents(world)) closed = true, engine::Application::Quit();
        game.Step(dt);
        renderer.Render(world);
        renderer.Present();
        stats.frames.Add(renderer.stats().frameMs);
        if (speed <= 0) return;
        paced += dt / speed;
        const auto due =
            pacedFrom + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(paced));
        // Behind by more than a few frames (a slow machine, a long wait for the script): start afresh.
        if (Clock::now() > due + std::chrono::milliseconds(100))
            pacedFrom = Clock::now(), paced = 0;
        else
            std::this_thread::sleep_until(due);
    };
    AddRideCommand(driver, static_cast<float>(game.options().dt));
    herorider::AddScreenshotCommand(driver, world, &renderer);
    std::cout << driver.ReadyLine() << std::endl;
    LineReader reader;
    std::string line;
    while (!closed && !driver.quitRequested() && !engine::Application::QuitRequested()) {
        bool ended = false;
        if (reader.Next(line, std::chrono::milliseconds(33), ended)) {
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            std::cout << driver.HandleLine(line) << std::endl;
            pacedFrom = Clock::now(), paced = 0;
            continue;
        }
        if (ended) break;
        // No request: the same frame again, so the window is never left undrawn or unanswered.
        if (!renderer.PollEvents(world)) break;
        renderer.Render(world);
        renderer.Present();
    }
    stats.renderer = nullptr;
    game.Shutdown();
    return 0;
}
