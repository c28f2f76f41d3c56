#pragma once
// A sound in memory: mono float samples in -1..1 at sampleRate per second.
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;
    int sampleRate = 22050;
    std::vector<float> samples;

    double length() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
    std::size_t frames() const { return samples.size(); }
};

}  // namespace engine
