#pragma once
// RIFF/WAVE files of 16-bit PCM, mono or stereo (stereo is mixed down to mono). The reader takes the
// bytes as hostile: every size is checked against what is really there, and anything it does not
// understand is an error naming what was wrong, never a crash or a half-read clip.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/Result.h"
#include "engine/audio/AudioClip.h"

namespace engine {

class WavCodec {
public:
    static constexpr std::size_t kMaxBytes = 64u << 20;  // far above any clip the game ships
    static Result<AudioClip> Decode(std::span<const std::uint8_t> bytes, std::string name);
    static std::vector<std::uint8_t> Encode(const AudioClip& clip);  // 16-bit PCM mono
};

}  // namespace engine
