#pragma once
// The game's own little sounds, made rather than shipped: beeps, clicks, sweeps. Every tone gets a
// few milliseconds of fade in and out so that it starts and stops without a pop.
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

enum class Waveform { Sine, Square, Triangle, Noise };

class ToneGenerator {
public:
    static constexpr int kSampleRate = 22050;
    static AudioClip Tone(std::string name, Waveform wave, float frequency, float seconds,
                          float amplitude = 0.5f);
    // A tone whose pitch slides from `from` to `to` Hz (a coin pickup, a whoosh).
    static AudioClip Sweep(std::string name, Waveform wave, float from, float to, float seconds,
                           float amplitude = 0.5f);
    static AudioClip Click(std::string name);  // a short tick for buttons
};

}  // namespace engine
