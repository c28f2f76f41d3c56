#pragma once
// The engine's mixer played through the SDL audio device: SDL's callback thread pulls samples from
// AudioMixer::Mix, which then owns the voices' clock. Without a device the game stays silent and the
// frame keeps advancing the voices, so sound state is the same either way.
#include <cstdint>
#include <vector>

namespace engine::render {

class SdlAudio {
public:
    SdlAudio() = default;
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;

    // False (and a log line) when there is no device; harmless to continue.
    bool Open();
    void Close();
    bool open() const { return device_ != 0; }
    int sampleRate() const { return rate_; }

private:
    static void Callback(void* self, std::uint8_t* stream, int bytes);
    std::uint32_t device_ = 0;
    int rate_ = 0, channels_ = 0;
    std::vector<float> mono_;
};

}  // namespace engine::render
