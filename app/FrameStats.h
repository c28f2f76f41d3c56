#pragma once
// The program's own frame figures: what a frame took (present to present in a window, the step itself
// headless), what the game's step took, and what the renderer drew. The driver's "stats" answers them and
// --stats-every N logs them in a window, so the real program can be measured as a person runs it.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/FrameTimes.h"
#include "engine/Renderer.h"

namespace engine {
class Driver;
}

struct FrameStats {
    engine::FrameTimes frames;                   // wall time of whole frames
    engine::FrameTimes steps;                    // wall time of World::Step alone
    const engine::Renderer* renderer = nullptr;  // the window's, while there is one

    // {"frames":N,"frame_ms":{"mean","p99","max"},"step_ms":{…},"window":bool, and with a window
    // "draw_calls","triangles","batches","objects_drawn","objects_culled","texture_bytes"}
    nlohmann::json Summary(std::size_t lastFrames) const;
    std::string Line(std::size_t lastFrames) const;  // the same as one log line
};

// {"cmd":"stats","frames":N}: the figures over the last N frames (all held when absent, at most 1,200).
void AddStatsCommand(engine::Driver& driver, const FrameStats& stats);
