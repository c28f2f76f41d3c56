#pragma once
// The windowed frame loop: events, one World step, render, present, until the window closes or the
// frame count is reached; then the screenshot, if one was asked for.
#include <functional>
#include <string>

#include "engine/Renderer.h"
#include "engine/render/SdlWindow.h"

namespace engine {
class Driver;
class World;
}  // namespace engine

namespace herorider {

struct WindowOptions {
    engine::render::WindowConfig window;
    int frames = 0;          // 0: until the window is closed
    std::string screenshot;  // PNG written after the last frame (frames 0 with a screenshot: 1 frame)
    float fixedDt = 0;       // > 0: every frame advances this much game time; else the wall clock's
    bool audio = true;
    // One frame of game time; empty: the World's Step.
    std::function<void(float dt)> step;
    // Runs before each frame's step with the window's renderer (the driver reads its commands here and
    // answers a screenshot command through it); false ends the run.
    std::function<bool(engine::Renderer&)> beforeFrame;
    // Runs after each presented frame (the program's frame figures are taken here).
    std::function<void(const engine::Renderer&)> afterFrame;
};

// Parses "1280x720"; false when malformed or out of 64..16384.
bool ParseWindowSize(const std::string& text, int& width, int& height);

// Returns the process exit code: 0, or 1 when the window or the screenshot failed. The World's engine
// systems (input, audio) are installed by the caller, once.
int RunWindowed(engine::World& world, const WindowOptions& options);

// The driver's {"cmd":"screenshot","path":P}: draws the World now and writes P as PNG, answering
// {"ok":true,"path":P,"width":W,"height":H}. With a window it draws through `window`; without one
// (window null) it opens SDL's offscreen video driver on first use, so a headless run can still show
// a frame (about 100 ms per picture).
void AddScreenshotCommand(engine::Driver& driver, engine::World& world, engine::Renderer* window,
                          engine::render::WindowConfig offscreen = {});

}  // namespace herorider
