/*
 * Turns the collected frame and step times into a JSON object, a log line and the driver's "stats"
 * answer. Headless, Game::Step adds to both series; with a window it adds only the step and the
 * window's loop adds the frame. Renderer figures join in only while a renderer with a window is
 * set.
 */
#include "app/FrameStats.h"

#include <cstdio>

#include "engine/Driver.h"

namespace {

nlohmann::json Times(const engine::FrameTimes::Summary& s) {
    return {{"mean", s.meanMs}, {"p99", s.p99Ms}, {"max", s.maxMs}};
}

}  // namespace

nlohmann::json FrameStats::Summary(std::size_t lastFrames) const {
    const auto frame = frames.Last(lastFrames);
    nlohmann::json j = {{"frames", frame.frames},
                        {"frame_ms", Times(frame)},
                        {"step_ms", Times(steps.Last(lastFrames))},
                        {"window", renderer != nullptr && renderer->HasWindow()}};
    if (renderer && renderer->HasWindow()) {
        // These are the renderer's figures as they stand at the call, not means over lastFrames.
        const engine::RenderStats& r = renderer->stats();
        j["draw_calls"] = r.drawCalls;
        j["triangles"] = r.triangles;
        j["batches"] = r.batches;
        j["objects_drawn"] = r.objectsDrawn;
        j["objects_culled"] = r.objectsCulled;
        j["texture_bytes"] = r.textureBytes;
    }
    return j;
}

std::string FrameStats::Line(std::size_t lastFrames) const {
    const auto frame = frames.Last(lastFrames);
    const auto step = steps.Last(lastFrames);
    char line[320];
    // The rate comes from the mean frame time: 20 ms gives 50 fps. A mean of 0, as with no frames,
    // prints 0 instead of dividing by it.
    int n = std::snprintf(line, sizeof line,
                          "last %zu frames: frame %.2f ms mean, %.2f ms p99 (%.0f fps); step %.3f ms mean, "
                          "%.3f ms p99",
                          frame.frames, frame.meanMs, frame.p99Ms,
                          frame.meanMs > 0 ? 1000.0 / frame.meanMs : 0.0, step.meanMs, step.p99Ms);
    // snprintf returns the length it wanted, which can exceed the buffer, so the second part is
    // added only if the first fitted whole.
    if (renderer && renderer->HasWindow() && n > 0 && std::size_t(n) < sizeof line) {
        const engine::RenderStats& r = renderer->stats();
        std::snprintf(
            line + n, sizeof line - std::size_t(n),
            "; %d draw calls, %d triangles, %d batches, %d objects drawn, %d culled, %.1f MiB textures",
            r.drawCalls, r.triangles, r.batches, r.objectsDrawn, r.objectsCulled,
            double(r.textureBytes) / (1024.0 * 1024.0));
    }
    return line;
}

void AddStatsCommand(engine::Driver& driver, const FrameStats& stats) {
    driver.AddCommand("stats", "{frames?}: frame and step times (mean, p99, max) and what the window drew",
                      [&stats](const engine::Driver::Json& r) -> engine::Result<engine::Driver::Json> {
                          std::size_t last = 0;
                          if (r.contains("frames")) {
                              // The type is tested before the value is read. 0, -5 and 2.5 are all
                              // refused, which leaves 0 free to mean that "frames" was absent.
                              if (!r["frames"].is_number_integer() || r["frames"].get<long long>() < 1)
                                  return engine::Fail("\"frames\" must be a whole number of at least 1");
                              last = std::size_t(r["frames"].get<long long>());
                          }
                          return stats.Summary(last);
                      });
}
