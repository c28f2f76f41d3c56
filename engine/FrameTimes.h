#pragma once
// The last frames' wall times, for the driver's "stats" and the window's periodic stats line: a person
// or a script measures the real program, not a harness. Holds a fixed number of frames (the oldest
// drop out), so it never grows.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

class FrameTimes {
public:
    static constexpr std::size_t kCapacity = 1200;  // 20 s at 60 fps

    void Add(double ms) {
        if (ring_.size() < kCapacity) {
            ring_.push_back(ms);
        } else {
            ring_[next_] = ms;
        }
        next_ = (next_ + 1) % kCapacity;
        ++total_;
    }

    struct Summary {
        std::size_t frames = 0;  // how many of the last frames the figures cover
        double meanMs = 0, p99Ms = 0, maxMs = 0;
    };
    // Over the last `frames` frames (all held when 0 or more than held).
    Summary Last(std::size_t frames = 0) const {
        Summary s;
        const std::size_t held = ring_.size();
        s.frames = frames == 0 || frames > held ? held : frames;
        if (s.frames == 0) return s;
        std::vector<double> last;
        last.reserve(s.frames);
        for (std::size_t i = 0; i < s.frames; ++i)
            last.push_back(ring_[(next_ + kCapacity - 1 - i) % kCapacity]);
        double sum = 0;
        for (double v : last) sum += v;
        s.meanMs = sum / double(s.frames);
        std::sort(last.begin(), last.end());
        // The 99th percentile by nearest rank: with fewer than 100 frames it is the slowest one.
        const std::size_t rank = (s.frames * 99 + 99) / 100;
        s.p99Ms = last[std::min(rank, s.frames) - 1];
        s.maxMs = last.back();
        return s;
    }

    std::size_t total() const { return total_; }  // every frame ever added

private:
    std::vector<double> ring_;
    std::size_t next_ = 0;
    std::size_t total_ = 0;
};

}  // namespace engine
